# The files an install puts under its prefix, relative to it, for each component: `typogen` (the
# command line) and `window`. The packaging tests check that an install and the packages hold
# exactly these; `make uninstall` removes them, which needs no build.
#
# As a script: cmake -DOUT=FILE -P installed_files.cmake writes every component's files to FILE,
# one a line.
function(typo_installed_files out component)
  if(component STREQUAL "typogen")
    set(files
        bin/typogen
        share/man/man1/typogen.1.gz
        share/man/tr/man1/typogen.1.gz
        share/locale/tr/LC_MESSAGES/typogen.mo
        share/bash-completion/completions/typogen
        share/doc/typogen/copyright
        share/doc/typogen/changelog.gz)
  elseif(component STREQUAL "window")
    set(files
        bin/brisvane-typo-generator
        share/man/man1/brisvane-typo-generator.1.gz
        share/applications/brisvane-typo-generator.desktop
        share/metainfo/com.brisvane.typogenerator.metainfo.xml
        share/icons/hicolor/scalable/apps/brisvane-typo-generator.svg
        share/doc/brisvane-typo-generator/copyright
        share/doc/brisvane-typo-generator/changelog.gz)
    foreach(size 16 24 32 48 256)
      list(APPEND files share/icons/hicolor/${size}x${size}/apps/brisvane-typo-generator.png)
    endforeach()
  else()
    message(FATAL_ERROR "no component '${component}'")
  endif()
  list(SORT files)
  set(${out} ${files} PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  typo_installed_files(cli_files typogen)
  typo_installed_files(window_files window)
  list(JOIN cli_files "\n" cli_files)
  list(JOIN window_files "\n" window_files)
  file(WRITE ${OUT} "${cli_files}\n${window_files}\n")
endif()
