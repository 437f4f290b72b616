#include "typo/generators.h"

#include "typo/utf8.h"
#include "typo/variant_walks.h"

namespace typo {

namespace {

// The plain generators keep only the pieces of each variant.
struct Plain {
  VariantWriter& out;
  template <class... Pieces>
  void operator()(std::size_t /*position*/, std::string_view /*key*/, Pieces... pieces) const {
    out.Line(pieces...);
  }
};

}  // namespace

void MissingLetterTypos(std::string_view s, VariantWriter& out) {
  walk::MissingLetter(s, Plain{out});
}

void SwappedLetterTypos(std::string_view s, VariantWriter& out) {
  walk::SwappedLetter(s, Plain{out});
}

void DoubledLetterTypos(std::string_view s, VariantWriter& out) {
  walk::DoubledLetter(s, Plain{out});
}

void WrongKeyTypos(std::string_view s, const NeighbourTable& dic, VariantWriter& out) {
  walk::WrongKey(s, dic, Plain{out});
}

void ExtraKeyTypos(std::string_view s, const NeighbourTable& dic, VariantWriter& out) {
  walk::ExtraKey(s, dic, Plain{out});
}

void AsciiTypos(std::string_view s, const AsciiFolding& folding, VariantWriter& out) {
  walk::Ascii(s, folding, Plain{out});
}

void DotlessTypos(std::string_view s, VariantWriter& out) {
  walk::Dotless(s, Plain{out});
}

void Generator::operator()(std::string_view line, VariantWriter& out) const {
  walk::Walk(*this, line, Plain{out});
}

OutputSize Generator::Measure(std::string_view s) const {
  const std::uint64_t b = s.size();
  switch (kind) {
    case TypoKind::MissingLetter: {
      const std::uint64_t n = CharCount(s);
      return {n, n * b - b + n};  // each character is left out once
    }
    case TypoKind::SwappedLetter: {
      const std::uint64_t n = CharCount(s);
      return n < 2 ? OutputSize{} : OutputSize{n - 1, (n - 1) * (b + 1)};
    }
    case TypoKind::DoubledLetter: {
      const std::uint64_t n = CharCount(s);
      return {n, n * (b + 1) + b};  // each character is written twice once
    }
    case TypoKind::WrongKey:
    case TypoKind::ExtraKey: {
      OutputSize size;
      walk::ForEachKeyedChar(
          s, walk::Table(*this),
          [&](std::size_t, std::size_t, std::size_t len, const auto& e)
              __attribute__((always_inline)) {
                const std::uint64_t k = e.neighbours.size();
                if (kind == TypoKind::WrongKey)
                  size += {k, k * (b - len + 1) + e.neighbourBytes};
                else
                  size += {2 * k, 2 * (k * (b + 1) + e.neighbourBytes)};
              });
      return size;
    }
    case TypoKind::Ascii: {
      // walk::Ascii's variants, counted without being put together.
      thread_local AsciiChanges changes;
      walk::Folding(*this).Changes(s, changes);
      OutputSize size;
      std::uint64_t all = b;
      for (const AsciiChange& c : changes.list) {
        size += {1, b - c.length + c.replacement.size() + 1};
        all = all + c.replacement.size() - c.length;
      }
      if (changes.list.size() >= 2) size += {1, all + 1};
      return size;
    }
    case TypoKind::Dotless: {
      // Each i (one byte) becomes ı (two), each İ (two) becomes I (one).
      std::uint64_t i = 0, dotted = 0;
      for (std::size_t j = 0; j < s.size(); ++j) {
        if (s[j] == 'i') ++i;
        if (s.substr(j, 2) == walk::kCapitalDottedI) ++dotted;
      }
      return i + dotted == 0 ? OutputSize{} : OutputSize{1, b + i - dotted + 1};
    }
  }
  return {};
}

OutputSize Generator::MeasureText(std::string_view text) const {
  OutputSize size;
  ForEachLine(text, [&](std::string_view line) { size += Measure(line); });
  return size;
}

void Generator::Generate(std::string_view text, VariantWriter& out) const {
  ForEachLine(text, [&](std::string_view line) { (*this)(line, out); });
}

std::vector<std::string> Variants(const Generator& g, std::string_view line) {
  StringSink sink;
  VariantWriter out(sink);
  g(line, out);
  out.Flush();
  std::vector<std::string> variants;
  ForEachLine(sink.text, [&](std::string_view v) { variants.emplace_back(v); });
  return variants;
}

namespace {

// Hands each block of variants to a LineList.
class LineListSink : public BlockSink {
 public:
  explicit LineListSink(LineList& list) : list_(list) {}
  void Write(std::string_view block, std::uint64_t lines) override { list_.AddBlock(block, lines); }

 private:
  LineList& list_;
};

}  // namespace

void RunGenerator(const Generator& g, const LineList& input, LineList& output, bool clearFirst) {
  const std::string text = input.Text();  // the input lines are taken once, at the start
  output.Prepare(g.MeasureText(text), clearFirst);
  if (clearFirst) output.Clear();
  UpdateBatch batch(output);
  LineListSink sink(output);
  VariantWriter out(sink);
  g.Generate(text, out);
  out.Flush();
}

void ComboRun(const NeighbourTable& dic, const LineList& input, LineList& output,
              const std::function<void()>& pause) {
  OutputSize total;
  {
    const std::string text = input.Text();
    for (TypoKind kind : kComboOrder) total += Generator{kind, &dic}.MeasureText(text);
  }
  output.Prepare(total, true);
  output.Clear();
  bool first = true;
  for (TypoKind kind : kComboOrder) {
    if (!first && pause) pause();
    first = false;
    RunGenerator(Generator{kind, &dic}, input, output, false);
  }
}

}  // namespace typo
