// The user's collation locale and the line collator built on it.
#include "typo/line_collator.h"

#include <unicode/ucol.h>

#include <cstdlib>

#include "typo/sort_keys.h"
#include "typo/system_locale.h"

namespace typo {

std::string UserLocaleSetting() {
  for (const char* name : {"LC_ALL", "LC_COLLATE", "LANG"})
    if (const char* value = std::getenv(name); value && *value) return value;
  return "";
}

std::string UserCollationLocale() {
  std::string locale = UserLocaleSetting();
  if (locale.empty()) return SystemCollationLocale();
  locale = locale.substr(0, locale.find_first_of(".@"));
  // ICU reads C and POSIX as en_US_POSIX, which is case-sensitive: use the root order instead.
  if (locale == "C" || locale == "POSIX") return "";
  return locale;
}

LineTooLongToSort::LineTooLongToSort(std::size_t size)
    : std::length_error("a line of " + std::to_string(size) +
                        " bytes is too long to sort (at most " +
                        std::to_string(kLongestSortableLine) + ")"),
      bytes(size) {}

LineCollator::LineCollator(const std::string& locale) : locale_(locale) {
  UErrorCode status = U_ZERO_ERROR;
  prototype_ = ucol_open(locale.c_str(), &status);
  if (U_FAILURE(status) && !locale.empty()) {
    // A name ICU cannot even parse gets the root order, as one it does not know does; lower-casing
    // then follows the root's rules too.
    locale_.clear();
    status = U_ZERO_ERROR;
    prototype_ = ucol_open("", &status);
  }
  try {
    CheckIcu(status, "Cannot open the collation");
    // Case is taken out by lower-casing first, so every difference that remains must count:
    // identical strength, with spaces and punctuation significant. Canonically equivalent
    // spellings (é precomposed or as e + U+0301) still compare equal.
    ucol_setStrength(prototype_, UCOL_IDENTICAL);
    ucol_setAttribute(prototype_, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
    ucol_setAttribute(prototype_, UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
    CheckIcu(status, "Cannot set up the collation");
    exact_ = std::make_unique<KeyMaker>(prototype_, locale_, UCOL_IDENTICAL);
  } catch (...) {
    ucol_close(prototype_);
    throw;
  }
}

LineCollator::~LineCollator() {
  exact_.reset();
  ucol_close(prototype_);
}

void LineCollator::AppendSortKey(std::string_view line, std::string& key) const {
  exact_->Append(line, key);
}

}  // namespace typo
