#include "typo/system_locale.h"

#include <unicode/uloc.h>

#ifdef _WIN32
#include <windows.h>
#endif

namespace typo {

std::string IcuLocaleFromLanguageTag(std::string_view tag) {
  const std::string terminated(tag);
  char name[ULOC_FULLNAME_CAPACITY];
  UErrorCode status = U_ZERO_ERROR;
  int32_t parsed = 0;
  const int32_t n = uloc_forLanguageTag(terminated.c_str(), name, sizeof name, &parsed, &status);
  if (U_FAILURE(status) || status == U_STRING_NOT_TERMINATED_WARNING || parsed == 0 ||
      static_cast<std::size_t>(parsed) != terminated.size())
    return "";
  return std::string(name, static_cast<std::size_t>(n));
}

std::string SystemCollationLocale() {
#ifdef _WIN32
  wchar_t wide[LOCALE_NAME_MAX_LENGTH];
  const int n = ::GetUserDefaultLocaleName(wide, LOCALE_NAME_MAX_LENGTH);
  if (n <= 1) return "";
  // Windows' locale names are ASCII language tags.
  std::string tag;
  for (int i = 0; i + 1 < n; ++i) tag += static_cast<char>(wide[i] < 0x80 ? wide[i] : '?');
  return IcuLocaleFromLanguageTag(tag);
#else
  return "";
#endif
}

}  // namespace typo
