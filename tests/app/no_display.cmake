# Runs PROGRAM without DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM; expects a failure exit and
# one line on stderr that names the missing display.
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=QT_QPA_PLATFORM
          ${PROGRAM}
  RESULT_VARIABLE code
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  TIMEOUT 30)
message(STATUS "exit: ${code}; stderr: ${err}")
if(code EQUAL 0 OR NOT code MATCHES "^[0-9]+$")
  message(FATAL_ERROR "expected a plain failure exit, got '${code}'")
endif()
string(REGEX MATCHALL "\n" breaks "${err}")
list(LENGTH breaks lineCount)
if(NOT lineCount EQUAL 1 OR NOT err MATCHES "no display")
  message(FATAL_ERROR "expected one line about the missing display on stderr")
endif()
if(NOT out STREQUAL "")
  message(FATAL_ERROR "expected nothing on stdout")
endif()
