// UTF-8 helpers shared by the generators and the line code. A "character" is one code point, so
// a character outside the BMP (a UTF-16 surrogate pair) is never cut in half. Malformed bytes step
// as ICU steps over them: never past the end, never stuck.
//
// ICU's UTF-8 macros take 32-bit offsets, but a line may be longer than 2 GiB. A character is at
// most four bytes, so they are given only the few bytes from the character's start on, which
// keeps every offset they see small whatever the line's length.
#pragma once

#include <unicode/utf8.h>

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace typo {

// The bytes from offset `i` of `s` (i < s.size()) that can belong to the character starting
// there: at most U8_MAX_LENGTH, never past the end.
struct Utf8Window {
  const std::uint8_t* p;
  std::int32_t size;
};
inline Utf8Window CharWindow(std::string_view s, std::size_t i) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()) + i,
          static_cast<std::int32_t>(std::min<std::size_t>(s.size() - i, U8_MAX_LENGTH))};
}

// Byte length of the character that starts at `i` (i < s.size()).
inline std::size_t CharLength(std::string_view s, std::size_t i) {
  if (static_cast<unsigned char>(s[i]) < 0x80) return 1;
  const Utf8Window w = CharWindow(s, i);
  std::int32_t j = 0;
  U8_FWD_1(w.p, j, w.size);
  return static_cast<std::size_t>(j);
}

// Code point of the character at `i` with length `len` (as CharLength gives it); malformed
// sequences give U+FFFD.
inline char32_t CharAt(std::string_view s, std::size_t i, std::size_t len) {
  const auto c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) return c;
  const Utf8Window w = CharWindow(s.substr(0, i + len), i);
  std::int32_t j = 0;
  UChar32 cp;
  U8_NEXT(w.p, j, w.size, cp);
  return cp < 0 ? char32_t{0xFFFD} : static_cast<char32_t>(cp);
}

// Number of characters in `s`.
inline std::size_t CharCount(std::string_view s) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size(); i += CharLength(s, i)) ++n;
  return n;
}

// The offset of the first byte outside ASCII in [i, n) of `p`, or n: eight bytes at a time, as
// text outside ASCII mostly holds a letter or two among ASCII ones.
inline std::size_t SkipAscii(const std::uint8_t* p, std::size_t i, std::size_t n) {
  for (std::uint64_t eight; i + 8 <= n; i += 8) {
    std::memcpy(&eight, p + i, 8);
    if (const std::uint64_t high = eight & 0x8080808080808080u) {
      const int bits = std::endian::native == std::endian::little ? std::countr_zero(high)
                                                                  : std::countl_zero(high);
      return i + static_cast<std::size_t>(bits) / 8;
    }
  }
  while (i < n && p[i] < 0x80) ++i;
  return i;
}

}  // namespace typo
