// The terms the synonyms format leaves out: those Solr's parser would trim or tokenize to
// nothing, variants it would trim, and variants that trimmed are their own word.
#include <gtest/gtest.h>

#include <string>

#include "cli/synonym_terms.h"

namespace {

struct TermCase {
  std::string term;
  bool vanishes;
};

TEST(SynonymTerms, VanishWhenOnlyWhiteSpaceToJava) {
  const TermCase cases[] = {
      {"", true},
      {" \t\r\n", true},
      {std::string("\0\x01\x1c\x1f", 4), true},  // trim() takes every character up to U+0020
      {"\xE3\x80\x80", true},                    // U+3000 ideographic space
      {"\xE1\x9A\x80", true},                    // U+1680 ogham space mark
      {"\xE2\x80\x80\xE2\x80\x86\xE2\x80\x88\xE2\x80\x8A", true},  // U+2000, U+2006, U+2008, U+200A
      {"\xE2\x80\xA8\xE2\x80\xA9\xE2\x81\x9F", true},              // U+2028, U+2029, U+205F
      {" \xE3\x80\x80\t", true},
      // The no-break spaces are no white space to Java, nor are zero-width ones.
      {"\xC2\xA0", false},      // U+00A0
      {"\xE2\x80\x87", false},  // U+2007
      {"\xE2\x80\xAF", false},  // U+202F
      {"\xE2\x80\x8B", false},  // U+200B
      {"\xC2\x85", false},      // U+0085
      {"\xEF\xBB\xBF", false},  // U+FEFF
      {"a", false},
      {" \xE3\x80\x80"
       "a",
       false},
      {"\xE3\x80\x80\xC3\xA7", false},  // then ç
      {"\xE2\x80", false},              // a character cut short is no white space
  };
  for (const TermCase& c : cases)
    EXPECT_EQ(typogen::VanishesInSynonymFile(c.term), c.vanishes) << testing::PrintToString(c.term);
}

TEST(SynonymTerms, TrimTakesWhatTrimAndTokenizerTake) {
  EXPECT_EQ(typogen::TrimAsSynonymParser(" \t a b \x01"), "a b");
  EXPECT_EQ(typogen::TrimAsSynonymParser("\xE3\x80\x80" "a\xE3\x80\x80" "b\xE2\x80\xA8 "),
            "a\xE3\x80\x80" "b");
  EXPECT_EQ(typogen::TrimAsSynonymParser("\xC2\xA0" "a\xC2\xA0"), "\xC2\xA0" "a\xC2\xA0");
  EXPECT_EQ(typogen::TrimAsSynonymParser("a\xE2\x80"), "a\xE2\x80");  // cut short: no space
  EXPECT_EQ(typogen::TrimAsSynonymParser("  "), "");
}

struct MappingCase {
  std::string variant, word;
  bool kept;
};

TEST(SynonymTerms, MappingsKeptOnlyWhenReadAsWritten) {
  const MappingCase cases[] = {
      {"kita", "kitap", true},
      {"XBox", "X Box", true},
      {"a b", "ab ", true},  // the word is trimmed to "ab": still a typo of it
      {" Box", "X Box", false},
      {"X ", "X Box", false},
      {"a\t", "a\t\t", false},
      {"a", "a ", false},  // the parser reads "a => a"
      {"a", "a", false},
      {"", "a", false},
      {"\xE3\x80\x80", "a\xE3\x80\x80", false},
      {"a", "\xE3\x80\x80\xE3\x80\x80", false},
      {"\xC2\xA0", "\xC2\xA0\xC2\xA0", true},  // no-break spaces are text to the parser
      {"\xE3\x80\x80" "Box", "X\xE3\x80\x80" "Box", false},  // the tokenizer reads "Box"
      {"a", "a\xE3\x80\x80", false},
      {"X  Box", "X Box", false},  // the same two words to the tokenizer
      {"X\xE3\x80\x80" "Box", "X Box", false},
      {"X Bo", "X Box", true},
      {"X\xE3\x80\x80" "ox", "X\xE3\x80\x80" "Box", true},
  };
  for (const MappingCase& c : cases)
    EXPECT_EQ(typogen::KeepsSynonymMapping(c.variant, c.word), c.kept)
        << testing::PrintToString(c.variant) << " => " << testing::PrintToString(c.word);
}

}  // namespace
