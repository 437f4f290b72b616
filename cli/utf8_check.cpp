#include "cli/utf8_check.h"

#include <unicode/utf8.h>

#include <cstdint>
#include <cstring>

#include "typo/utf8.h"

namespace typogen {

std::size_t FirstInvalidByte(std::string_view s) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(s.data());
  const std::size_t n = s.size();
  std::size_t i = 0;
  for (;;) {
    i = typo::SkipAscii(p, i, n);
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
