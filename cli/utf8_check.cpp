#include "cli/utf8_check.h"

#include <unicode/utf8.h>

#include <bit>
#include <cstdint>
#include <cstring>

namespace typogen {

std::size_t FirstInvalidByte(std::string_view s) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(s.data());
  const std::size_t n = s.size();
  std::size_t i = 0;
  for (;;) {
    // ASCII eight bytes at a time, up to the first byte outside it; text outside ASCII mostly
    // holds a letter or two among ASCII ones.
    for (std::uint64_t word; i + 8 <= n; i += 8) {
      std::memcpy(&word, p + i, 8);
      if (const std::uint64_t high = word & 0x8080808080808080u) {
        const int bits = std::endian::native == std::endian::little ? std::countr_zero(high)
                                                                    : std::countl_zero(high);
        i += static_cast<std::size_t>(bits) / 8;
        break;
      }
    }
    while (i < n && p[i] < 0x80) ++i;
    if (i == n) return std::string_view::npos;
    // Two-byte characters (Turkish letters) inline, the rest as ICU reads them.
    if (p[i] >= 0xC2 && p[i] <= 0xDF && i + 1 < n && (p[i + 1] & 0xC0) == 0x80) {
      i += 2;
      continue;
    }
    const std::size_t start = i;
    UChar32 c;
    U8_NEXT(p, i, n, c);
    if (c < 0) return start;
  }
}

}  // namespace typogen
