// Micro-benchmarks of the generators (ns per variant) and of duplicate removal (ns per line),
// over real Turkish words: typo_bench --words=FILE [benchmark flags].
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "typo/annotated_variants.h"
#include "typo/ascii_folding.h"
#include "typo/dedupe.h"
#include "typo/error_model.h"
#include "typo/generators.h"
#include "typo/keyboards.h"
#include "typo/line_breaks.h"

namespace {

std::string& Words() {
  static std::string words;
  return words;
}

// Counts and forgets: only the generators are measured.
class NullSink : public typo::BlockSink {
 public:
  void Write(std::string_view block, std::uint64_t lines) override {
    benchmark::DoNotOptimize(block.data());
    count += lines;
  }
  std::uint64_t count = 0;
};

const typo::NeighbourTable& Dic() {
  static const typo::NeighbourTable dic = typo::MakeTurkishQ();
  return dic;
}

void SetPerVariant(benchmark::State& state, std::uint64_t variants, std::uint64_t bytes) {
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * variants));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  // Inverted rate: seconds per variant, shown with its SI prefix (ns).
  state.counters["per_variant"] = benchmark::Counter(
      static_cast<double>(variants),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The Turkish Q board read from XKB (-k tr), built once.
const typo::NeighbourTable& TrBoard() {
  static const typo::NeighbourTable board = typo::MakeKeyboard("tr");
  return board;
}

const typo::AsciiFolding& Folding() {
  static const typo::AsciiFolding folding;
  return folding;
}

void BM_Generate(benchmark::State& state, typo::TypoKind kind, const typo::NeighbourTable* dic) {
  const typo::Generator g{kind, dic, &Folding()};
  const typo::OutputSize size = g.MeasureText(Words());
  for (auto _ : state) {
    NullSink sink;
    typo::VariantWriter out(sink);
    g.Generate(Words(), out);
    out.Flush();
    benchmark::DoNotOptimize(sink.count);
  }
  SetPerVariant(state, size.lines, size.bytes);
}

// Reading a layout from the XKB data and working out its neighbours: once per typogen run.
void BM_MakeKeyboard(benchmark::State& state, const char* name) {
  for (auto _ : state) benchmark::DoNotOptimize(typo::MakeKeyboard(name).Count());
  state.counters["per_build"] = benchmark::Counter(
      1, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_Measure(benchmark::State& state, typo::TypoKind kind) {
  const typo::Generator g{kind, &Dic(), &Folding()};
  const typo::OutputSize size = g.MeasureText(Words());
  for (auto _ : state) benchmark::DoNotOptimize(g.MeasureText(Words()));
  SetPerVariant(state, size.lines, size.bytes);
}

// The annotated variants of every combo kind over the words, each scored by the error model
// (Score, or Logit: what ranking compares) or not (None): the difference of the runs is what
// ranking adds per variant. Word by word, every kind of a word in turn, as ranking a word's
// variants takes them; the word is prepared on each BeginWord, which costs a compare after the
// first kind.
enum class Scoring { None, Score, Logit };

void BM_Annotated(benchmark::State& state, Scoring score) {
  struct Sink : typo::AnnotatedSink {
    const typo::ErrorModel& model = typo::ErrorModel::Builtin();
    typo::ErrorModel::Word word;
    Scoring score = Scoring::None;
    double sum = 0;
    std::uint64_t count = 0;
    void BeginWord(std::string_view w, typo::KindStep) override {
      if (score != Scoring::None) model.Prepare(w, word);
    }
    void Put(const typo::AnnotatedVariant& v) override {
      sum += score == Scoring::Score   ? model.Score(word, v)
             : score == Scoring::Logit ? model.Logit(word, v)
                                       : static_cast<double>(v.position);
      ++count;
    }
  } sink;
  sink.score = score;
  std::uint64_t variants = 0;
  for (auto _ : state) {
    sink.count = 0;
    typo::ForEachLine(Words(), [&](std::string_view word) {
      for (typo::TypoKind kind : typo::kComboOrder)
        typo::GenerateAnnotated(typo::Generator{kind, &Dic()}, word, sink);
    });
    benchmark::DoNotOptimize(sink.sum);
    variants = sink.count;
  }
  SetPerVariant(state, variants, 0);
}

// The combined output of the first `words` words, as `typogen combo` writes it.
std::string ComboText(std::size_t words) {
  std::string input;
  std::istringstream in(Words());
  std::string line;
  for (std::size_t i = 0; i < words && std::getline(in, line); ++i) input += line + '\n';
  typo::StringSink sink;
  typo::VariantWriter out(sink);
  for (typo::TypoKind kind : typo::kComboOrder) typo::Generator{kind, &Dic()}.Generate(input, out);
  out.Flush();
  return sink.text;
}

void BM_RemoveDuplicates(benchmark::State& state) {
  const std::string text = ComboText(static_cast<std::size_t>(state.range(0)));
  const typo::LineCollator collator("tr_TR");
  std::uint64_t lines = 0;
  for (char c : text) lines += c == '\n';
  for (auto _ : state) benchmark::DoNotOptimize(typo::RemoveDuplicatesText(text, collator));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * lines));
  state.counters["per_line"] =
      benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}

void BM_SortKey(benchmark::State& state) {
  const typo::LineCollator collator("tr_TR");
  std::uint64_t lines = 0;
  std::string key;
  for (auto _ : state) {
    typo::ForEachLine(Words(), [&](std::string_view w) {
      key.clear();
      collator.AppendSortKey(w, key);
      ++lines;
    });
    benchmark::DoNotOptimize(key.data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(lines));
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const char* path = nullptr;
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--words=", 8) == 0) path = argv[i] + 8;
  if (!path) {
    std::cerr << "usage: typo_bench --words=FILE [benchmark flags]\n";
    return 2;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::cerr << "typo_bench: cannot read " << path << "\n";
    return 66;
  }
  std::ostringstream all;
  all << in.rdbuf();
  Words() = all.str();

  using enum typo::TypoKind;
  const std::pair<const char*, typo::TypoKind> kinds[] = {{"Missing", MissingLetter},
                                                          {"Swapped", SwappedLetter},
                                                          {"WrongKey", WrongKey},
                                                          {"Doubled", DoubledLetter},
                                                          {"ExtraKey", ExtraKey}};
  for (const auto& [name, kind] : kinds) {
    benchmark::RegisterBenchmark((std::string("Generate/") + name).c_str(), BM_Generate, kind,
                                 &Dic());
    benchmark::RegisterBenchmark((std::string("Measure/") + name).c_str(), BM_Measure, kind);
  }
  benchmark::RegisterBenchmark("Generate/Ascii", BM_Generate, Ascii, nullptr);
  benchmark::RegisterBenchmark("Measure/Ascii", BM_Measure, Ascii);
  if (typo::XkbKeyboardsAvailable()) {
    // The board has capitals too: more variants, each to cost what the builtin table's cost.
    benchmark::RegisterBenchmark("Generate/WrongKey/tr", BM_Generate, WrongKey, &TrBoard());
    benchmark::RegisterBenchmark("Generate/ExtraKey/tr", BM_Generate, ExtraKey, &TrBoard());
    benchmark::RegisterBenchmark("MakeKeyboard/tr", BM_MakeKeyboard, "tr")
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::RegisterBenchmark("Annotated/Combo", BM_Annotated, Scoring::None);
  benchmark::RegisterBenchmark("Annotated/Combo/Score", BM_Annotated, Scoring::Score);
  benchmark::RegisterBenchmark("Annotated/Combo/Logit", BM_Annotated, Scoring::Logit);
  benchmark::RegisterBenchmark("SortKey", BM_SortKey);
  benchmark::RegisterBenchmark("RemoveDuplicates", BM_RemoveDuplicates)
      ->Arg(2000)
      ->Unit(benchmark::kMillisecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
