// How ICU's rules spell each letter on its own, kept in the source: building the transliterator
// takes tens of milliseconds a run, longer than folding a million words. The table
// (ascii_table.inc) is written by scripts/make-ascii-table from the system's ICU, and a test asks
// ICU again for every letter and compares, so the two cannot part unnoticed. ICU is then asked
// only for what the table cannot say: letters written with combining marks that compose into no
// single letter, and letters whose spelling depends on more than the next letter.
#pragma once

#include <unicode/uversion.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

U_NAMESPACE_BEGIN
class Transliterator;
class UnicodeString;
U_NAMESPACE_END

namespace typo {

enum class AsciiRules {
  Latin,  // Latin-ASCII: ç→c, ğ→g, ı→i, İ→I, ö→o, ş→s, ü→u, ä→a, ß→ss, ...
  German,  // de-ASCII: ä→ae, ö→oe, ü→ue (Ä→Ae or AE), ß→ss, the rest as Latin
};

// How a letter is spelled.
enum class AsciiFold : std::uint8_t {
  Same,    // as it is
  One,     // `spelling` wherever it stands
  ByNext,  // `beforeLower` before a lower-case letter, else `spelling`
  InWord,  // by what stands around it: ICU is asked in its word each time
};

struct AsciiSpelling {
  AsciiFold fold = AsciiFold::Same;
  std::string_view spelling, beforeLower;
};

// The table's spelling of the letter `c` (a code point of general category L).
AsciiSpelling TabledSpelling(AsciiRules rules, char32_t c);

// The ICU version the table was written from, as U_ICU_VERSION gives it.
std::string_view AsciiTableIcuVersion();

// ICU's transliterator for the rules; throws std::runtime_error when ICU lacks it.
std::unique_ptr<icu::Transliterator> MakeAsciiTransliterator(AsciiRules rules);

// The spelling `rules` give the characters at [begin, end) of `text` (UTF-16 indices), the rest of
// `text` their context.
std::string SpellIn(const icu::Transliterator& rules, icu::UnicodeString text, std::int32_t begin,
                    std::int32_t end);

// Asks `rules` how they spell the letter `c`: alone and beside other letters, so that a letter
// spelled the same in all of them is spelled so everywhere, and one that changes only before a
// lower-case letter is kept with both spellings. What the table holds, and what it is checked
// against.
struct AskedSpelling {
  AsciiFold fold = AsciiFold::Same;
  std::string spelling, beforeLower;
};
AskedSpelling AskTransliterator(const icu::Transliterator& rules, char32_t c);

}  // namespace typo
