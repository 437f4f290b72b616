#include "cli/utf8_check.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>

#include "typo/byte_masks.h"

namespace typogen {
namespace {

// The offset, from `i` on, of the first sixteen bytes of `p` that are not all ASCII and whole
// two-byte characters (U+0080 to U+07FF: Latin, Greek, Cyrillic letters), or of the last fewer
// than sixteen; always the start of a character. With no branch per character: in Turkish text
// one stands every few bytes, and where it stands cannot be predicted.
std::size_t SkipTwoByteText(const std::uint8_t* p, std::size_t i, std::size_t n) {
  std::uint32_t carried = 0;  // bit 0: the last sixteen ended in a lead byte
  for (; i + 16 <= n; i += 16) {
    const typo::ByteMasks m = typo::byte_masks::Of16(p + i);
    // Each lead byte followed by one trail byte (80..BF), and no other trail byte.
    const std::uint32_t trail = m.high & ~m.lead;
    if ((trail ^ ((m.lead << 1 | carried) & 0xFFFF)) | m.wide | m.overlong) break;
    carried = m.lead >> 15;
  }
  return i - carried;  // from the lead byte
}

}  // namespace

std::size_t FirstInvalidByte(std::string_view s) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(s.data());
  const std::size_t n = s.size();
  for (std::size_t i = 0;;) {
    i = SkipTwoByteText(p, i, n);
    // The next sixteen bytes, or the last, a character at a time as ICU reads them.
    for (const std::size_t stop = std::min(n, i + 16); i < stop;) {
      const std::size_t start = i;
      UChar32 c;
      U8_NEXT(p, i, n, c);
      if (c < 0) return start;
    }
    if (i >= n) return std::string_view::npos;
  }
}

}  // namespace typogen
