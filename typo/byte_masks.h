// Which bytes of sixteen are of a kind, a bit a byte (bit k for byte k): what the loops that pass
// over text look for without a branch per byte. With SSE2 (every x86-64 processor) sixteen bytes
// are compared at once; elsewhere eight at a time as one number, which gives the same bits.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace typo {

struct ByteMasks {
  std::uint32_t lf;        // 0A, the line break
  std::uint32_t high;      // 80..FF: outside ASCII
  std::uint32_t lead;      // C0..FF: starts a character of two bytes or more
  std::uint32_t wide;      // E0..FF: starts one of three bytes or more, or is none
  std::uint32_t overlong;  // C0 and C1, which would spell ASCII in two bytes
};

namespace byte_masks {

// Eight bytes at a time, for any processor.
namespace portable {

// Bit 7 of each byte of `bit7s` (no other bit set), as bits 0 to 7.
inline std::uint32_t Gather(std::uint64_t bit7s) {
  return static_cast<std::uint32_t>(((bit7s >> 7) * 0x0102040810204080u) >> 56);
}

inline ByteMasks Of8(const std::uint8_t* p) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u, kHigh = kOnes * 0x80, kLow7 = kOnes * 0x7F;
  std::uint64_t eight;
  std::memcpy(&eight, p, 8);
  if constexpr (std::endian::native == std::endian::big) eight = __builtin_bswap64(eight);
  // Bit 7 set in each byte of `x` that is not zero, with no carry into the next byte.
  const auto nonzero = [&](std::uint64_t x) { return ((x & kLow7) + kLow7) | x; };
  const std::uint64_t high = eight & kHigh;
  const std::uint64_t lead = high & (eight << 1);
  return {Gather(~nonzero(eight ^ (kOnes * 0x0A)) & kHigh), Gather(high), Gather(lead),
          Gather(lead & (eight << 2)), Gather(lead & ~nonzero(eight & (kOnes * 0x3E)) & kHigh)};
}

inline ByteMasks Of16(const std::uint8_t* p) {
  const ByteMasks a = Of8(p), b = Of8(p + 8);
  return {a.lf | b.lf << 8, a.high | b.high << 8, a.lead | b.lead << 8, a.wide | b.wide << 8,
          a.overlong | b.overlong << 8};
}

}  // namespace portable

// The masks of the sixteen bytes at `p`.
inline ByteMasks Of16(const std::uint8_t* p) {
#if defined(__SSE2__)
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const auto bits = [](__m128i bit7s) {
    return static_cast<std::uint32_t>(_mm_movemask_epi8(bit7s));
  };
  const __m128i twice = _mm_add_epi8(v, v), lead = _mm_and_si128(v, twice);  // bits 7 and 6
  return {bits(_mm_cmpeq_epi8(v, _mm_set1_epi8(0x0A))), bits(v), bits(lead),
          bits(_mm_and_si128(lead, _mm_add_epi8(twice, twice))),
          bits(_mm_cmpeq_epi8(_mm_and_si128(v, _mm_set1_epi8(static_cast<char>(0xFE))),
                              _mm_set1_epi8(static_cast<char>(0xC0))))};
#else
  return portable::Of16(p);
#endif
}

}  // namespace byte_masks
}  // namespace typo
