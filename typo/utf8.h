// UTF-8 helpers shared by the generators and the line code. A "character" is one code point, so
// a character outside the BMP (a UTF-16 surrogate pair) is never cut in half. Malformed bytes step
// as ICU steps over them: never past the end, never stuck.
#pragma once

#include <unicode/utf8.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace typo {

// Byte length of the character that starts at `i` (i < s.size()).
inline std::size_t CharLength(std::string_view s, std::size_t i) {
  if (static_cast<unsigned char>(s[i]) < 0x80) return 1;
  const auto* p = reinterpret_cast<const std::uint8_t*>(s.data());
  std::int32_t j = static_cast<std::int32_t>(i);
  U8_FWD_1(p, j, static_cast<std::int32_t>(s.size()));
  return static_cast<std::size_t>(j) - i;
}

// Code point of the character at `i` with length `len`; malformed sequences give U+FFFD.
inline char32_t CharAt(std::string_view s, std::size_t i, std::size_t len) {
  const auto c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) return c;
  const auto* p = reinterpret_cast<const std::uint8_t*>(s.data());
  std::int32_t j = static_cast<std::int32_t>(i);
  UChar32 cp;
  U8_NEXT(p, j, static_cast<std::int32_t>(i + len), cp);
  return cp < 0 ? char32_t{0xFFFD} : static_cast<char32_t>(cp);
}

// Number of characters in `s`.
inline std::size_t CharCount(std::string_view s) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size(); i += CharLength(s, i)) ++n;
  return n;
}

}  // namespace typo
