// The locale chosen in the system's own settings, for systems where it is not in the
// environment's variables (Windows).
#pragma once

#include <string>
#include <string_view>

namespace typo {

// ICU's locale name for a BCP 47 language tag ("tr-TR" gives "tr_TR"); "" when it is not one.
std::string IcuLocaleFromLanguageTag(std::string_view tag);

// The user's locale in Windows' settings (GetUserDefaultLocaleName), as ICU names it; "" on
// other systems, where the environment is all there is.
std::string SystemCollationLocale();

}  // namespace typo
