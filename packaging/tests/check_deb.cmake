# `cpack -G DEB`: the package typogen and, with the window, brisvane-typo-generator, each holding
# exactly its component's files under /usr, with the library dependencies that dpkg-shlibdeps
# found in its binaries plus the ones listed by hand, programs without a .comment section, and,
# where lintian is installed (make package brings it), without a lintian error or warning.
# typogen pulls in nothing of the window: no Qt, QScintilla or fonts.
# Variables: CPACK, BUILD_DIR, OUT_DIR, WITH_APP.
include(${CMAKE_CURRENT_LIST_DIR}/expected_files.cmake)

file(REMOVE_RECURSE ${OUT_DIR})
typo_run(${CPACK} --config ${BUILD_DIR}/CPackConfig.cmake -G DEB -B ${OUT_DIR})
file(GLOB debs ${OUT_DIR}/*.deb)
set(packages typogen)
if(WITH_APP)
  list(APPEND packages brisvane-typo-generator)
endif()
list(LENGTH debs n)
list(LENGTH packages n_packages)
foreach(package IN LISTS packages)
  file(GLOB deb_${package} ${OUT_DIR}/${package}_1.0.0.0_*.deb)
  if(NOT n EQUAL n_packages OR NOT deb_${package})
    message(FATAL_ERROR "expected the packages ${packages} in ${OUT_DIR}, found: ${debs}")
  endif()
endforeach()

# Checks the control fields of `deb`: each regular expression of WANT matches, none of NOT.
function(check_fields deb)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "WANT;NOT")
  typo_run(dpkg-deb --field ${deb} Package Source Version Architecture Maintainer Homepage
           Depends Recommends)
  set(fields "${TYPO_RUN_OUTPUT}")
  message(STATUS "${fields}")
  foreach(want "Version: 1.0.0.0\n" "Source: brisvane-typo-generator\n"
          "Maintainer: [^\n]* <[^ @>]+@[^ @>]+>\n" "Homepage: https://" "Depends: [^\n]*libc6"
          "Depends: [^\n]*libstdc\\+\\+6" ${arg_WANT})
    if(NOT fields MATCHES "${want}")
      message(FATAL_ERROR "${deb}: control fields lack '${want}':\n${fields}")
    endif()
  endforeach()
  foreach(unwanted IN LISTS arg_NOT)
    if(fields MATCHES "${unwanted}")
      message(FATAL_ERROR "${deb}: control fields hold '${unwanted}':\n${fields}")
    endif()
  endforeach()
endfunction()

check_fields(${deb_typogen}
             WANT "Package: typogen\n" "Depends: [^\n]*libicu" "Depends: [^\n]*libhunspell"
                  "Recommends: hunspell-tr\n" "Depends: [^\n]*libxkbcommon0"
                  "Depends: [^\n]*libxkbregistry0" "Depends: [^\n]*xkb-data"
                  "Depends: [^\n]*libxlsxwriter"
             NOT "Depends: [^\n]*(qt|scintilla|fonts|hunspell-tr)")
if(WITH_APP)
  check_fields(${deb_brisvane-typo-generator}
               WANT "Package: brisvane-typo-generator\n" "Depends: typogen \\(= 1.0.0.0\\)"
                    "Depends: [^\n]*libqt6widgets6" "Depends: [^\n]*libqscintilla2-qt6"
                    "Depends: [^\n]*qt6-qpa-plugins" "Depends: [^\n]*fonts-liberation"
                    "Depends: [^\n]*fonts-wine" "Recommends: [^\n]*qt6-translations-l10n"
                    "Recommends: [^\n]*libqscintilla2-qt6-l10n")
endif()

# The files of each package. Regular files only: `dpkg-deb -c` lists them with a leading '-' in
# the mode column.
set(components typogen window)
foreach(package IN LISTS packages)
  list(POP_FRONT components component)
  set(deb ${deb_${package}})
  typo_run(dpkg-deb --contents ${deb})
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
  typo_installed_files(expected ${component})
  typo_compare_files("${deb}" "${expected}" "${found}")

  # The programs are stripped of the compiler's notes as well.
  set(root ${OUT_DIR}/${package})
  typo_run(dpkg-deb --extract ${deb} ${root})
  file(GLOB programs ${root}/usr/bin/*)
  foreach(program IN LISTS programs)
    typo_run(readelf --section-headers --wide ${program})
    if(TYPO_RUN_OUTPUT MATCHES "\\.comment")
      message(FATAL_ERROR "${program} in ${deb} has a .comment section")
    endif()
  endforeach()
endforeach()

find_program(LINTIAN lintian)
if(LINTIAN)
  typo_run(${LINTIAN} --fail-on error,warning --display-info ${debs})
  message(STATUS "lintian:\n${TYPO_RUN_OUTPUT}")
endif()
file(REMOVE_RECURSE ${OUT_DIR})
