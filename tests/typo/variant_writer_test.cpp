#include "typo/variant_writer.h"

#include <gtest/gtest.h>

#include <string>

namespace typo {
namespace {

// Short pieces are copied inline, by size class: every length up to past the largest class must
// come out whole, in place, with nothing of its neighbours overwritten.
TEST(VariantWriter, CopiesPiecesOfEveryLengthWhole) {
  std::string source;
  for (int i = 0; i < 80; ++i) source += static_cast<char>('!' + i);
  StringSink sink;
  std::string expected;
  std::uint64_t lines = 0;
  {
    VariantWriter out(sink, 64);  // small blocks: pieces land at every offset of a block
    for (std::size_t a = 0; a <= 70; ++a)
      for (std::size_t b : {std::size_t{0}, std::size_t{1}, std::size_t{3}, a}) {
        const std::string_view pa = std::string_view(source).substr(0, a);
        const std::string_view pb = std::string_view(source).substr(80 - b);
        out.Line(pa, pb, pa.substr(a / 2), pb);
        expected += std::string(pa) + std::string(pb) + std::string(pa.substr(a / 2)) +
                    std::string(pb) + "\n";
        ++lines;
      }
    out.Flush();
  }
  EXPECT_EQ(sink.text, expected);
  EXPECT_EQ(sink.count, lines);
}

}  // namespace
}  // namespace typo
