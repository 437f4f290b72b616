#include "typo/line_breaks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <utility>

namespace typo {
namespace {

TEST(NormalizeLineEnds, AsAPaste) {
  EXPECT_EQ(NormalizeLineEnds("a\r\nb\rc\n\r\n\rd"), "a\nb\nc\n\n\nd");
  EXPECT_EQ(NormalizeLineEnds(""), "");
}

TEST(NormalizeLineEnds, TurnsEveryBreakIntoLf) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},           {"abc", "abc"},   {"\r", "\n"},           {"\r\n", "\n"},
      {"\r\r\n", "\n\n"}, {"\n\r", "\n\n"}, {"a\r", "a\n"},         {"a\rb\r\nc\n", "a\nb\nc\n"},
      {"\r\r", "\n\n"},   {"ç\rş", "ç\nş"}, {"x\r\n\r\n", "x\n\n"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(NormalizeLineEnds(in), out) << in;
}

// The line after each text: LF, CRLF and a lone CR end one line each, however the text is cut.
TEST(LineCounter, CountsEachBreakOnceWhereverThePiecesEnd) {
  const std::pair<std::string, std::uint64_t> cases[] = {
      {"", 1},     {"abc", 1},    {"\n", 2},   {"\r", 2},        {"\r\n", 2},   {"\n\r", 3},
      {"\r\r", 3}, {"\r\r\n", 3}, {"\n\n", 3}, {"x\r\n\r\n", 3}, {"ç\rş\n", 3}, {"a\nb\r\nc\rd", 4},
  };
  for (const auto& [text, line] : cases) {
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
      LineCounter counter;
      counter.Count(std::string_view(text).substr(0, cut));
      counter.Count(std::string_view(text).substr(cut));
      EXPECT_EQ(counter.line(), line) << text << " cut at " << cut;
    }
    LineCounter byByte;
    for (const char& c : text) byByte.Count(std::string_view(&c, 1));
    EXPECT_EQ(byByte.line(), line) << text << " byte by byte";
  }
}

// Texts long enough to be counted eight bytes at a time, up to every byte an LF, and bytes that
// differ from LF by one bit (0x0A | 0x80, 0x0B, 0x08), which must not count.
TEST(LineCounter, CountsLongTextsAsTheirLfs) {
  std::mt19937 random(10);
  for (const std::size_t size : {7, 8, 9, 2039, 2040, 2041, 2048, 6000, 20000}) {
    for (const unsigned lfShare : {0u, 1u, 4u, 8u}) {  // of 8 bytes
      std::string text(size, 'a');
      for (char& c : text) {
        const unsigned r = random() % 8;
        c = r < lfShare ? '\n'
                        : "\x8A\x0B\x08\xC3"
                          "aZ "[random() % 7];
      }
      LineCounter counter;
      counter.Count(text);
      EXPECT_EQ(counter.line(),
                1 + static_cast<std::uint64_t>(std::count(text.begin(), text.end(), '\n')))
          << size << " bytes, " << lfShare << " LF in 8";
    }
  }
}

// Counting and normalizing follow one rule: after any prefix of a text, the line is one more than
// the LFs of the prefix normalized.
TEST(LineCounter, AgreesWithNormalizeLineEnds) {
  const std::string text = "a\r\nb\rc\n\r\n\rd\r\r\n\n\r";
  for (std::size_t end = 0; end <= text.size(); ++end) {
    const std::string_view prefix = std::string_view(text).substr(0, end);
    LineCounter counter;
    counter.Count(prefix);
    const std::string lf = NormalizeLineEnds(prefix);
    EXPECT_EQ(counter.line(),
              1 + static_cast<std::uint64_t>(std::count(lf.begin(), lf.end(), '\n')))
        << "prefix of " << end << " bytes";
  }
}

}  // namespace
}  // namespace typo
