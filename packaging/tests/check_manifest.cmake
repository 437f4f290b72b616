# The window's Windows manifest: common controls 6 for visual styles, run as the invoker, and
# no DPI awareness declared. Variable: MANIFEST.
file(READ ${MANIFEST} m)
foreach(want
        "name=\"Microsoft.Windows.Common-Controls\""
        "version=\"6.0.0.0\""
        "type=\"win32\""
        "publicKeyToken=\"6595b64144ccf1df\""
        "<requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>")
  string(FIND "${m}" "${want}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${MANIFEST} lacks ${want}")
  endif()
endforeach()
string(TOLOWER "${m}" lower)
if(lower MATCHES "dpiaware|dpiawareness|gdiscaling")
  message(FATAL_ERROR "${MANIFEST} declares DPI awareness")
endif()
