// The rank stage on a word and a model small enough to work out by hand: the first of each
// distinct variant stays (with its own score, even where a later twin would score higher), the
// word itself goes, ties keep the window's order, --top and --min-score cut where they should.
#include "cli/rank_variants.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "cli/kinds.h"
#include "run_typogen.h"
#include "typo/annotated_variants.h"
#include "typo/error_model.h"
#include "typo/generators.h"
#include "typo/keyboards.h"
#include "typo/worker_threads.h"

namespace {

using typo::TypoKind;

// Bias 0: a variant's logit is its kind's weight, plus its place's where the table has one.
// doubled 1 (+0.5 at the first letter), missing 1 (+5 at the last), swapped 2.
const typo::ErrorModel& Model() {
  static const typo::ErrorModel model(
      "bias\t\t\t\t0\n"
      "kind\tdoubled\t\t\t1\n"
      "kind\tmissing\t\t\t1\n"
      "kind\tswapped\t\t\t2\n"
      "kind.place\tdoubled\tfirst\t\t0.5\n"
      "kind.place\tmissing\tlast\t\t5\n");
  return model;
}

struct Out {
  std::string variant;
  TypoKind kind;
  std::size_t position;
  std::uint32_t score;
  friend bool operator==(const Out&, const Out&) = default;
};

std::ostream& operator<<(std::ostream& os, const Out& o) {
  return os << o.variant << "/" << typogen::KindName(o.kind) << "/" << o.position << "/"
            << o.score;
}

struct Collect : typo::AnnotatedSink {
  void BeginWord(std::string_view word, typo::KindStep kind) override {
    begun.push_back(std::string(word) + ":" + std::string(typogen::KindName(kind)));
  }
  void Put(const typo::AnnotatedVariant& v) override {
    out.push_back({v.Variant(), v.kind, v.position, v.score});
  }
  std::vector<std::string> begun;
  std::vector<Out> out;
};

std::uint32_t Millionths(double logit) {
  return static_cast<std::uint32_t>(std::lround(1e6 / (1 + std::exp(-logit))));
}

// "abb" by doubled, missing, swapped, as Variants::RecordsByWord hands a word over. Its records
// in the window's order: doubled aabb (1.5), abbb (1), abbb again; missing bb (1), ab (1), ab
// again (6, at the last letter); swapped bab (2), abb (the word itself).
std::vector<Out> Rank(const typogen::Ranking& ranking, bool cut = true,
                      std::vector<std::string>* begun = nullptr) {
  Collect collect;
  typogen::RankVariants rank(ranking, cut, collect, Model());
  for (int twice = 0; twice < 2; ++twice) {  // the second word finds nothing of the first
    for (const TypoKind kind :
         {TypoKind::DoubledLetter, TypoKind::MissingLetter, TypoKind::SwappedLetter})
      typo::GenerateAnnotated(typo::Generator{kind}, "abb", rank);
    rank.EndWord();
    if (twice == 0) {
      if (begun) *begun = collect.begun;
      const std::vector<Out> first = collect.out;
      collect.out.clear();
      rank.BeginWord("x", {TypoKind::MissingLetter});  // a word without a variant
      rank.EndWord();
      EXPECT_TRUE(collect.out.empty());
      collect.out = first;
    }
  }
  const std::size_t half = collect.out.size() / 2;
  EXPECT_EQ(std::vector<Out>(collect.out.begin(), collect.out.begin() + half),
            std::vector<Out>(collect.out.begin() + half, collect.out.end()));
  collect.out.resize(half);
  return collect.out;
}

const Out kAabb{"aabb", TypoKind::DoubledLetter, 1, Millionths(1.5)};
const Out kAbbb{"abbb", TypoKind::DoubledLetter, 2, Millionths(1)};
const Out kBb{"bb", TypoKind::MissingLetter, 1, Millionths(1)};
const Out kAb{"ab", TypoKind::MissingLetter, 2, Millionths(1)};
const Out kBab{"bab", TypoKind::SwappedLetter, 1, Millionths(2)};

TEST(RankVariants, OrdersAWordsDistinctVariantsMostLikelyFirstTiesInTheWindowsOrder) {
  std::vector<std::string> begun;
  EXPECT_EQ(Rank({0, 0, true}, true, &begun), (std::vector<Out>{kBab, kAabb, kAbbb, kBb, kAb}));
  // The next stage is told of the word and kind again wherever the kind changes.
  EXPECT_EQ(begun, (std::vector<std::string>{"abb:swapped", "abb:doubled", "abb:missing"}));
  EXPECT_EQ(Rank({0, 0, false}), (std::vector<Out>{kAabb, kAbbb, kBb, kAb, kBab}));
}

TEST(RankVariants, TopAndMinScoreCut) {
  struct Case {
    typogen::Ranking ranking;
    bool cut;
    std::vector<Out> expected;
  };
  const double p1 = 1 / (1 + std::exp(-1.0));  // a score of logit 1, exactly
  const Case cases[] = {
      {{2, 0, true}, true, {kBab, kAabb}},
      {{3, 0, true}, true, {kBab, kAabb, kAbbb}},
      {{9, 0, true}, true, {kBab, kAabb, kAbbb, kBb, kAb}},
      // A later stage cuts: every record is handed on, in order.
      {{2, 0, true}, false, {kBab, kAabb, kAbbb, kBb, kAb}},
      // At least as likely as logit 1 keeps logit 1; a hair more does not.
      {{0, p1, false}, true, {kAabb, kAbbb, kBb, kAb, kBab}},
      {{0, std::nextafter(p1, 1.0), false}, true, {kAabb, kBab}},
      {{0, std::nextafter(p1, 1.0), true}, true, {kBab, kAabb}},
      {{1, 0.5, true}, true, {kBab}},
      {{0, 1, true}, true, {}},
      // --top with --order=window is refused by the parser; the stage takes --top as likely.
      {{2, 0, false}, true, {kBab, kAabb}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.ranking.top << " " << c.ranking.minScore << " "
                                    << c.ranking.likely << " " << c.cut);
    EXPECT_EQ(Rank(c.ranking, c.cut), c.expected);
  }
}

// A word whose records would take more than the stage may hold is refused, naming its length,
// before anything of it is handed on.
TEST(RankVariants, RefusesAWordWhoseRecordsWouldTakeTooMuch) {
  Collect collect;
  typogen::RankVariants rank({3, 0, true}, true, collect, Model(), 4096);
  const std::string longer(200, 'a');
  try {
    typo::GenerateAnnotated(typo::Generator{TypoKind::MissingLetter}, longer, rank);
    ADD_FAILURE() << "ranked 200 variants of 199 bytes in 4096 bytes";
  } catch (const typogen::WordTooLongToRank& e) {
    EXPECT_EQ(e.bytes, 200u);
  }
  EXPECT_TRUE(collect.out.empty());
}

// The words are ranked in parts on as many threads as there are: the same output on one as on
// several, each part and its records in order, twins and the word itself told apart within each
// word, in every way a run may cut them.
TEST(RankWords, GiveTheSameOnOneThreadAsOnSeveral) {
  std::string words;
  for (char a = 'a'; a <= 'z'; ++a)
    for (char b = 'a'; b <= 'z'; ++b)
      for (const char* tail : {"kap", "ıtar", "kka", "ğe"}) words += std::string{a, b} + tail + "\n";
  struct Run {
    Args args;
    std::string input;
  };
  std::vector<Run> runs = {
      {{"combo", "--top", "3"}, words},
      {{"combo", "--order=likely", "-f", "csv"}, words},
      {{"missing,doubled", "--min-score=0.01", "-f", "jsonl"}, words},
      {{"combo", "--top=2", "-u"}, words},
  };
  // An XKB board's capitals give more records to a word; a build without XKB has only the
  // builtin table.
  if (typo::XkbKeyboardsAvailable()) runs.push_back({{"combo", "--top=100", "-k", "tr"}, words});
  for (const Run& run : runs) {
    SCOPED_TRACE(testing::PrintToString(run.args));
    Result expected;
    for (const std::size_t threads : {1, 2, 3, 8}) {
      const typo::WorkerThreads previous = typo::SetWorkerThreads({threads, {}});
      const Result r = RunTypogen(run.args, run.input);
      typo::SetWorkerThreads(previous);
      if (threads == 1) {
        expected = r;
        EXPECT_EQ(r.rc, 0) << r.err;
        EXPECT_FALSE(r.out.empty());
        continue;
      }
      EXPECT_EQ(r.rc, expected.rc) << threads;
      EXPECT_TRUE(r.out == expected.out) << threads;  // not EXPECT_EQ: its diff is long
      EXPECT_EQ(r.err, expected.err) << threads;
    }
  }
}

TEST(WordCut, KeepsEachWordsFirstN) {
  Collect collect;
  typogen::WordCut cut(2, collect);
  const std::string text = "ab\nab\n";  // two lines of the same text are two words
  const std::string_view first(text.data(), 2), second(text.data() + 3, 2);
  for (const std::string_view word : {first, second})
    for (const TypoKind kind : {TypoKind::MissingLetter, TypoKind::DoubledLetter})
      typo::GenerateAnnotated(typo::Generator{kind}, word, cut);
  const auto kNo = typo::AnnotatedVariant::kNoScore;
  EXPECT_EQ(collect.out, (std::vector<Out>{{"b", TypoKind::MissingLetter, 1, kNo},
                                           {"a", TypoKind::MissingLetter, 2, kNo},
                                           {"b", TypoKind::MissingLetter, 1, kNo},
                                           {"a", TypoKind::MissingLetter, 2, kNo}}));
  EXPECT_EQ(collect.begun, (std::vector<std::string>{"ab:missing", "ab:missing"}));
}

TEST(RankedSize, IsAtMostNLinesAWordOfTheMeanSize) {
  const typo::OutputSize all{1000, 10000};
  EXPECT_EQ(typogen::RankedSize(all, 10, {0, 0.5, true}), all);
  EXPECT_EQ(typogen::RankedSize(all, 10, {10, 0, true}), (typo::OutputSize{100, 1000}));
  EXPECT_EQ(typogen::RankedSize(all, 10, {200, 0, true}), all);
  EXPECT_EQ(typogen::RankedSize(all, 10, {~std::size_t{0}, 0, true}), all);
  EXPECT_EQ(typogen::RankedSize({}, 10, {10, 0, true}), typo::OutputSize{});
}

}  // namespace
