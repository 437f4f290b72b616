#include "cli/synonym_terms.h"

#include <unicode/utf8.h>

#include <cstdint>

namespace typogen {
namespace {

bool TrimmedByParser(unsigned char byte) {
  return byte <= 0x20;  // in UTF-8 these bytes are always whole characters
}

// Java's Character.isWhitespace beyond U+0020.
bool JavaWhitespaceAboveAscii(UChar32 c) {
  return c == 0x1680 || (c >= 0x2000 && c <= 0x200A && c != 0x2007) || c == 0x2028 || c == 0x2029 ||
         c == 0x205F || c == 0x3000;
}

}  // namespace

std::string_view TrimAsSynonymParser(std::string_view term) {
  while (!term.empty() && TrimmedByParser(static_cast<unsigned char>(term.front())))
    term.remove_prefix(1);
  while (!term.empty() && TrimmedByParser(static_cast<unsigned char>(term.back())))
    term.remove_suffix(1);
  return term;
}

bool VanishesInSynonymFile(std::string_view term) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(term.data());
  const std::size_t n = term.size();
  // A word's first character settles it almost always: it is kept.
  for (std::size_t i = 0; i < n;) {
    if (TrimmedByParser(p[i])) {
      ++i;
      continue;
    }
    if (p[i] < 0x80) return false;
    // The white space above ASCII is three bytes long: offsets stay small.
    const auto left = static_cast<std::int32_t>(n - i < U8_MAX_LENGTH ? n - i : U8_MAX_LENGTH);
    std::int32_t j = 0;
    UChar32 c;
    U8_NEXT(p + i, j, left, c);
    if (!JavaWhitespaceAboveAscii(c)) return false;
    i += static_cast<std::size_t>(j);
  }
  return true;
}

bool KeepsSynonymMapping(std::string_view variant, std::string_view word) {
  return TrimAsSynonymParser(variant).size() == variant.size() &&
         variant != TrimAsSynonymParser(word) && !VanishesInSynonymFile(variant) &&
         !VanishesInSynonymFile(word);
}

}  // namespace typogen
