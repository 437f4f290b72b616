// The two-step kinds A+B: A (ascii at once, or dotless) on each variant of B, with B's position
// and key and A's step; and the steps of ascii-part's records.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "typo/annotated_variants.h"
#include "typo/error_model.h"
#include "typo/generators.h"

namespace typo {
namespace {

const NeighbourTable& Dic() {
  static const NeighbourTable dic = MakeTurkishQ();
  return dic;
}

const AsciiFolding& Folding() {
  static const AsciiFolding folding;
  return folding;
}

Generator Gen(KindStep k) {
  return {k.kind, &Dic(), &Folding(), k.then};
}

// A record as it is handed on, with the kind the sink was told of before it.
struct Record {
  std::string variant;
  std::size_t position;
  std::string key;
  ModelStep step;
  bool part;
  std::size_t marks;
  friend bool operator==(const Record&, const Record&) = default;
};

struct Collect : AnnotatedSink {
  std::vector<Record> records;
  std::vector<KindStep> begun;
  std::vector<bool> keyAfter;
  std::vector<KindStep> kindOf;
  void BeginWord(std::string_view, KindStep kind) override { begun.push_back(kind); }
  void Put(const AnnotatedVariant& v) override {
    records.push_back(
        {v.Variant(), v.position, std::string(v.key), v.step.step, v.step.part, v.step.marks});
    keyAfter.push_back(v.keyAfter);
    kindOf.push_back(KindOf(v));
  }
};

Collect RecordsOf(KindStep k, std::string_view word) {
  Collect c;
  GenerateAnnotated(Gen(k), word, c);
  return c;
}

constexpr ModelStep kAscii = ModelStep::Ascii, kDotless = ModelStep::Dotless,
                    kBoth = ModelStep::DotlessAscii;

struct Case {
  KindStep kind;
  std::string word;
  std::vector<Record> records;
};

TEST(TwoStepKinds, ApplyTheStepToEachVariantOfTheKind) {
  using enum TypoKind;
  const Case cases[] = {
      // After a slip every marked letter loses its marks at once; the count is the slip's.
      {{MissingLetter, TypoStep::Ascii},
       "çiçek",
       {{"icek", 1, "", kAscii, false, 1},
        {"ccek", 2, "", kAscii, false, 2},
        {"ciek", 3, "", kAscii, false, 1},
        {"cick", 4, "", kAscii, false, 2},
        {"cice", 5, "", kAscii, false, 2}}},
      // Variants without a marked letter give none: ç's neighbours ö . l ş .
      {{WrongKey, TypoStep::Ascii},
       "ç",
       {{"o", 1, "ö", kAscii, false, 1}, {"s", 1, "ş", kAscii, false, 1}}},
      {{MissingLetter, TypoStep::Ascii}, "kitap", {}},
      {{MissingLetter, TypoStep::Dotless},
       "kitap",
       {{"ıtap", 1, "", kDotless, false, 0},
        {"kıap", 3, "", kDotless, false, 0},
        {"kıtp", 4, "", kDotless, false, 0},
        {"kıta", 5, "", kDotless, false, 0}}},
      // Capitals: İ as I; outside the BMP one character.
      {{SwappedLetter, TypoStep::Dotless},
       "İs😀",
       {{"sI😀", 1, "", kDotless, false, 0}, {"I😀s", 2, "", kDotless, false, 0}}},
      // After ascii, the ascii record's position, part and marks stay.
      {{Ascii, TypoStep::Dotless},
       "çiçek",
       {{"cıçek", 1, "", kBoth, true, 2},
        {"çıcek", 3, "", kBoth, true, 2},
        {"cıcek", 0, "", kBoth, false, 2}}},
      // İ written I leaves no i to write ı for.
      {{Ascii, TypoStep::Dotless}, "İstanbul", {}},
      // ı written i has its dot back, which dotless takes away again.
      {{Ascii, TypoStep::Dotless},
       "ılık",
       {{"ılık", 1, "", kBoth, true, 2},
        {"ılık", 3, "", kBoth, true, 2},
        {"ılık", 0, "", kBoth, false, 2}}},
      {{AsciiPart, TypoStep::Dotless},
       "çiğö",
       {{"cıgö", 0, "", kBoth, true, 3},
        {"cığo", 0, "", kBoth, true, 3},
        {"çıgo", 0, "", kBoth, true, 3}}},
      // A decomposed letter is one letter; a slip may fall on its mark, as it is a character.
      {{DoubledLetter, TypoStep::Ascii},
       "c\u0327i",
       {{"cci", 1, "", kAscii, false, 1},
        {"ci", 2, "", kAscii, false, 1},
        {"cii", 3, "", kAscii, false, 1}}},
  };
  for (const Case& c : cases) {
    const Collect got = RecordsOf(c.kind, c.word);
    EXPECT_EQ(got.records, c.records) << static_cast<int>(c.kind.kind) << " of " << c.word;
    EXPECT_EQ(got.begun, std::vector<KindStep>{c.kind}) << c.word;
    for (const KindStep& k : got.kindOf) EXPECT_EQ(k, c.kind) << c.word;
  }
}

// A two-step record is the step's variant of the slip's record, in the slip's order.
TEST(TwoStepKinds, FollowTheKindsRecordsInOrder) {
  for (const std::string word : {"kitap", "çiçekçi", "İĞNE iğne", "Iğdır", "şü😀ıi"}) {
    for (const TypoKind kind : kComboOrder) {
      const Collect slips = RecordsOf({kind}, word);
      std::vector<std::string> dotless, ascii;
      for (const Record& r : slips.records) {
        // ascii's last variant has every letter without its marks.
        const std::vector<std::string> a = Variants(Gen({TypoKind::Ascii}), r.variant);
        const std::vector<std::string> d = Variants(Gen({TypoKind::Dotless}), r.variant);
        if (!a.empty()) ascii.push_back(a.back());
        if (!d.empty()) dotless.push_back(d[0]);
      }
      std::vector<std::string> gotDotless, gotAscii;
      for (const Record& r : RecordsOf({kind, TypoStep::Dotless}, word).records)
        gotDotless.push_back(r.variant);
      for (const Record& r : RecordsOf({kind, TypoStep::Ascii}, word).records)
        gotAscii.push_back(r.variant);
      EXPECT_EQ(gotDotless, dotless) << static_cast<int>(kind) << " of " << word;
      EXPECT_EQ(gotAscii, ascii) << static_cast<int>(kind) << " of " << word;
    }
  }
}

// An extra key's side is the slip's: the record says it, and the model scores by it.
TEST(TwoStepKinds, SayWhereAnExtraKeyCame) {
  const Collect slips = RecordsOf({TypoKind::ExtraKey}, "ki");
  const Collect steps = RecordsOf({TypoKind::ExtraKey, TypoStep::Dotless}, "ki");
  ASSERT_EQ(steps.records.size(), slips.records.size());
  const ErrorModel& model = ErrorModel::Builtin();
  ErrorModel::Word w;
  model.Prepare("ki", w);
  for (std::size_t i = 0; i < steps.records.size(); ++i) {
    // The walk strikes each neighbour after the letter, then before it.
    EXPECT_EQ(steps.keyAfter[i], i % 2 == 0) << steps.records[i].variant;
    const Record& r = steps.records[i];
    const std::string slip = slips.records[i].variant;
    const SlipOrigin origin{TypoKind::ExtraKey, r.position, r.key, slip};
    AnnotatedVariant v{"ki",        TypoKind::ExtraKey, r.position,       r.key,
                       {r.variant}, {kDotless},         steps.keyAfter[i]};
    EXPECT_DOUBLE_EQ(model.Logit(w, v), model.Logit(w, &origin, {kDotless})) << r.variant;
  }
}

TEST(TwoStepKinds, OnlyThoseTheModelScoresRun) {
  const std::vector<KindStep> bad = {{TypoKind::Ascii, TypoStep::Ascii},
                                     {TypoKind::AsciiPart, TypoStep::Ascii},
                                     {TypoKind::Dotless, TypoStep::Ascii},
                                     {TypoKind::Dotless, TypoStep::Dotless}};
  for (const KindStep& k : bad) {
    EXPECT_FALSE(IsRunnable(k));
    EXPECT_THROW(Variants(Gen(k), "çiçek"), std::invalid_argument);
    EXPECT_THROW(Gen(k).Measure("çiçek"), std::invalid_argument);
  }
  for (const KindStep& k : {KindStep{TypoKind::Ascii, TypoStep::Dotless},
                            KindStep{TypoKind::AsciiPart, TypoStep::Dotless},
                            KindStep{TypoKind::WrongKey, TypoStep::Ascii}})
    EXPECT_TRUE(IsRunnable(k));
  // ascii after a slip needs the rules.
  EXPECT_THROW(Variants(Generator{TypoKind::MissingLetter, nullptr, nullptr, TypoStep::Ascii}, "ç"),
               std::invalid_argument);
}

// ascii-part's records have the ascii step in part, with the word's count of marked letters.
TEST(AsciiPartRecords, CarryAPartOfTheMarks) {
  const Collect c = RecordsOf({TypoKind::AsciiPart}, "çöğü");
  ASSERT_EQ(c.records.size(), 10u);
  for (const Record& r : c.records) {
    EXPECT_EQ(r.step, kAscii);
    EXPECT_TRUE(r.part);
    EXPECT_EQ(r.marks, 4u);
  }
  EXPECT_EQ(c.begun, std::vector<KindStep>{{TypoKind::AsciiPart}});
}

}  // namespace
}  // namespace typo
