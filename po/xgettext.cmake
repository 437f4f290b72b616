# Writes the message template of typogen from its sources: every string marked with _() or N_()
# in cli/. Used to update po/typogen.pot and by the check that it is up to date.
# Variables: XGETTEXT, SOURCE_DIR (the project's), OUTPUT.
file(GLOB sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/cli/*.cpp ${SOURCE_DIR}/cli/*.h)
list(SORT sources)
execute_process(
  COMMAND ${XGETTEXT} --language=C++ --from-code=UTF-8 --keyword=_ --keyword=N_
          --add-comments=TRANSLATORS: --package-name=typogen
          --msgid-bugs-address=typogen@brisvane.org
          --copyright-holder= --sort-by-file --output=${OUTPUT} ${sources}
  WORKING_DIRECTORY ${SOURCE_DIR}
  RESULT_VARIABLE rc
  ERROR_VARIABLE err)
# A warning (a format string it cannot read, say) fails too.
if(NOT rc EQUAL 0 OR NOT err STREQUAL "")
  message(FATAL_ERROR "xgettext failed (${rc}):\n${err}")
endif()
