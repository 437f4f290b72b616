# `cpack -G DEB`: one .deb holding exactly the expected files under /usr, with the library
# dependencies that dpkg-shlibdeps found in the binaries plus the ones listed by hand, and, where
# lintian is installed (make package brings it), without a lintian error or warning.
# Variables: CPACK, BUILD_DIR, OUT_DIR, WITH_APP.
include(${CMAKE_CURRENT_LIST_DIR}/expected_files.cmake)

file(REMOVE_RECURSE ${OUT_DIR})
typo_run(${CPACK} --config ${BUILD_DIR}/CPackConfig.cmake -G DEB -B ${OUT_DIR})
file(GLOB debs ${OUT_DIR}/*.deb)
list(LENGTH debs n)
if(NOT n EQUAL 1)
  message(FATAL_ERROR "expected one .deb in ${OUT_DIR}, found: ${debs}")
endif()

typo_run(dpkg-deb --field ${debs} Package Version Architecture Maintainer Homepage Depends
         Recommends)
set(fields "${TYPO_RUN_OUTPUT}")
message(STATUS "${fields}")
foreach(want "Package: brisvane-typo-generator\n" "Version: 1.0.0.0\n"
        "Maintainer: [^\n]* <[^ @>]+@[^ @>]+>\n" "Homepage: https://"
        "Depends: [^\n]*libc6"
        "Depends: [^\n]*libicu" "Depends: [^\n]*libstdc\\+\\+6" "Depends: [^\n]*libhunspell"
        "Depends: [^\n]*hunspell-tr" "Depends: [^\n]*libxkbcommon0"
        "Depends: [^\n]*libxkbregistry0" "Depends: [^\n]*xkb-data")
  if(NOT fields MATCHES "${want}")
    message(FATAL_ERROR "control fields lack '${want}':\n${fields}")
  endif()
endforeach()
if(WITH_APP)
  foreach(want libqt6widgets6 libqscintilla2-qt6 qt6-qpa-plugins fonts-liberation fonts-wine)
    if(NOT fields MATCHES "Depends: [^\n]*${want}")
      message(FATAL_ERROR "Depends lacks ${want}:\n${fields}")
    endif()
  endforeach()
  foreach(want qt6-translations-l10n libqscintilla2-qt6-l10n)
    if(NOT fields MATCHES "Recommends: [^\n]*${want}")
      message(FATAL_ERROR "Recommends lacks ${want}:\n${fields}")
    endif()
  endforeach()
endif()

# Regular files only: `dpkg-deb -c` lists them with a leading '-' in the mode column.
typo_run(dpkg-deb --contents ${debs})
string(REPLACE "\n" ";" lines "${TYPO_RUN_OUTPUT}")
set(found)
foreach(line IN LISTS lines)
  if(line MATCHES "^-[^ ]* .* \\./usr/(.*)$")
    list(APPEND found ${CMAKE_MATCH_1})
  elseif(line MATCHES "^-.* \\./(.*)$")
    list(APPEND found /${CMAKE_MATCH_1})  # outside /usr: always unexpected
  endif()
endforeach()
list(SORT found)
typo_expected_files(expected ${WITH_APP})
typo_compare_files("${debs}" "${expected}" "${found}")

find_program(LINTIAN lintian)
if(LINTIAN)
  typo_run(${LINTIAN} --fail-on error,warning --display-info ${debs})
  message(STATUS "lintian:\n${TYPO_RUN_OUTPUT}")
endif()
file(REMOVE_RECURSE ${OUT_DIR})
