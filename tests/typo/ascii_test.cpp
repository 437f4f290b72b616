#include <gtest/gtest.h>

#include "typo/annotated_variants.h"
#include "typo/ascii_folding.h"
#include "typo/generators.h"

namespace typo {
namespace {

struct Expected {
  std::string variant;
  std::size_t position;  // 0: every letter at once
};

struct Case {
  AsciiRules rules;
  std::string word;
  std::vector<Expected> variants;
};

TEST(AsciiTypos, EachLetterThenAllAtOnce) {
  using enum AsciiRules;
  const Case cases[] = {
      {Latin, "çiçek", {{"ciçek", 1}, {"çicek", 3}, {"cicek", 0}}},
      {Latin, "şampuan", {{"sampuan", 1}}},
      {Latin, "İstanbul", {{"Istanbul", 1}}},
      {Latin, "ığdır", {{"iğdır", 1}, {"ıgdır", 2}, {"ığdir", 4}, {"igdir", 0}}},
      {Latin, "ÖZGÜR", {{"OZGÜR", 1}, {"ÖZGUR", 4}, {"OZGUR", 0}}},
      {Latin, "kitap", {}},
      {Latin, "", {}},
      {Latin, "Straße", {{"Strasse", 5}}},
      {Latin, "😀ü", {{"😀u", 2}}},  // positions count characters
      {Latin, "αβγ 1,5€", {}},     // Greek letters and symbols stay
      {Latin,
       "\xff"
       "ç",
       {{"\xff"
         "c",
         2}}},  // malformed bytes are no letter
      {German, "Äpfel", {{"Aepfel", 1}}},
      {German, "ÄRGER", {{"AERGER", 1}}},  // Ä before a capital: AE
      {German,
       "Müßiggänger",
       {{"Mueßiggänger", 2}, {"Müssiggänger", 3}, {"Müßiggaenger", 7}, {"Muessiggaenger", 0}}},
      {German, "çiçek", {{"ciçek", 1}, {"çicek", 3}, {"cicek", 0}}},
  };
  for (const Case& c : cases) {
    const AsciiFolding folding(c.rules);
    const Generator g{TypoKind::Ascii, nullptr, &folding};
    std::vector<VariantRecord> expected;
    for (const Expected& e : c.variants)
      expected.push_back({e.variant, c.word, TypoKind::Ascii, e.position, ""});
    EXPECT_EQ(AnnotatedVariants(g, c.word), expected) << c.word;

    std::vector<std::string> plain;
    for (const Expected& e : c.variants) plain.push_back(e.variant);
    EXPECT_EQ(Variants(g, c.word), plain) << c.word;
    StringSink sink;
    VariantWriter out(sink);
    g(c.word, out);
    out.Flush();
    EXPECT_EQ(g.Measure(c.word), (OutputSize{sink.count, sink.text.size()})) << c.word;
  }
}

TEST(AsciiTypos, NeedsItsRules) {
  StringSink sink;
  VariantWriter out(sink);
  EXPECT_THROW((Generator{TypoKind::Ascii})("ç", out), std::invalid_argument);
}

}  // namespace
}  // namespace typo
