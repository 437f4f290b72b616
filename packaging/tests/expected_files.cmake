# Helpers of the install and package tests; the files each component installs come from
# installed_files.cmake.
include(${CMAKE_CURRENT_LIST_DIR}/../installed_files.cmake)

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
