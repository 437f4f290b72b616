#include "cli/utf8_check.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "fuzz/fuzz_utf8.h"

namespace {

using typogen::FirstInvalidByte;

// Valid text of ASCII and of characters of two, three and four bytes, cut anywhere between
// characters: the bad sequence lands on every offset within and across eight-byte words.
const std::string kText = "kitap çiçek € a😀b şğüıöİ 0123456789 abcdefgh";

std::string ValidPrefix(std::size_t bytes) {
  std::size_t at = std::min(bytes, kText.size());
  while (at > 0 && (static_cast<unsigned char>(kText[at]) & 0xC0) == 0x80) --at;
  return kText.substr(0, at);
}

TEST(FirstInvalidByte, FindsEachBadSequenceWhereverItStands) {
  const std::string bad[] = {
      "\x80",              // a trail byte alone
      "\xC0\x80",          // overlong
      "\xC1\xBF",          // overlong
      "\xE0\x80\xAF",      // overlong, three bytes
      "\xED\xA0\x80",      // a surrogate
      "\xF4\x90\x80\x80",  // beyond U+10FFFF
      "\xF5\x80\x80\x80",  // no such lead byte
      "\xFF",              //
      "\xC3",              // cut short by the end
      "\xC3"
      "a",             // cut short by ASCII
      "\xE2\x82",      // cut short
      "\xF0\x9F\x98",  // cut short
  };
  for (const std::string& b : bad) {
    for (std::size_t before = 0; before <= kText.size(); ++before) {
      const std::string prefix = ValidPrefix(before);
      for (const std::string suffix : {"", " kitap çiçek", "abcdefghijklmnop"}) {
        const std::string s = prefix + b + suffix;
        EXPECT_EQ(FirstInvalidByte(s), prefix.size()) << testing::PrintToString(s);
      }
    }
  }
  for (std::size_t before = 0; before <= kText.size(); ++before)
    EXPECT_EQ(FirstInvalidByte(ValidPrefix(before)), std::string_view::npos) << before;
}

// Random bytes, mostly ASCII with bytes above it here and there, as the encoding table reads them.
TEST(FirstInvalidByte, AgreesWithTheEncodingTable) {
  std::mt19937 random(24);
  for (int round = 0; round < 20000; ++round) {
    std::string s(random() % 40, 'a');
    for (char& c : s) {
      const unsigned r = random() % 16;
      c = static_cast<char>(r < 12 ? 0x20 + random() % 0x60 : 0x80 + random() % 0x80);
    }
    // Some well-formed characters too, so that a bad byte is not always the first one.
    if (round % 2) s.insert(random() % (s.size() + 1), "ç😀€");
    EXPECT_EQ(FirstInvalidByte(s), fuzz::FirstInvalid(s)) << testing::PrintToString(s);
  }
}

// Text of ASCII and two-byte letters, as Turkish is, that the check passes over eight bytes at a
// time, with one piece put anywhere: a stray trail byte, a lead byte cut short, an overlong
// letter, the lead of a longer character, or a well-formed one.
TEST(FirstInvalidByte, AgreesWithTheEncodingTableInTwoByteText) {
  std::mt19937 random(26);
  const std::string letters[] = {"a", "k", " ", "ç", "ş", "İ", "ı", "ß", "ж", "\xDF\xBF"};
  const std::string pieces[] = {"\x80", "\xBF",     "\xC0\x80", "\xC1\xBF", "\xC2",
                                "\xDF", "\xE0\xA0", "\xE2",     "\xED\xA0", "\xF0",
                                "\xF5", "\xFF",     "€",        "😀",        "x"};
  for (int round = 0; round < 20000; ++round) {
    std::string s;
    for (std::size_t k = random() % 30; k > 0; --k) s += letters[random() % std::size(letters)];
    if (round % 4) s.insert(random() % (s.size() + 1), pieces[random() % std::size(pieces)]);
    EXPECT_EQ(FirstInvalidByte(s), fuzz::FirstInvalid(s)) << testing::PrintToString(s);
  }
}

}  // namespace
