# `cmake --install` into a scratch prefix: the tree holds exactly the expected files, typogen
# runs from it, the desktop metadata of the tree validates as a whole, and `make uninstall`
# (MAKE, from SOURCE_DIR) then leaves no file behind.
# Variables: BUILD_DIR, OUT_DIR, WITH_APP, MAKE, SOURCE_DIR.
include(${CMAKE_CURRENT_LIST_DIR}/expected_files.cmake)

file(REMOVE_RECURSE ${OUT_DIR})
set(root ${OUT_DIR}/root)
typo_run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${root}/usr)

file(GLOB_RECURSE found LIST_DIRECTORIES false RELATIVE ${root}/usr ${root}/usr/*)
list(SORT found)
typo_installed_files(expected typogen)
if(WITH_APP)
  typo_installed_files(window window)
  list(APPEND expected ${window})
  list(SORT expected)
endif()
typo_compare_files("install tree ${root}/usr" "${expected}" "${found}")

typo_run(${root}/usr/bin/typogen --version)
if(NOT TYPO_RUN_OUTPUT MATCHES "^typogen \\(Brisvane Typo Generator\\) 1\\.0\\.0\\.0\n")
  message(FATAL_ERROR "installed typogen --version printed: ${TYPO_RUN_OUTPUT}")
endif()
# It finds the catalogs installed beside it. (LANGUAGE picks Turkish in C.UTF-8, which every
# system has; the tr_TR locale may not be generated.)
typo_run(${CMAKE_COMMAND} -E env --unset=LC_MESSAGES --unset=LANG LC_ALL=C.UTF-8 LANGUAGE=tr
         ${root}/usr/bin/typogen --help)
if(NOT TYPO_RUN_OUTPUT MATCHES "^Kullanım: typogen ")
  message(FATAL_ERROR "installed typogen --help is not Turkish:\n${TYPO_RUN_OUTPUT}")
endif()

if(WITH_APP)
  typo_run(test -x ${root}/usr/bin/brisvane-typo-generator)
  find_program(APPSTREAMCLI appstreamcli)
  if(APPSTREAMCLI)
    # Checks the metainfo together with the desktop entry and icons it points to.
    typo_run(${APPSTREAMCLI} validate-tree --pedantic --no-net ${root})
    if(TYPO_RUN_OUTPUT MATCHES "(^|\n)[EWIP]: ")
      message(FATAL_ERROR "appstreamcli validate-tree:\n${TYPO_RUN_OUTPUT}")
    endif()
  endif()
  find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
  if(DESKTOP_FILE_VALIDATE)
    typo_run(${DESKTOP_FILE_VALIDATE}
             ${root}/usr/share/applications/brisvane-typo-generator.desktop)
    if(NOT TYPO_RUN_OUTPUT STREQUAL "")  # warnings leave the exit code at 0
      message(FATAL_ERROR "desktop-file-validate:\n${TYPO_RUN_OUTPUT}")
    endif()
  endif()
endif()

typo_run(${MAKE} --no-print-directory -C ${SOURCE_DIR} uninstall PREFIX=${root}/usr DESTDIR=)
file(GLOB_RECURSE left LIST_DIRECTORIES false ${root}/*)
if(left)
  list(JOIN left "\n  " left)
  message(FATAL_ERROR "make uninstall left:\n  ${left}")
endif()
file(REMOVE_RECURSE ${OUT_DIR})
