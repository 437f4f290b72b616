#include "cli/user_collator.h"

#include <unicode/ucol.h>

#include <cstring>

#include "cli/messages.h"

namespace typogen {

// The user hears of the fallback, since the order then is not the one asked for. (Root is also
// the order of languages without rules of their own, such as English: ICU still calls those
// valid.)
std::unique_ptr<typo::LineCollator> UserCollator(std::string& err) {
  const auto warn = [&](const std::string& name) {
    err += "typogen: " +
           Format(_("warning: no collation is known for the locale '%s'; sorting in the root "
                    "order"),
                  name.c_str()) +
           "\n";
  };
  const std::string locale = typo::UserCollationLocale();
  if (locale.empty()) {
    // A setting with no language before its encoding (".UTF-8") names no collation either.
    const std::string setting = typo::UserLocaleSetting();
    if (setting.starts_with('.') || setting.starts_with('@')) warn(setting);
  } else {
    UErrorCode status = U_ZERO_ERROR;
    UCollator* probe = ucol_open(locale.c_str(), &status);
    const char* valid = probe ? ucol_getLocaleByType(probe, ULOC_VALID_LOCALE, &status) : nullptr;
    const bool known =
        U_SUCCESS(status) && valid != nullptr && std::strcmp(valid, "root") != 0 && *valid != '\0';
    if (probe != nullptr) ucol_close(probe);
    if (!known) warn(locale);
  }
  return std::make_unique<typo::LineCollator>(locale);
}

}  // namespace typogen
