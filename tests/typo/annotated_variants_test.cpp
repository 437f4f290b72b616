#include "typo/annotated_variants.h"

#include <gtest/gtest.h>

namespace typo {
namespace {

const NeighbourTable& Dic() {
  static const NeighbourTable dic = MakeTurkishQ();
  return dic;
}

int KindNumber(TypoKind kind) {
  return static_cast<int>(kind);
}

// variant, position, key: the word and kind are the case's own.
struct Expected {
  std::string variant;
  std::size_t position;
  std::string key;
};

struct Case {
  TypoKind kind;
  std::string word;
  std::vector<Expected> records;
};

TEST(AnnotatedVariants, SayWhereEachErrorIsMade) {
  using enum TypoKind;
  const Case cases[] = {
      {MissingLetter, "kitap", {{"itap", 1, ""}, {"ktap", 2, ""}, {"kiap", 3, ""},
                                {"kitp", 4, ""}, {"kita", 5, ""}}},
      {SwappedLetter, "kitap", {{"iktap", 1, ""}, {"ktiap", 2, ""}, {"kiatp", 3, ""},
                                {"kitpa", 4, ""}}},
      {DoubledLetter, "ab", {{"aab", 1, ""}, {"abb", 2, ""}}},
      {WrongKey, "ab", {{"qb", 1, "q"}, {"wb", 1, "w"}, {"sb", 1, "s"}, {"zb", 1, "z"},
                        {"av", 2, "v"}, {"an", 2, "n"}, {"ag", 2, "g"}, {"ah", 2, "h"}}},
      {ExtraKey, "Ab", {{"Abv", 2, "v"}, {"Avb", 2, "v"}, {"Abn", 2, "n"}, {"Anb", 2, "n"},
                        {"Abg", 2, "g"}, {"Agb", 2, "g"}, {"Abh", 2, "h"}, {"Ahb", 2, "h"}}},
      // Positions count characters, not bytes: ç and the emoji are one each.
      {WrongKey, "\xF0\x9F\x98\x80" "ç", {{"\xF0\x9F\x98\x80" "ö", 2, "ö"},
                                          {"\xF0\x9F\x98\x80" ".", 2, "."},
                                          {"\xF0\x9F\x98\x80" "l", 2, "l"},
                                          {"\xF0\x9F\x98\x80" "ş", 2, "ş"},
                                          {"\xF0\x9F\x98\x80" ".", 2, "."}}},
      {MissingLetter, "a\xF0\x9F\x98\x80" "b", {{"\xF0\x9F\x98\x80" "b", 1, ""}, {"ab", 2, ""},
                                                 {"a\xF0\x9F\x98\x80", 3, ""}}},
      {SwappedLetter, "a", {}},
      {MissingLetter, "", {}},
  };
  for (const Case& c : cases) {
    std::vector<VariantRecord> expected;
    for (const Expected& e : c.records)
      expected.push_back({e.variant, c.word, c.kind, e.position, e.key});
    EXPECT_EQ(AnnotatedVariants(Generator{c.kind, &Dic()}, c.word), expected)
        << "kind " << KindNumber(c.kind) << " of " << c.word;
  }
}

// The annotated variants are the plain generators' variants, in the same order.
TEST(AnnotatedVariants, MatchThePlainGenerators) {
  for (const std::string line : {"kitap", "çiş", "Ali", "a b", "ğüşiöç,.", "x\xF0\x9F\x98\x80y"}) {
    for (const TypoKind kind : kComboOrder) {
      const Generator g{kind, &Dic()};
      std::vector<std::string> variants;
      for (const VariantRecord& r : AnnotatedVariants(g, line)) variants.push_back(r.variant);
      EXPECT_EQ(variants, Variants(g, line)) << "kind " << KindNumber(kind) << " of " << line;
    }
  }
}

}  // namespace
}  // namespace typo
