// The five generators, the run frame and the combined run, on any text: the number of variants
// (n, n - 1, K, n and 2K for a line of n characters whose keys have K neighbours in all), each
// variant exactly one edit of its kind and well-formed UTF-8 (a character outside the BMP is never
// cut), sizes measured in advance equal to what is written, and a combined run equal to the five
// stages one after the other. The ascii kind too: any bytes, with sizes measured exactly, a text
// written as its lines one by one, and well-formed variants from well-formed text; and ascii-part,
// dotless and the two-step kinds, measured exactly, their lines their records' variants.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_utf8.h"
#include "typo/annotated_variants.h"
#include "typo/generators.h"
#include "typo/line_breaks.h"

namespace {

using typo::TypoKind;

const typo::NeighbourTable& Dic() {
  static const typo::NeighbourTable dic = typo::MakeTurkishQ();
  return dic;
}

const typo::AsciiFolding& Folding() {
  static const typo::AsciiFolding folding;
  return folding;
}

typo::Generator Gen(TypoKind kind, typo::TypoStep then = typo::TypoStep::None) {
  return typo::Generator{kind, &Dic(), &Folding(), then};
}

// The variants of one line, worked out on code points.
std::vector<std::u32string> Expected(TypoKind kind, const std::u32string& s) {
  std::vector<std::u32string> v;
  for (std::size_t p = 0; p < s.size(); ++p) {
    const bool keyed = Dic().ContainsKey(s[p]);
    switch (kind) {
      case TypoKind::MissingLetter:
        v.push_back(s.substr(0, p) + s.substr(p + 1));
        break;
      case TypoKind::SwappedLetter:
        if (p + 1 < s.size()) {
          std::u32string t = s;
          std::swap(t[p], t[p + 1]);
          v.push_back(t);
        }
        break;
      case TypoKind::DoubledLetter:
        v.push_back(s.substr(0, p + 1) + s.substr(p));
        break;
      case TypoKind::WrongKey:
        if (keyed)
          for (const char32_t m : Dic().Items(s[p]))
            v.push_back(s.substr(0, p) + m + s.substr(p + 1));
        break;
      case TypoKind::ExtraKey:
        if (keyed)
          for (const char32_t m : Dic().Items(s[p])) {
            v.push_back(s.substr(0, p + 1) + m + s.substr(p + 1));
            v.push_back(s.substr(0, p) + m + s.substr(p));
          }
        break;
      case TypoKind::Ascii:  // not a combo stage: never asked for here
      case TypoKind::Dotless:
      case TypoKind::AsciiPart:
      case TypoKind::DotlessPart:
      case TypoKind::OtherKey:
      case TypoKind::OtherExtra:
        break;
    }
  }
  return v;
}

// How many variants a line of n characters gives, by kind.
std::size_t ExpectedCount(TypoKind kind, const std::u32string& s) {
  const std::size_t n = s.size();
  std::size_t k = 0;
  for (const char32_t c : s)
    if (Dic().ContainsKey(c)) k += Dic().Items(c).size();
  switch (kind) {
    case TypoKind::MissingLetter:
    case TypoKind::DoubledLetter:
      return n;
    case TypoKind::SwappedLetter:
      return n == 0 ? 0 : n - 1;
    case TypoKind::WrongKey:
      return k;
    case TypoKind::ExtraKey:
      return 2 * k;
    case TypoKind::Ascii:
    case TypoKind::Dotless:
    case TypoKind::AsciiPart:
    case TypoKind::DotlessPart:
    case TypoKind::OtherKey:
    case TypoKind::OtherExtra:
      break;
  }
  return 0;
}

// A list that records what each run announced before appending.
class RecordingList : public typo::MemoryLineList {
 public:
  using MemoryLineList::MemoryLineList;
  std::vector<typo::OutputSize> prepared;
  void Prepare(const typo::OutputSize& incoming, bool) override { prepared.push_back(incoming); }
};

// The variants of one line. Small blocks: flushing mid-line and variants larger than a block.
std::vector<std::string> Variants(TypoKind kind, std::string_view line) {
  typo::StringSink sink;
  typo::VariantWriter out(sink, 64);
  Gen(kind)(line, out);
  out.Flush();
  std::vector<std::string> variants;
  typo::ForEachLine(sink.text, [&](std::string_view v) { variants.emplace_back(v); });
  return variants;
}

typo::OutputSize SizeOf(const std::string& text) {
  return {static_cast<std::uint64_t>(std::count(text.begin(), text.end(), '\n')), text.size()};
}

// Any bytes, well-formed or not: nothing breaks and Measure is exact.
void CheckAnyBytes(const std::string& raw) {
  for (const TypoKind kind : {TypoKind::MissingLetter, TypoKind::SwappedLetter, TypoKind::WrongKey,
                              TypoKind::DoubledLetter, TypoKind::ExtraKey, TypoKind::Ascii}) {
    typo::StringSink sink;
    typo::VariantWriter out(sink, 64);
    Gen(kind).Generate(raw, out);
    out.Flush();
    FUZZ_CHECK(Gen(kind).MeasureText(raw) == (typo::OutputSize{sink.count, sink.text.size()}));
    FUZZ_CHECK(SizeOf(sink.text) == (typo::OutputSize{sink.count, sink.text.size()}));
    if (kind == TypoKind::Ascii) {
      // The whole text's own pass writes what each line gives on its own.
      std::string each;
      typo::ForEachLine(raw, [&](std::string_view line) {
        for (const std::string& v : Variants(kind, line)) each += v + '\n';
      });
      FUZZ_CHECK(sink.text == each);
    }
  }
  // The kinds besides the window's and ascii, each with the step after it that it takes.
  std::vector<typo::Generator> more = {Gen(TypoKind::AsciiPart), Gen(TypoKind::Dotless),
                                       Gen(TypoKind::Ascii, typo::TypoStep::Dotless),
                                       Gen(TypoKind::AsciiPart, typo::TypoStep::Dotless),
                                       Gen(TypoKind::DotlessPart), Gen(TypoKind::OtherKey),
                                       Gen(TypoKind::OtherExtra)};
  for (const TypoKind kind : typo::kComboOrder)
    for (const typo::TypoStep then : {typo::TypoStep::Ascii, typo::TypoStep::Dotless})
      more.push_back(Gen(kind, then));
  for (const typo::Generator& g : more) {
    typo::StringSink sink;
    typo::VariantWriter out(sink, 64);
    g.Generate(raw, out);
    out.Flush();
    FUZZ_CHECK(g.MeasureText(raw) == (typo::OutputSize{sink.count, sink.text.size()}));
    struct Joined : typo::AnnotatedSink {
      std::string text;
      void Put(const typo::AnnotatedVariant& v) override {
        v.AppendVariant(text);
        text += '\n';
      }
    } records;
    typo::GenerateAnnotatedText(g, raw, records);
    FUZZ_CHECK(records.text == sink.text);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Output grows with the square of a line's length; short inputs find the same faults faster.
  size = std::min<std::size_t>(size, 512);
  const std::string raw(reinterpret_cast<const char*>(data), size);
  CheckAnyBytes(raw);

  // The same text made well-formed, as the boxes and typogen hand it over.
  const std::string text = fuzz::Encode(fuzz::Decode(raw));
  const typo::MemoryLineList input(text);
  const std::vector<std::string> lines = input.Lines();
  for (const std::string& line : lines)
    for (const std::string& v : Variants(TypoKind::Ascii, line)) FUZZ_CHECK(fuzz::IsValid(v));

  // Each line, each kind: count, order and content of the variants, and their measured size.
  std::vector<std::string> stages;
  for (const TypoKind kind : typo::kComboOrder) {
    std::string stage;
    for (const std::string& line : lines) {
      const std::u32string chars = fuzz::Decode(line);
      const std::vector<std::u32string> expected = Expected(kind, chars);
      const std::vector<std::string> got = Variants(kind, line);
      FUZZ_CHECK(got.size() == ExpectedCount(kind, chars));
      FUZZ_CHECK(got.size() == expected.size());
      std::string block;
      for (std::size_t i = 0; i < got.size(); ++i) {
        FUZZ_CHECK(fuzz::IsValid(got[i]));
        FUZZ_CHECK(got[i] == fuzz::Encode(expected[i]));
        block += got[i] + '\n';
      }
      FUZZ_CHECK(Gen(kind).Measure(line) == SizeOf(block));
      stage += block;
    }
    stages.push_back(stage);
  }

  // The run frame, for one kind (each run allocates a large block, which is slow under the
  // sanitizers): the lines' variants in input order, after the old output unless it clears.
  const std::size_t k = size > 0 ? data[0] % 5 : 0;
  const bool clearFirst = size > 0 && (data[0] & 8);
  {
    RecordingList output("old");
    typo::RunGenerator(Gen(typo::kComboOrder[k]), input, output, clearFirst);
    FUZZ_CHECK(output.Text() == (clearFirst ? "" : "old\n") + stages[k]);
    FUZZ_CHECK(output.prepared.size() == 1 && output.prepared[0] == SizeOf(stages[k]));
  }

  // The combined run: the five stages concatenated, with a pause between two stages.
  RecordingList output("old");
  std::vector<std::string> atPause;
  typo::ComboRun(Dic(), input, output, [&] { atPause.push_back(output.Text()); });
  std::string all;
  for (std::size_t k = 0; k < 5; ++k) {
    if (k > 0) FUZZ_CHECK(atPause.size() >= k && atPause[k - 1] == all);
    all += stages[k];
  }
  FUZZ_CHECK(atPause.size() == 4);
  FUZZ_CHECK(output.Text() == all);
  FUZZ_CHECK(!output.prepared.empty() && output.prepared[0] == SizeOf(all));
  FUZZ_CHECK(input.Text() == (text.empty() || text.back() == '\n' ? text : text + '\n'));
  return 0;
}
