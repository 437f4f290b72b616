# Compiles the window's resource script as a MinGW build would, then reads the compiled
# resources back: one icon group of five images, the manifest, and a version block of 1.0.0.0
# with exactly the two version strings in block 040904E4.
# Variables: WINDRES, PREPROCESSOR (a C preprocessor driver, as windres would call gcc), RC,
# OUT_DIR.
include(${CMAKE_CURRENT_LIST_DIR}/expected_files.cmake)

file(REMOVE_RECURSE ${OUT_DIR})
file(MAKE_DIRECTORY ${OUT_DIR})
set(pre --preprocessor=${PREPROCESSOR} --preprocessor-arg=-E --preprocessor-arg=-xc
        --preprocessor-arg=-DRC_INVOKED)
typo_run(${WINDRES} ${pre} -O coff -i ${RC} -o ${OUT_DIR}/resources.o)
typo_run(${WINDRES} ${pre} -O res -i ${RC} -o ${OUT_DIR}/resources.res)
typo_run(${WINDRES} -i ${OUT_DIR}/resources.res -O rc)
set(rc "${TYPO_RUN_OUTPUT}")

function(expect_count regex count)
  string(REGEX MATCHALL "${regex}" hits "${rc}")
  list(LENGTH hits n)
  if(NOT n EQUAL count)
    message(FATAL_ERROR "expected ${count} of '${regex}', found ${n} in:\n${rc}")
  endif()
endfunction()

expect_count("RT_GROUP_ICON" 1)
expect_count("\n[0-9]+ 3 /\\* RT_ICON \\*/" 5)
expect_count("\n1 24 " 1)  # the manifest, as resource 1 of type RT_MANIFEST
expect_count("\n1 VERSIONINFO" 1)
expect_count("FILEVERSION 1, 0, 0, 0" 1)
expect_count("PRODUCTVERSION 1, 0, 0, 0" 1)
expect_count("BLOCK \"" 3)  # StringFileInfo, 040904E4, VarFileInfo
expect_count("BLOCK \"040904E4\"" 1)
expect_count("VALUE \"" 3)  # the two strings and Translation
expect_count("VALUE \"FileVersion\", \"1.0.0.0\"" 1)
expect_count("VALUE \"ProductVersion\", \"1.0.0.0\"" 1)
expect_count("VALUE \"Translation\", 0x409, 1252" 1)
file(REMOVE_RECURSE ${OUT_DIR})
