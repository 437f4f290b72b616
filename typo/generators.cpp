#include "typo/generators.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

#include "typo/byte_masks.h"
#include "typo/line_breaks.h"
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

// walk::Ascii's variants, written in one piece of the block: a word's few variants cost less so
// than line by line.
void AsciiTypos(std::string_view s, const AsciiFolding& folding, VariantWriter& out) {
  thread_local AsciiChanges changes;
  folding.Changes(s, changes);
  const std::vector<AsciiChange>& list = changes.list;
  if (list.empty()) return;
  const char* const word = s.data();
  const std::size_t n = s.size();
  std::size_t bytes = 0, all = n;
  for (const AsciiChange& c : list) {
    bytes += n - c.length + c.replacement.size() + 1;
    all = all - c.length + c.replacement.size();
  }
  const bool many = list.size() >= 2;
  char* p = out.Room(many ? bytes + all + 1 : bytes);
  for (const AsciiChange& c : list) {
    p = PutPiece(p, {word, c.offset});
    p = PutPiece(p, c.replacement);
    p = PutPiece(p, {word + c.offset + c.length, n - c.offset - c.length});
    *p++ = '\n';
  }
  if (many) {
    std::size_t from = 0;
    for (const AsciiChange& c : list) {
      p = PutPiece(p, {word + from, c.offset - from});
      p = PutPiece(p, c.replacement);
      from = c.offset + c.length;
    }
    p = PutPiece(p, {word + from, n - from});
    *p++ = '\n';
  }
  out.Commit(p, list.size() + (many ? 1 : 0));
}

void DotlessTypos(std::string_view s, VariantWriter& out) {
  walk::Dotless(s, Plain{out});
}

void Generator::operator()(std::string_view line, VariantWriter& out) const {
  // ascii's plain variants go into the block in one piece (AsciiTypos).
  if (kind == TypoKind::Ascii && then == TypoStep::None)
    return AsciiTypos(line, walk::Folding(*this), out);
  walk::Walk(*this, line, Plain{out});
}

OutputSize Generator::Measure(std::string_view s) const {
  const std::uint64_t b = s.size();
  if (then != TypoStep::None) {
    // A step's variant depends on the slip's: each is made and counted.
    OutputSize size;
    walk::TwoStep(*this, s, [&size](std::size_t, std::string_view, std::string_view v) {
      size += {1, v.size() + 1};
    });
    return size;
  }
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
    case TypoKind::AsciiPart: {
      // The sets of 2 .. n-1 of the n changes: 2^n - n - 2 of them. Each change is in
      // C(n-1, k-1) of the sets of size k, so in 2^(n-1) - 2 of them all: that many times its
      // difference in bytes.
      thread_local AsciiChanges changes;
      walk::Folding(*this).Changes(s, changes);
      const std::uint64_t n = changes.list.size();
      if (n < 3 || n > walk::kMostPartMarks) return {};
      std::int64_t change = 0;
      for (const AsciiChange& c : changes.list)
        change +=
            static_cast<std::int64_t>(c.replacement.size()) - static_cast<std::int64_t>(c.length);
      const std::uint64_t count = (std::uint64_t{1} << n) - n - 2;
      const std::int64_t sets = (std::int64_t{1} << (n - 1)) - 2;
      return {count, static_cast<std::uint64_t>(static_cast<std::int64_t>(count * (b + 1)) +
                                                change * sets)};
    }
    case TypoKind::DotlessPart:
    case TypoKind::OtherKey:
    case TypoKind::OtherExtra: {
      // Made and counted: the letters each leaves or writes depend on the line and the keyboard.
      OutputSize size;
      walk::Walk(*this, s, [&size](std::size_t, std::string_view, auto... pieces) {
        size += {1, (pieces.size() + ...) + 1};
      });
      return size;
    }
  }
  return {};
}

OutputSize Generator::MeasureText(std::string_view text) const {
  OutputSize size;
  ForEachLine(text, [&](std::string_view line) { size += Measure(line); });
  return size;
}

