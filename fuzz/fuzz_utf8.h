// UTF-8 written out from the encoding table, independently of ICU and of the library, so that the
// fuzzers check the library against something other than itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace fuzz {

// Length of the well-formed sequence at `i`, or 0 when the bytes there are ill-formed
// (stray trail byte, overlong form, surrogate, beyond U+10FFFF, cut short).
inline std::size_t SequenceAt(std::string_view s, std::size_t i, char32_t& c) {
  const auto b = [&](std::size_t k) { return static_cast<std::uint8_t>(s[i + k]); };
  const std::size_t left = s.size() - i;
  const std::uint8_t b0 = b(0);
  const auto trail = [&](std::size_t k, std::uint8_t lo = 0x80, std::uint8_t hi = 0xBF) {
    return k < left && b(k) >= lo && b(k) <= hi;
  };
  if (b0 < 0x80) {
    c = b0;
    return 1;
  }
  if (b0 >= 0xC2 && b0 <= 0xDF && trail(1)) {
    c = (b0 & 0x1Fu) << 6 | (b(1) & 0x3Fu);
    return 2;
  }
  if (b0 >= 0xE0 && b0 <= 0xEF) {
    const std::uint8_t lo = b0 == 0xE0 ? 0xA0 : 0x80, hi = b0 == 0xED ? 0x9F : 0xBF;
    if (!trail(1, lo, hi) || !trail(2)) return 0;
    c = (b0 & 0x0Fu) << 12 | (b(1) & 0x3Fu) << 6 | (b(2) & 0x3Fu);
    return 3;
  }
  if (b0 >= 0xF0 && b0 <= 0xF4) {
    const std::uint8_t lo = b0 == 0xF0 ? 0x90 : 0x80, hi = b0 == 0xF4 ? 0x8F : 0xBF;
    if (!trail(1, lo, hi) || !trail(2) || !trail(3)) return 0;
    c = (b0 & 0x07u) << 18 | (b(1) & 0x3Fu) << 12 | (b(2) & 0x3Fu) << 6 | (b(3) & 0x3Fu);
    return 4;
  }
  return 0;
}

// Offset of the first ill-formed byte, or npos.
inline std::size_t FirstInvalid(std::string_view s) {
  char32_t c;
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t len = SequenceAt(s, i, c);
    if (len == 0) return i;
    i += len;
  }
  return std::string_view::npos;
}

inline bool IsValid(std::string_view s) {
  return FirstInvalid(s) == std::string_view::npos;
}

// Code points of `s`; every ill-formed byte becomes U+FFFD.
inline std::u32string Decode(std::string_view s) {
  std::u32string out;
  char32_t c;
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t len = SequenceAt(s, i, c);
    out += len ? c : U'\uFFFD';
    i += len ? len : 1;
  }
  return out;
}

inline std::string Encode(std::u32string_view s) {
  std::string out;
  for (const char32_t c : s) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | c >> 6);
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | c >> 12);
      out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | c >> 18);
      out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
      out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

}  // namespace fuzz

// A property that failed ends the run; libFuzzer then saves the input that broke it.
#define FUZZ_CHECK(cond)                                                               \
  do {                                                                                 \
    if (!(cond)) {                                                                     \
      std::fprintf(stderr, "%s:%d: property failed: %s\n", __FILE__, __LINE__, #cond); \
      std::abort();                                                                    \
    }                                                                                  \
  } while (0)
