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

// The next word of `text` (empty at its end), the analyzer's way: `text` loses it and the white
// space before it.
std::string_view NextWord(std::string_view& text) {
  text = TrimAsSynonymParser(text);
  std::size_t end = 0;
  std::int32_t length = 1;
  while (end < text.size() && !SplitsWords(CharAt(text, end, length)))
    end += static_cast<std::size_t>(length);
  const std::string_view word = text.substr(0, end);
  text.remove_prefix(end);
  return word;
}

// Whether the analyzer makes the same words of both: "X  Box" and "X Box" are one to it.
bool SameWords(std::string_view a, std::string_view b) {
  // Most terms hold no byte that can start white space: then they must be equal.
  const auto plain = [](std::string_view t) {
    for (const char c : t) {
      const auto byte = static_cast<unsigned char>(c);
      if (byte <= 0x20 || (byte >= 0xE1 && byte <= 0xE3)) return false;
    }
    return true;
  };
  if (plain(a) && plain(b)) return a == b;
  for (;;) {
    const std::string_view wordA = NextWord(a), wordB = NextWord(b);
    if (wordA != wordB) return false;
    if (wordA.empty()) return true;
  }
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
         !variant.empty() && !SameWords(variant, word);
}

}  // namespace typogen
