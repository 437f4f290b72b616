#include "typo/generators.h"

#include "typo/annotated_variants.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace typo {
namespace {

using Lines = std::vector<std::string>;

const NeighbourTable& Dic() {
  static const NeighbourTable dic = MakeTurkishQ();
  return dic;
}

Generator Gen(TypoKind kind) {
  return Generator{kind, &Dic()};
}

struct Case {
  TypoKind kind;
  std::string line;
  Lines variants;
};

TEST(Generators, YieldEveryVariantInOrder) {
  using enum TypoKind;
  const Case cases[] = {
      {MissingLetter, "kitap", {"itap", "ktap", "kiap", "kitp", "kita"}},
      {SwappedLetter, "kitap", {"iktap", "ktiap", "kiatp", "kitpa"}},
      {DoubledLetter, "kitap", {"kkitap", "kiitap", "kittap", "kitaap", "kitapp"}},
      {MissingLetter, "book", {"ook", "bok", "bok", "boo"}},
      {SwappedLetter, "book", {"obok", "book", "boko"}},
      {DoubledLetter, "book", {"bbook", "boook", "boook", "bookk"}},
      {MissingLetter, "Ali", {"li", "Ai", "Al"}},
      {SwappedLetter, "Ali", {"lAi", "Ail"}},
      {DoubledLetter, "Ali", {"AAli", "Alli", "Alii"}},
      {MissingLetter, "a b", {" b", "ab", "a "}},
      {SwappedLetter, "a b", {" ab", "ab "}},
      {MissingLetter, "a", {""}},
      {SwappedLetter, "a", {}},
      {DoubledLetter, "a", {"aa"}},
      {MissingLetter, "", {}},
      {SwappedLetter, "", {}},
      {DoubledLetter, "", {}},
      {WrongKey, "", {}},
      {ExtraKey, "", {}},
      {WrongKey, "ab", {"qb", "wb", "sb", "zb", "av", "an", "ag", "ah"}},
      {ExtraKey,
       "ab",
       {"aqb", "qab", "awb", "wab", "asb", "sab", "azb", "zab", "abv", "avb", "abn", "anb", "abg",
        "agb", "abh", "ahb"}},
      {WrongKey,
       "çiş",
       {"öiş", ".iş", "liş", "şiş", ".iş", "çış", "çşş", "ç,ş", "çğş", "çüş", "ç.ş", "çil", "çii",
        "çip", "çiğ", "çiç", "çi."}},
      {WrongKey,
       "Ali",
       {"Aki", "Aşi", "Aoi", "Api", "Aöi", "Açi", "Alı", "Alş", "Al,", "Alğ", "Alü", "Al."}},
      {WrongKey, "AB", {}},
      {ExtraKey, "AB Ü,", {}},
      {ExtraKey, "\"", {"\"1", "1\""}},
      // Turkish letters are one character each.
      {MissingLetter, "ığ", {"ğ", "ı"}},
      {SwappedLetter, "şüç", {"üşç", "şçü"}},
      {DoubledLetter, "İ", {"İİ"}},
      // A character outside the BMP is one character: it is never split.
      {MissingLetter, "a😀b", {"😀b", "ab", "a😀"}},
      {SwappedLetter, "a😀b", {"😀ab", "ab😀"}},
      {DoubledLetter, "😀", {"😀😀"}},
      {WrongKey, "😀a", {"😀q", "😀w", "😀s", "😀z"}},
      {ExtraKey, "𝔸q", {"𝔸qw", "𝔸wq", "𝔸q2", "𝔸2q", "𝔸q1", "𝔸1q"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Variants(Gen(c.kind), c.line), c.variants)
        << "kind " << static_cast<int>(c.kind) << " line '" << c.line << "'";
}

TEST(Generators, MeasureGivesTheExactSizeOfTheOutput) {
  const std::string lines[] = {"",     "a",         "kitap",    "çiş ÇİŞ", "a😀b\t\"!'?#$",
                               "\xff", "a\xe2\x82", "\xf0\x9f", "ğğğ",     "1234567890.",
                               "q\0w"};
  for (TypoKind kind : kComboOrder)
    for (const std::string& line : lines) {
      StringSink sink;
      VariantWriter out(sink, 7);  // tiny blocks: exercises flushing and oversized variants
      Gen(kind)(line, out);
      out.Flush();
      EXPECT_EQ(Gen(kind).Measure(line), (OutputSize{sink.count, sink.text.size()}))
          << "kind " << static_cast<int>(kind) << " line '" << line << "'";
    }
}

// Every i as ı and every İ as I, once per line; lines without them give nothing.
TEST(DotlessTypos, TypeEveryDottedIWithoutItsDotOnce) {
  const Case cases[] = {
      {TypoKind::Dotless, "kitap", {"kıtap"}},
      {TypoKind::Dotless, "İSTANBUL", {"ISTANBUL"}},
      {TypoKind::Dotless, "İnci içi", {"Incı ıçı"}},
      {TypoKind::Dotless, "ği😀İi", {"ğı😀Iı"}},
      {TypoKind::Dotless, "i\xC4", {"ı\xC4"}},  // a lone lead byte stays as it is
      {TypoKind::Dotless, "ılık", {}},
      {TypoKind::Dotless, "ISTANBUL", {}},
      {TypoKind::Dotless, "", {}},
  };
  for (const Case& c : cases) {
    const Generator g{c.kind};
    EXPECT_EQ(Variants(g, c.line), c.variants) << c.line;
    StringSink sink;
    VariantWriter out(sink, 7);
    g(c.line, out);
    out.Flush();
    EXPECT_EQ(g.Measure(c.line), (OutputSize{sink.count, sink.text.size()})) << c.line;
    for (const VariantRecord& r : AnnotatedVariants(g, c.line)) {
      EXPECT_EQ(r.position, 0u) << c.line;  // no single character: as ascii's all at once
      EXPECT_EQ(r.key, "") << c.line;
    }
  }
}

const AsciiFolding& Folding() {
  static const AsciiFolding folding;
  return folding;
}

// The sets of 2 .. n-1 of the marked letters, by size, then from left to right; lines with fewer
// than three, or more than ten, give nothing.
TEST(AsciiPartTypos, WriteTheOtherSetsOfMarkedLettersWithoutTheirMarks) {
  const std::string eleven = "çöğüşıçöğüş";
  const Case cases[] = {
      {TypoKind::AsciiPart,
       "çöğü",
       {"coğü", "cögü", "cöğu", "çogü", "çoğu", "çögu", "cogü", "coğu", "cögu", "çogu"}},
      // Capitals keep theirs: İ is I without its dot.
      {TypoKind::AsciiPart, "ÇİĞ", {"CIĞ", "CİG", "ÇIG"}},
      // A character outside the BMP stays; c and its combining cedilla are one letter, written c
      // or left as it is.
      {TypoKind::AsciiPart, "😀şc\u0327ü", {"😀scü", "😀sc\u0327u", "😀şcu"}},
      {TypoKind::AsciiPart, "çiçek", {}},
      {TypoKind::AsciiPart, "kitap", {}},
      {TypoKind::AsciiPart, "", {}},
      {TypoKind::AsciiPart, eleven, {}},
  };
  for (const Case& c : cases) {
    const Generator g{c.kind, nullptr, &Folding()};
    EXPECT_EQ(Variants(g, c.line), c.variants) << c.line;
    for (const VariantRecord& r : AnnotatedVariants(g, c.line)) {
      EXPECT_EQ(r.position, 0u) << c.line;
      EXPECT_EQ(r.key, "") << c.line;
    }
  }
  // Ten marked letters: 2^10 sets but the 10 of one letter, the one of all and the empty one.
  EXPECT_EQ(Variants(Generator{TypoKind::AsciiPart, nullptr, &Folding()}, eleven.substr(2)).size(),
            1024u - 10 - 2);
}

// Generator::Measure of the kinds besides combo's, and of every two-step kind, is what they
// write; their plain lines are their records' variants.
TEST(Generators, MeasureOfTheOtherKindsIsWhatTheyWrite) {
  const std::string lines[] = {"",          "a",          "kitap",      "çiş ÇİŞ",         "İiıI",
                               "çöğüşiÇ",   "straße",     "STRAßE",     "c\u0327ö\u0308ğ", "a😀ç",
                               "\xff\xc3ç", "a\xe2\x82i", "ğğğğğğğğğğ", "ğğğğğğğğğğğ",
                               "İzmirli",   "i\xc4i",     "Kİ😀i K"};
  std::vector<KindStep> kinds = {{TypoKind::Ascii},
                                 {TypoKind::AsciiPart},
                                 {TypoKind::Dotless},
                                 {TypoKind::Ascii, TypoStep::Dotless},
                                 {TypoKind::AsciiPart, TypoStep::Dotless},
                                 {TypoKind::DotlessPart},
                                 {TypoKind::OtherKey},
                                 {TypoKind::OtherExtra}};
  for (const TypoKind kind : kComboOrder)
    for (const TypoStep then : {TypoStep::Ascii, TypoStep::Dotless}) kinds.push_back({kind, then});
  for (const KindStep& k : kinds)
    for (const std::string& line : lines) {
      const Generator g{k.kind, &Dic(), &Folding(), k.then};
      StringSink sink;
      VariantWriter out(sink, 7);
      g(line, out);
      out.Flush();
      EXPECT_EQ(g.Measure(line), (OutputSize{sink.count, sink.text.size()}))
          << static_cast<int>(k.kind) << "+" << static_cast<int>(k.then) << " of '" << line << "'";
      std::vector<std::string> records;
      for (const VariantRecord& r : AnnotatedVariants(g, line)) records.push_back(r.variant);
      EXPECT_EQ(records, Variants(g, line)) << static_cast<int>(k.kind) << " of '" << line << "'";
    }
}

// A keyboard whose Caps Lock table differs from its Shift table: A has % beside it with Shift,
// 5 with Caps Lock.
const NeighbourTable& CapsDic() {
  static const NeighbourTable dic = [] {
    NeighbourTable shift;
    shift.Add(U'a', U"q");
    shift.Add(U'A', U"%Q");
    shift.Add(U'B', U"V");
    NeighbourTable caps;
    caps.Add(U'A', U"5Q");
    caps.Add(U'B', U"V");
    shift.SetCapsLock(std::move(caps));
    return shift;
  }();
  return dic;
}

TEST(Generators, WordsInCapitalsTakeTheCapsLockTable) {
  using enum TypoKind;
  const Case cases[] = {
      {WrongKey, "AB", {"5B", "QB", "AV"}},
      {WrongKey, "Ab", {"%b", "Qb"}},  // a capital alone is typed with Shift
      {WrongKey, "A", {"%", "Q"}},
      {WrongKey, "A4", {"%4", "Q4"}},
      {WrongKey, "AB a", {"5B a", "QB a", "AV a", "AB q"}},
      {WrongKey,
       "Ab AB\tA",
       {"%b AB\tA", "Qb AB\tA", "Ab 5B\tA", "Ab QB\tA", "Ab AV\tA", "Ab AB\t%", "Ab AB\tQ"}},
      {WrongKey,
       "AB\u00A0Ab",
       {"5B\u00A0Ab", "QB\u00A0Ab", "AV\u00A0Ab", "AB\u00A0%b",
        "AB\u00A0Qb"}},  // no-break space parts words too
      {ExtraKey, "BA", {"BVA", "VBA", "BA5", "B5A", "BAQ", "BQA"}},
      {ExtraKey, "bA", {"bA%", "b%A", "bAQ", "bQA"}},
  };
  for (const Case& c : cases) {
    const Generator g{c.kind, &CapsDic()};
    EXPECT_EQ(Variants(g, c.line), c.variants) << "line '" << c.line << "'";
    StringSink sink;
    VariantWriter out(sink);
    g(c.line, out);
    out.Flush();
    EXPECT_EQ(g.Measure(c.line), (OutputSize{sink.count, sink.text.size()})) << c.line;
  }
}

TEST(Generators, KeyboardKindsNeedATable) {
  StringSink sink;
  VariantWriter out(sink);
  EXPECT_THROW((Generator{TypoKind::WrongKey})("a", out), std::invalid_argument);
  EXPECT_NO_THROW((Generator{TypoKind::MissingLetter})("a", out));
}

// A list that refuses output beyond a budget, as the window's box does.
class BudgetList : public MemoryLineList {
 public:
  using MemoryLineList::MemoryLineList;
  std::uint64_t budget = UINT64_MAX;
  std::vector<std::pair<OutputSize, bool>> prepared;
  void Prepare(const OutputSize& incoming, bool replacing) override {
    prepared.emplace_back(incoming, replacing);
    if (incoming.bytes > budget)
      throw std::runtime_error(OversizeMessage(incoming, incoming.bytes, "in the list"));
  }
};

TEST(RunGenerator, AppendsVariantsGroupedByInputLine) {
  const MemoryLineList input{"ab", "", "c"};
  BudgetList output("old");
  RunGenerator(Gen(TypoKind::MissingLetter), input, output, false);
  EXPECT_EQ(output.Text(), "old\nb\na\n\n");
  RunGenerator(Gen(TypoKind::MissingLetter), input, output, true);
  EXPECT_EQ(output.Text(), "b\na\n\n");
  EXPECT_EQ(output.prepared.back(), std::make_pair(OutputSize{3, 5}, true));

  RunGenerator(Gen(TypoKind::DoubledLetter), MemoryLineList(), output, true);
  EXPECT_EQ(output.Count(), 0u);  // an empty input still clears
}

TEST(RunGenerator, RefusedOutputLeavesBothListsUnchanged) {
  const MemoryLineList input{"kitap", "kalem"};
  BudgetList output("keep me");
  output.budget = 10;
  EXPECT_THROW(RunGenerator(Gen(TypoKind::ExtraKey), input, output, true), std::runtime_error);
  EXPECT_EQ(output.Text(), "keep me\n");
  EXPECT_EQ(input.Text(), "kitap\nkalem\n");
  EXPECT_THROW(ComboRun(Dic(), input, output), std::runtime_error);
  EXPECT_EQ(output.Text(), "keep me\n");
}

TEST(ComboRun, ConcatenatesTheFiveStagesWithAPauseBetweenEach) {
  const MemoryLineList input{"ab"};
  BudgetList output("old");
  std::vector<std::size_t> countsAtPause;
  ComboRun(Dic(), input, output, [&] { countsAtPause.push_back(output.Count()); });
  const Lines expected = {"b",   "a",   "ba",  "qb",  "wb",  "sb",  "zb",  "av",  "an",  "ag",
                          "ah",  "aab", "abb", "aqb", "qab", "awb", "wab", "asb", "sab", "azb",
                          "zab", "abv", "avb", "abn", "anb", "abg", "agb", "abh", "ahb"};
  EXPECT_EQ(output.Lines(), expected);
  EXPECT_EQ(countsAtPause, (std::vector<std::size_t>{2, 3, 11, 13}));
  // The whole result is checked once up front, then each stage.
  ASSERT_EQ(output.prepared.size(), 6u);
  EXPECT_EQ(output.prepared[0], std::make_pair(OutputSize{29, 4 + 3 + 24 + 8 + 64}, true));

  ComboRun(Dic(), input, output);  // a second run replaces the first
  EXPECT_EQ(output.Lines(), expected);
  ComboRun(Dic(), MemoryLineList(), output);
  EXPECT_EQ(output.Count(), 0u);
}

TEST(ComboRun, EmitsThreeNMinusOnePlusThreeKLines) {
  const MemoryLineList input{"kitap", "Ağaç ışık", "😀"};
  MemoryLineList output;
  ComboRun(Dic(), input, output);
  // kitap: n 5, K 6+6+5+4+5 = 26; "Ağaç ışık": n 9, K 5+4+5+6+6+6+6 = 38; 😀: n 1, K 0.
  EXPECT_EQ(output.Count(), (3 * 5 - 1 + 3 * 26) + (3 * 9 - 1 + 3 * 38) + (3 * 1 - 1));
}

}  // namespace
}  // namespace typo
