#include "typo/generators.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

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

// Copies `n` bytes sixteen at a time, reading and writing up to kSlack - 1 bytes past them: fewer
// steps than fitting each short piece exactly.
inline char* CopyOver(char* p, const char* src, std::size_t n) {
  for (std::size_t k = 0; k < n; k += 16) std::memcpy(p + k, src + k, 16);
  return p + n;
}

// Eight bytes of `p` in the order they stand: the first in the lowest bits.
inline std::uint64_t Load8(const unsigned char* p) {
  std::uint64_t eight;
  std::memcpy(&eight, p, 8);
  if constexpr (std::endian::native == std::endian::big) eight = __builtin_bswap64(eight);
  return eight;
}

// The offset of the first line break or byte outside ASCII in [i, n) of `p`, or n.
inline std::size_t NextStop(const unsigned char* p, std::size_t i, std::size_t n) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u, kHigh = 0x8080808080808080u;
  for (; i + 8 <= n; i += 8) {
    const std::uint64_t eight = Load8(p + i);
    const std::uint64_t lf = eight ^ (kOnes * '\n');
    // The lowest bit set is the first LF or byte of 0x80 and above: bits above it may be set
    // where a byte is not one, but they are not looked at.
    if (const std::uint64_t stop = (((lf - kOnes) & ~lf) | eight) & kHigh)
      return i + static_cast<std::size_t>(std::countr_zero(stop)) / 8;
  }
  for (; i < n; ++i)
    if (p[i] >= 0x80 || p[i] == '\n') return i;
  return n;
}

// AsciiTypos for a word that QuickChanges took, whose bytes can be read kSlack bytes past it.
void WriteQuick(std::string_view s, const QuickChangeList& changes, VariantWriter& out) {
  const char* const word = s.data();
  const std::size_t n = s.size();
  const std::size_t count = changes.count;
  std::size_t bytes = 0, all = n;
  for (std::size_t k = 0; k < count; ++k) {
    bytes += n - 2 + changes.at[k].replacementLength + 1;
    all = all - 2 + changes.at[k].replacementLength;
  }
  const bool many = count >= 2;
  char* p = out.Room(bytes + (many ? all + 1 : 0) + kSlack);
  for (std::size_t k = 0; k < count; ++k) {
    const QuickChange& c = changes.at[k];
    p = CopyOver(p, word, c.offset);
    std::memcpy(p, c.replacement, 8);
    p += c.replacementLength;
    p = CopyOver(p, word + c.offset + 2, n - c.offset - 2);
    *p++ = '\n';
  }
  if (many) {
    std::size_t from = 0;
    for (std::size_t k = 0; k < count; ++k) {
      const QuickChange& c = changes.at[k];
      p = CopyOver(p, word + from, c.offset - from);
      std::memcpy(p, c.replacement, 8);
      p += c.replacementLength;
      from = c.offset + 2;
    }
    p = CopyOver(p, word + from, n - from);
    *p++ = '\n';
  }
  out.Commit(p, count + (many ? 1 : 0));
}

// AsciiTypos for each line of `text`, read as one run of bytes: ASCII is passed over eight bytes
// at a time, and each character of two bytes is looked up as it comes, so that most lines are
// written from what that one pass finds. A line that holds anything else goes to AsciiTypos.
void AsciiText(std::string_view text, const AsciiFolding& folding, VariantWriter& out) {
  using Letter = AsciiFolding::QuickLetter;
  const Letter* quick = folding.QuickTable();
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  thread_local QuickChangeList changes;  // of the line, at offsets from its start
  thread_local std::string padded;
  std::size_t start = 0, count = 0;
  for (std::size_t i = 0;;) {
    i = NextStop(p, i, n);
    if (i < n && p[i] >= 0x80) {
      // A character of two bytes, or the line is not for this pass.
      if (p[i] >= 0xC2 && p[i] <= 0xDF && i + 1 < n && (p[i + 1] & 0xC0) == 0x80) {
        const Letter& q = quick[((p[i] & 0x1F) << 6) | (p[i + 1] & 0x3F)];
        if (q.kind == Letter::kStays) {
          i += 2;
          continue;
        }
        if (q.kind == Letter::kChanges && count < QuickChangeList::kMost) {
          changes.at[count++] = {i - start, 0, q.spelling, q.length};
          i += 2;
          continue;
        }
      }
      const std::size_t stop = std::min(text.find('\n', i), n);
      AsciiTypos(text.substr(start, stop - start), folding, out);
      count = 0;
      i = stop;
    } else if (count > 0) {
      std::string_view line = text.substr(start, i - start);
      if (i + kSlack > n) {  // the text ends too soon after it
        padded.assign(line).append(kSlack, '\0');
        line = std::string_view(padded.data(), line.size());
      }
      changes.count = count;
      WriteQuick(line, changes, out);
      count = 0;
    }
    if (i >= n) return;
    start = ++i;
  }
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
