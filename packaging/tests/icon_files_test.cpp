// The committed icon images: the PNGs are 8-bit RGBA at their nominal size, and the .ico holds
// exactly 16, 24, 32, 48 and 256 px at 32 bits per pixel, the 256 px one stored as PNG (what
// Windows expects of an application icon with a large image).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

const std::string kDir = TYPO_PACKAGING_DIR;

Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << "cannot open " << path;
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::uint32_t Le16(const Bytes& b, std::size_t at) {
  return b.at(at) | b.at(at + 1) << 8;
}
std::uint32_t Le32(const Bytes& b, std::size_t at) {
  return Le16(b, at) | Le16(b, at + 2) << 16;
}
std::uint32_t Be32(const Bytes& b, std::size_t at) {
  return std::uint32_t{b.at(at)} << 24 | b.at(at + 1) << 16 | b.at(at + 2) << 8 | b.at(at + 3);
}

const Bytes kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

bool IsPng(const Bytes& b, std::size_t at = 0) {
  return b.size() >= at + kPngSignature.size() &&
         std::equal(kPngSignature.begin(), kPngSignature.end(), b.begin() + at);
}

struct PngHeader {
  std::uint32_t width, height;
  int bitDepth, colourType;
};

// The IHDR chunk always comes first, right after the signature.
PngHeader ReadPngHeader(const Bytes& b, std::size_t at = 0) {
  EXPECT_TRUE(IsPng(b, at));
  EXPECT_EQ(std::string(b.begin() + at + 12, b.begin() + at + 16), "IHDR");
  return {Be32(b, at + 16), Be32(b, at + 20), b.at(at + 24), b.at(at + 25)};
}

constexpr int kRgba = 6;  // PNG colour type: truecolour with alpha

class IconPng : public testing::TestWithParam<int> {};

TEST_P(IconPng, IsRgba8AtItsSize) {
  const int size = GetParam();
  const Bytes png =
      ReadFile(kDir + "/icons/brisvane-typo-generator-" + std::to_string(size) + ".png");
  const PngHeader h = ReadPngHeader(png);
  EXPECT_EQ(h.width, static_cast<std::uint32_t>(size));
  EXPECT_EQ(h.height, static_cast<std::uint32_t>(size));
  EXPECT_EQ(h.bitDepth, 8);
  EXPECT_EQ(h.colourType, kRgba);
}

INSTANTIATE_TEST_SUITE_P(Sizes, IconPng, testing::Values(16, 24, 32, 48, 256));

TEST(IconIco, HoldsTheFiveSizesAt32BitsTheLargestAsPng) {
  const Bytes ico = ReadFile(kDir + "/brisvane-typo-generator.ico");
  ASSERT_GE(ico.size(), 6u);
  EXPECT_EQ(Le16(ico, 0), 0u);  // reserved
  EXPECT_EQ(Le16(ico, 2), 1u);  // 1 = icon, 2 = cursor
  const std::uint32_t count = Le16(ico, 4);
  ASSERT_EQ(count, 5u);
  ASSERT_GE(ico.size(), 6 + 16 * count);

  std::map<int, int> seen;                                     // size -> times
  std::vector<std::pair<std::uint64_t, std::uint64_t>> spans;  // [offset, end) of each image
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::size_t e = 6 + 16 * i;
    const int width = ico[e] == 0 ? 256 : ico[e];  // 0 stands for 256
    const int height = ico[e + 1] == 0 ? 256 : ico[e + 1];
    SCOPED_TRACE("entry " + std::to_string(i) + ", " + std::to_string(width) + " px");
    EXPECT_EQ(width, height);
    ++seen[width];
    EXPECT_EQ(ico[e + 2], 0) << "no palette";
    EXPECT_EQ(Le16(ico, e + 4), 1u) << "planes";
    EXPECT_EQ(Le16(ico, e + 6), 32u) << "bits per pixel";
    const std::uint32_t bytes = Le32(ico, e + 8);
    const std::uint32_t offset = Le32(ico, e + 12);
    ASSERT_GT(bytes, 0u);
    ASSERT_LE(std::uint64_t{offset} + bytes, ico.size());
    spans.emplace_back(offset, std::uint64_t{offset} + bytes);

    if (width == 256) {
      ASSERT_TRUE(IsPng(ico, offset)) << "the 256 px image must be stored as PNG";
      const PngHeader h = ReadPngHeader(ico, offset);
      EXPECT_EQ(h.width, 256u);
      EXPECT_EQ(h.height, 256u);
      EXPECT_EQ(h.bitDepth, 8);
      EXPECT_EQ(h.colourType, kRgba);
    } else {
      // A BITMAPINFOHEADER whose height counts the colour and the mask rows.
      EXPECT_FALSE(IsPng(ico, offset));
      EXPECT_EQ(Le32(ico, offset), 40u) << "header size";
      EXPECT_EQ(Le32(ico, offset + 4), static_cast<std::uint32_t>(width));
      EXPECT_EQ(Le32(ico, offset + 8), static_cast<std::uint32_t>(2 * height));
      EXPECT_EQ(Le16(ico, offset + 12), 1u) << "planes";
      EXPECT_EQ(Le16(ico, offset + 14), 32u) << "bits per pixel";
      EXPECT_EQ(Le32(ico, offset + 16), 0u) << "BI_RGB, uncompressed";
    }
  }
  EXPECT_EQ(seen, (std::map<int, int>{{16, 1}, {24, 1}, {32, 1}, {48, 1}, {256, 1}}));

  std::sort(spans.begin(), spans.end());
  std::uint64_t end = 6 + 16 * count;  // the directory
  for (const auto& [from, to] : spans) {
    EXPECT_GE(from, end) << "images overlap the directory or each other";
    end = to;
  }
}

}  // namespace
