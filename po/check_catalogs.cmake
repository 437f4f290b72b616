# The template and the translations against the sources. Variables: XGETTEXT, MSGCMP, MSGFMT,
# SOURCE_DIR, OUT_DIR, LANGUAGES.
file(REMOVE_RECURSE ${OUT_DIR})
file(MAKE_DIRECTORY ${OUT_DIR})
set(fresh ${OUT_DIR}/typogen.pot)
set(OUTPUT ${fresh})
include(${CMAKE_CURRENT_LIST_DIR}/xgettext.cmake)

set(failures)
function(compare what def ref)
  # msgcmp counts untranslated and fuzzy entries of `def` as missing unless told otherwise.
  execute_process(COMMAND ${MSGCMP} --no-fuzzy-matching ${ARGN} ${def} ${ref}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    set(failures "${failures}\n${what}:\n${out}" PARENT_SCOPE)
  endif()
endfunction()

set(pot ${SOURCE_DIR}/po/typogen.pot)
compare("messages of the code missing from po/typogen.pot (cmake --build build --target typogen-pot)"
        ${pot} ${fresh} --use-untranslated)
compare("messages in po/typogen.pot that the code no longer has" ${fresh} ${pot}
        --use-untranslated)
foreach(language IN LISTS LANGUAGES)
  set(po ${SOURCE_DIR}/po/${language}.po)
  compare("messages of the code missing, untranslated or fuzzy in po/${language}.po"
          ${po} ${fresh})
  # Entries the code no longer uses count too: none may be left untranslated or fuzzy.
  execute_process(COMMAND ${MSGFMT} --check --statistics -o ${OUT_DIR}/${language}.mo ${po}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  message(STATUS "${language}: ${out}")
  if(NOT rc EQUAL 0 OR out MATCHES "fuzzy|untranslated")
    list(APPEND failures "po/${language}.po: ${out}")
  endif()
endforeach()

if(failures)
  message(FATAL_ERROR "${failures}")
endif()
