# The files the install tree and the Debian package must hold, relative to the prefix (/usr),
# and nothing else. WITH_APP: the window was built.
function(typo_expected_files out with_app)
  set(files
      bin/typogen
      share/man/man1/typogen.1.gz
      share/bash-completion/completions/typogen
      share/doc/brisvane-typo-generator/copyright
      share/doc/brisvane-typo-generator/changelog.gz)
  if(with_app)
    list(APPEND files
         bin/brisvane-typo-generator
         share/man/man1/brisvane-typo-generator.1.gz
         share/applications/brisvane-typo-generator.desktop
         share/metainfo/com.brisvane.typogenerator.metainfo.xml
         share/icons/hicolor/scalable/apps/brisvane-typo-generator.svg)
    foreach(size 16 24 32 48 256)
      list(APPEND files share/icons/hicolor/${size}x${size}/apps/brisvane-typo-generator.png)
    endforeach()
  endif()
  list(SORT files)
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# Fails the test, naming what is missing and what is extra.
function(typo_compare_files what expected actual)
  set(missing ${expected})
  set(extra ${actual})
  if(actual)
    list(REMOVE_ITEM missing ${actual})
  endif()
  if(expected)
    list(REMOVE_ITEM extra ${expected})
  endif()
  if(missing OR extra)
    list(JOIN missing "\n  " m)
    list(JOIN extra "\n  " e)
    message(FATAL_ERROR "${what}:\nmissing:\n  ${m}\nunexpected:\n  ${e}")
  endif()
endfunction()

# Runs a command; fails the test with its output unless it exits 0.
function(typo_run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    list(JOIN ARGN " " cmd)
    message(FATAL_ERROR "${cmd}\nexited ${rc}:\n${out}")
  endif()
  set(TYPO_RUN_OUTPUT "${out}" PARENT_SCOPE)
endfunction()
