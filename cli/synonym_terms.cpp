#include "cli/synonym_terms.h"

#include <unicode/utf8.h>

#include <cstdint>

namespace typogen {
namespace {

// Java's Character.isWhitespace beyond U+0020.
bool JavaWhitespaceAboveAscii(UChar32 c) {
  return c == 0x1680 || (c >= 0x2000 && c <= 0x200A && c != 0x2007) || c == 0x2028 || c == 0x2029 ||
         c == 0x205F || c == 0x3000;
}

// Trimmed by String.trim() (every character up to U+0020) or split on by the tokenizer.
bool SplitsWords(UChar32 c) { return (c >= 0 && c <= 0x20) || JavaWhitespaceAboveAscii(c); }

// The character of `term` that starts at byte `i`, and its length in bytes; a negative value for
// a malformed one. At most four bytes are read, so that offsets stay small in lines of any length.
UChar32 CharAt(std::string_view term, std::size_t i, std::int32_t& length) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(term.data()) + i;
  const auto left = static_cast<std::int32_t>(
      term.size() - i < U8_MAX_LENGTH ? term.size() - i : U8_MAX_LENGTH);
  length = 0;
  UChar32 c;
  U8_NEXT(p, length, left, c);
  return c;
}

}  // namespace

std::string_view TrimAsSynonymParser(std::string_view term) {
  std::int32_t length;
  while (!term.empty() && SplitsWords(CharAt(term, 0, length)))
    term.remove_prefix(static_cast<std::size_t>(length));
  while (!term.empty()) {
    std::size_t lead = term.size() - 1;
    while (lead > 0 && term.size() - lead < U8_MAX_LENGTH &&
           U8_IS_TRAIL(static_cast<std::uint8_t>(term[lead])))
      --lead;
    const UChar32 c = CharAt(term, lead, length);
    if (lead + static_cast<std::size_t>(length) != term.size() || !SplitsWords(c)) break;
    term.remove_suffix(static_cast<std::size_t>(length));
  }
  return term;
}

bool VanishesInSynonymFile(std::string_view term) { return TrimAsSynonymParser(term).empty(); }

bool KeepsSynonymMapping(std::string_view variant, std::string_view word) {
  return !VanishesInSynonymFile(word) && TrimAsSynonymParser(variant).size() == variant.size() &&
         !variant.empty() && variant != TrimAsSynonymParser(word);
}

}  // namespace typogen
