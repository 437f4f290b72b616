#include "cli/utf8_check.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>

#include "typo/utf8.h"

namespace typogen {
namespace {

// Bit 7 of each byte of a word.
constexpr std::uint64_t kHigh = 0x8080808080808080u;

// The offset, from `i` on, of the first eight bytes of `p` that are not all ASCII and whole
// two-byte characters (U+0080 to U+07FF: Latin, Greek, Cyrillic letters), or of the last fewer
// than eight; always the start of a character. Word by word, with no branch per character: in
// Turkish text one stands every few bytes, and where it stands cannot be predicted.
std::size_t SkipTwoByteText(const std::uint8_t* p, std::size_t i, std::size_t n) {
  std::uint64_t carried = 0;  // bit 7 of the first byte: the last eight ended in a lead byte
  for (; i + 8 <= n; i += 8) {
    const std::uint64_t eight = typo::Load8(p + i);
    const std::uint64_t high = eight & kHigh;         // bytes 80..FF
    const std::uint64_t bit6 = (eight << 1) & kHigh;  // bit 6 of each byte
    const std::uint64_t lead = high & bit6;           // C0..FF
    const std::uint64_t trail = high & ~bit6;         // 80..BF
    const std::uint64_t wide = lead & (eight << 2);   // E0..FF: three bytes or more, or none
    // C0 and C1 would spell ASCII in two bytes (overlong).
    const std::uint64_t overlong = lead & ~((eight & 0x1E1E1E1E1E1E1E1Eu) + 0x7E7E7E7E7E7E7E7Eu);
    // Each lead byte followed by one trail byte, and no other trail byte.
    if ((trail ^ ((lead << 8) | carried)) | wide | overlong) break;
    carried = lead >> 56;
  }
  return i - static_cast<std::size_t>(carried >> 7);  // from the lead byte
}

}  // namespace

std::size_t FirstInvalidByte(std::string_view s) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(s.data());
  const std::size_t n = s.size();
  for (std::size_t i = 0;;) {
    i = SkipTwoByteText(p, i, n);
    // The next eight bytes, or the last, a character at a time as ICU reads them.
    for (const std::size_t stop = std::min(n, i + 8); i < stop;) {
      const std::size_t start = i;
      UChar32 c;
      U8_NEXT(p, i, n, c);
      if (c < 0) return start;
    }
    if (i >= n) return std::string_view::npos;
  }
}

}  // namespace typogen
