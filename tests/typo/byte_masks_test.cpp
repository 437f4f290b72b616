#include "typo/byte_masks.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace typo {
namespace {

// Each mask as its rule says, byte by byte.
ByteMasks ByEachByte(const std::uint8_t* p) {
  ByteMasks m{};
  for (unsigned k = 0; k < 16; ++k) {
    const std::uint32_t bit = std::uint32_t{1} << k;
    if (p[k] == 0x0A) m.lf |= bit;
    if (p[k] >= 0x80) m.high |= bit;
    if (p[k] >= 0xC0) m.lead |= bit;
    if (p[k] >= 0xE0) m.wide |= bit;
    if (p[k] == 0xC0 || p[k] == 0xC1) m.overlong |= bit;
  }
  return m;
}

void ExpectSame(const ByteMasks& a, const ByteMasks& b, const std::string& bytes) {
  EXPECT_EQ(a.lf, b.lf) << testing::PrintToString(bytes);
  EXPECT_EQ(a.high, b.high) << testing::PrintToString(bytes);
  EXPECT_EQ(a.lead, b.lead) << testing::PrintToString(bytes);
  EXPECT_EQ(a.wide, b.wide) << testing::PrintToString(bytes);
  EXPECT_EQ(a.overlong, b.overlong) << testing::PrintToString(bytes);
}

// The processor's way and the eight-byte way, on every byte value in every place and on bytes
// around the boundaries the masks draw (09..0B, 7F..81, BF..C2, DF..E1, FE, FF), side by side.
TEST(ByteMasks, AgreeWithTheRuleByteByByte) {
  std::mt19937 random(16);
  const unsigned char near[] = {0x00, 0x09, 0x0A, 0x0B, 0x7F, 0x80, 0x81, 0xBF,
                                0xC0, 0xC1, 0xC2, 0xDF, 0xE0, 0xE1, 0xFE, 0xFF};
  for (int round = 0; round < 20000; ++round) {
    std::string bytes(16, '\0');
    for (char& c : bytes) c = static_cast<char>(round % 2 ? near[random() % 16] : random() % 256);
    if (round < 256 * 16) bytes[round / 256] = static_cast<char>(round % 256);
    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
    ExpectSame(byte_masks::Of16(p), ByEachByte(p), bytes);
    ExpectSame(byte_masks::portable::Of16(p), ByEachByte(p), bytes);
  }
}

}  // namespace
}  // namespace typo