namespace {

// Room a piece copied by CopyOver may take past its end, read and written.
constexpr std::size_t kSlack = 16;

// Copies `n` bytes sixteen at a time, reading and writing up to kSlack bytes past them: fewer
// steps than fitting each short piece exactly, and no branch for the pieces of a short word.
inline char* CopyOver(char* p, const char* src, std::size_t n) {
  std::memcpy(p, src, 16);
  for (std::size_t k = 16; k < n; k += 16) std::memcpy(p + k, src + k, 16);
  return p + n;
}

using Letter = AsciiFolding::QuickLetter;

// A letter of a line that the text's own pass changes: at `offset` from the line's start, two
// bytes long, spelled in `length` bytes, the first of `spelling` (eight, written at once).
struct QuickFound {
  std::size_t offset;
  std::size_t length;
  std::uint64_t spelling;
};
constexpr std::size_t kMostQuick = 32;  // a line with more goes to AsciiTypos

// AsciiTypos for a line whose letters outside ASCII take two bytes each and are `found`, and
// whose bytes can be read kSlack bytes past it.
[[gnu::always_inline]] inline void WriteQuick(std::string_view s, const QuickFound* found,
                                              std::size_t count, VariantWriter& out) {
  const char* const word = s.data();
  const std::size_t n = s.size();
  const bool many = count >= 2;
  // A spelling takes at most eight bytes for the letter's two.
  char* p = out.Room(count * (n + 7) + (many ? n + 6 * count + 1 : 0) + kSlack);
  for (std::size_t k = 0; k < count; ++k) {
    const std::size_t at = found[k].offset;
    p = CopyOver(p, word, at);
    std::memcpy(p, &found[k].spelling, 8);
    p += found[k].length;
    p = CopyOver(p, word + at + 2, n - at - 2);
    *p++ = '\n';
  }
  if (many) {
    std::size_t from = 0;
    for (std::size_t k = 0; k < count; ++k) {
      p = CopyOver(p, word + from, found[k].offset - from);
      std::memcpy(p, &found[k].spelling, 8);
      p += found[k].length;
      from = found[k].offset + 2;
    }
    p = CopyOver(p, word + from, n - from);
    *p++ = '\n';
  }
  out.Commit(p, count + (many ? 1 : 0));
}

// AsciiTypos for each line of `text`, which can be read kSlack bytes past its end, zeros there
// when its last line has no line break. A line is read sixteen bytes at a time up to its line
// break, and only the bytes there that start a character outside ASCII are looked at: most lines
// are written from what that one pass finds. A line that holds any other character goes to
// AsciiTypos.
void AsciiLines(std::string_view text, const AsciiFolding& folding, VariantWriter& out) {
  const Letter* quick = folding.QuickTable();
  const auto* p = reinterpret_cast<const std::uint8_t*>(text.data());
  const std::size_t n = text.size();
  QuickFound found[kMostQuick];
  for (std::size_t start = 0; start < n;) {
    std::size_t end = n, count = 0;
    bool slow = false;
    for (std::size_t i = start; i < n; i += 16) {
      const ByteMasks m = byte_masks::Of16(p + i);
      // The bytes that start a character, up to the first line break. A byte 80 to BF that
      // continues none is no letter to AsciiTypos either: it stays as it is.
      for (std::uint32_t look = m.lead & (m.lf ^ (m.lf - 1)); look; look &= look - 1) {
        const std::size_t at = i + static_cast<unsigned>(std::countr_zero(look));
        // A character of two bytes (C2..DF, then 80..BF), or the line is not for this pass.
        if (p[at] >= 0xC2 && p[at] <= 0xDF && (p[at + 1] & 0xC0) == 0x80) {
          const Letter& q = quick[(std::size_t{p[at]} << 6) + p[at + 1] - (0xC0 << 6) - 0x80];
          if (q.kind == Letter::kChanges && count < kMostQuick) {
            std::uint64_t spelling;
            std::memcpy(&spelling, q.spelling, 8);
            found[count++] = {at - start, q.length, spelling};
            continue;
          }
          if (q.kind == Letter::kStays) continue;
        }
        slow = true;
        break;
      }
      if (slow) break;
      if (m.lf) {
        end = i + static_cast<unsigned>(std::countr_zero(m.lf));
        break;
      }
    }
    if (slow) {
      end = std::min(text.find('\n', start), n);
      AsciiTypos(text.substr(start, end - start), folding, out);
    } else if (count > 0) {
      WriteQuick(text.substr(start, end - start), found, count, out);
    }
    start = end + 1;
  }
}

// AsciiLines for each line of `text`: in place for the lines that end kSlack bytes or more
// before its end, and from a copy with zeros after it for the last ones.
void AsciiText(std::string_view text, const AsciiFolding& folding, VariantWriter& out) {
  const std::size_t n = text.size();
  std::size_t cut = 0;  // after the last line break kSlack bytes or more before the end
  if (n > kSlack)
    if (const std::size_t lf = text.rfind('\n', n - kSlack - 1); lf != std::string_view::npos)
      cut = lf + 1;
  AsciiLines(text.substr(0, cut), folding, out);
  const std::string last = std::string(text.substr(cut)) + std::string(kSlack, '\0');
  AsciiLines(std::string_view(last.data(), n - cut), folding, out);
}

}  // namespace

void Generator::Generate(std::string_view text, VariantWriter& out) const {
  if (kind == TypoKind::Ascii && then == TypoStep::None)
    return AsciiText(text, walk::Folding(*this), out);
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
