// How each kind of typo is made from a line: every variant as up to four pieces to be joined,
// with where the error is made (the 1-based character position in the line) and the
// neighbouring key struck (its UTF-8, empty for the kinds that strike none). The plain
// generators and the annotated variants both walk a line through these, so the two never
// disagree; a caller that ignores the position and key pays nothing for them once inlined.
#pragma once

#include <unicode/uchar.h>

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "typo/annotated_variants.h"
#include "typo/ascii_folding.h"
#include "typo/generators.h"
#include "typo/neighbour_table.h"
#include "typo/utf8.h"

namespace typo::walk {

// The neighbour table of each character of a line, taken from left to right: the Caps Lock
// table in a word written in capitals (InCapitals), where the keyboard has one, the table itself
// everywhere else. Words are what lies between white space.
class WordTables {
 public:
  explicit WordTables(const NeighbourTable& dic) : dic_(dic), caps_(dic.CapsLock()) {}

  // The table for the character at `i`; `i` never decreases from one call to the next.
  const NeighbourTable& At(std::string_view s, std::size_t i) {
    if (!caps_) [[likely]]
      return dic_;
    if (i >= wordEnd_) {
      std::size_t end = i;
      while (end < s.size()) {
        const std::size_t len = CharLength(s, end);
        if (IsSpace(CharAt(s, end, len))) break;
        end += len;
      }
      wordEnd_ = end == i ? i + CharLength(s, i) : end;
      inCapitals_ = InCapitals(s.substr(i, end - i));
    }
    return inCapitals_ ? *caps_ : dic_;
  }

 private:
  static bool IsSpace(char32_t c) {
    if (c < 0x80) return c == U' ' || c == U'\t';
    // Below U+1680 only U+0085 and U+00A0 are white space: the letters of most scripts are
    // told apart without asking ICU.
    if (c < 0x1680) return c == 0x85 || c == 0xA0;
    return u_isUWhiteSpace(static_cast<UChar32>(c));
  }

  const NeighbourTable& dic_;
  const NeighbourTable* caps_;
  std::size_t wordEnd_ = 0;
  bool inCapitals_ = false;
};

// emit(position, key, pieces...) for every variant, in the generator's order. Inlined and given
// `emit` by value, so that the loops compile as if written for their one caller.

template <class Emit>
[[gnu::always_inline]] inline void MissingLetter(std::string_view s, Emit emit) {
  std::size_t p = 0;
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t len = CharLength(s, i);
    emit(++p, std::string_view{}, s.substr(0, i), s.substr(i + len));
    i += len;
  }
}

template <class Emit>
[[gnu::always_inline]] inline void SwappedLetter(std::string_view s, Emit emit) {
  if (s.empty()) return;
  std::size_t p = 0;
  std::size_t i = 0;
  std::size_t len = CharLength(s, 0);
  while (i + len < s.size()) {
    const std::size_t j = i + len;
    const std::size_t next = CharLength(s, j);
    emit(++p, std::string_view{}, s.substr(0, i), s.substr(j, next), s.substr(i, len),
         s.substr(j + next));
    i = j;
    len = next;
  }
}

template <class Emit>
[[gnu::always_inline]] inline void DoubledLetter(std::string_view s, Emit emit) {
  std::size_t p = 0;
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t len = CharLength(s, i);
    emit(++p, std::string_view{}, s.substr(0, i + len), s.substr(i));
    i += len;
  }
}

// f(position, offset, length, entry) for every character of `s` that has neighbours on the
// keyboard `dic`, from left to right: where the keyboard kinds strike a key. Their bodies take
// the emitter by value and are inlined: an emitter held by reference would be read again after
// every byte the output writes.
template <class F>
[[gnu::always_inline]] inline void ForEachKeyedChar(std::string_view s, const NeighbourTable& dic,
                                                    F f) {
  WordTables tables(dic);
  std::size_t p = 0;
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t len = CharLength(s, i);
    ++p;
    if (const auto* e = tables.At(s, i).Find(CharAt(s, i, len))) f(p, i, len, *e);
    i += len;
  }
}

template <class Emit>
[[gnu::always_inline]] inline void WrongKey(std::string_view s, const NeighbourTable& dic,
                                            Emit emit) {
  ForEachKeyedChar(
      s, dic,
      [ s, emit ](std::size_t p, std::size_t i, std::size_t len, const auto& e)
          __attribute__((always_inline)) {
            const std::string_view head = s.substr(0, i), tail = s.substr(i + len);
            for (const auto& m : e.neighbours) {
              const std::string_view key = m.utf8;
              emit(p, key, head, key, tail);
            }
          });
}

// The neighbour after the letter, then before it: both at the letter's position.
template <class Emit>
[[gnu::always_inline]] inline void ExtraKey(std::string_view s, const NeighbourTable& dic,
                                            Emit emit) {
  ForEachKeyedChar(
      s, dic,
      [ s, emit ](std::size_t p, std::size_t i, std::size_t len, const auto& e)
          __attribute__((always_inline)) {
            const std::string_view upTo = s.substr(0, i + len), after = s.substr(i + len);
            const std::string_view before = s.substr(0, i), from = s.substr(i);
            for (const auto& m : e.neighbours) {
              const std::string_view key = m.utf8;
              emit(p, key, upTo, key, after);
              emit(p, key, before, key, from);
            }
          });
}

// Each letter written without its marks, one at a time from left to right, then, when two or more
// letters change, all of them at once: at position 0, as no single character is changed.
template <class Emit>
inline void Ascii(std::string_view s, const AsciiFolding& folding, Emit emit) {
  // Kept from word to word: most words change a letter or two, and allocating for them each
  // time would cost more than the rest.
  thread_local AsciiChanges changes;
  thread_local std::string all;
  folding.Changes(s, changes);
  // A caller that records where a variant comes from learns how many letters have marks.
  if constexpr (requires { emit.Marks(std::size_t{}); }) emit.Marks(changes.list.size());
  for (const AsciiChange& c : changes.list)
    emit(c.position, std::string_view{}, s.substr(0, c.offset), c.replacement,
         s.substr(c.offset + c.length));
  if (changes.list.size() < 2) return;
  all.clear();
  std::size_t from = 0;
  for (const AsciiChange& c : changes.list) {
    all.append(s.substr(from, c.offset - from)).append(c.replacement);
    from = c.offset + c.length;
  }
  all.append(s.substr(from));
  emit(std::size_t{0}, std::string_view{}, std::string_view{all});
}

// ascii-part: every set of 2 .. n-1 of a line's n marked letters written without their marks,
// the sets that Ascii does not make (one letter, all of them), by size, then from left to right
// (the first letter's sets first): at position 0, as several characters change. A line of more
// than kMostPartMarks marked letters makes none: a pasted sentence would make 2^n variants, and
// words have far fewer.
inline constexpr std::size_t kMostPartMarks = 10;

// The ascii step of a record of Ascii or AsciiPart: whether only some of the `marks` marked
// letters lost theirs (one of several, or an AsciiPart set).
inline StepOrigin AsciiStep(TypoKind kind, std::size_t position, std::size_t marks) {
  return {ModelStep::Ascii, kind == TypoKind::AsciiPart || (position != 0 && marks > 1), marks};
}

// `s` with `count` changes of `list` made, the k-th being list[at(k)] (in order), into `out`.
template <class At>
inline void ApplyChanges(std::string_view s, const std::vector<AsciiChange>& list,
                         std::size_t count, At at, std::string& out) {
  out.clear();
  std::size_t from = 0;
  for (std::size_t k = 0; k < count; ++k) {
    const AsciiChange& c = list[at(k)];
    out.append(s.substr(from, c.offset - from)).append(c.replacement);
    from = c.offset + c.length;
  }
  out.append(s.substr(from));
}

template <class Emit>
inline void AsciiPart(std::string_view s, const AsciiFolding& folding, Emit emit) {
  thread_local AsciiChanges changes;  // kept from line to line, as in Ascii
  thread_local std::string out;
  folding.Changes(s, changes);
  const std::size_t n = changes.list.size();
  if (n < 3 || n > kMostPartMarks) return;
  if constexpr (requires { emit.Marks(std::size_t{}); }) emit.Marks(n);
  std::size_t chosen[kMostPartMarks];
  for (std::size_t size = 2; size < n; ++size) {
    for (std::size_t k = 0; k < size; ++k) chosen[k] = k;
    for (;;) {
      ApplyChanges(
          s, changes.list, size, [&](std::size_t k) { return chosen[k]; }, out);
      emit(std::size_t{0}, std::string_view{}, std::string_view{out});
      // The next set: the last index that can move on does, those after it follow it.
      std::size_t k = size;
      while (k > 0 && chosen[k - 1] == n - size + k - 1) --k;
      if (k == 0) break;
      ++chosen[k - 1];
      for (; k < size; ++k) chosen[k] = chosen[k - 1] + 1;
    }
  }
}

inline constexpr std::string_view kCapitalDottedI = "\xC4\xB0";  // İ
inline constexpr std::string_view kSmallDotlessI = "\xC4\xB1";   // ı

// The offset of the first i or İ in `s` from `from` on, or npos. Byte by byte: in UTF-8 neither
// i nor İ's two bytes are ever part of another character.
inline std::size_t NextDottedI(std::string_view s, std::size_t from) {
  for (; from < s.size(); ++from)
    if (s[from] == 'i' || (s[from] == '\xC4' && from + 1 < s.size() && s[from + 1] == '\xB0'))
      return from;
  return std::string_view::npos;
}

// Appends `s` with every i as ı and every İ as I to `out`.
inline void AppendDotless(std::string_view s, std::string& out) {
  for (std::size_t from = 0;;) {
    const std::size_t at = NextDottedI(s, from);
    out.append(s.substr(from, at - from));
    if (at == std::string_view::npos) return;
    if (s[at] == 'i') {
      out.append(kSmallDotlessI);
      from = at + 1;
    } else {
      out.push_back('I');
      from = at + 2;
    }
  }
}

// Every i typed as ı and every İ as I, as a Turkish Q board gives them to a typist used to the US
// one, and as text typed in capitals with I for İ becomes once lower-cased: one variant, at
// position 0 as no single character is meant, for a line that has either.
template <class Emit>
inline void Dotless(std::string_view s, Emit emit) {
  thread_local std::string out;  // kept from line to line, as in Ascii
  if (NextDottedI(s, 0) == std::string_view::npos) return;
  out.clear();
  AppendDotless(s, out);
  emit(std::size_t{0}, std::string_view{}, std::string_view{out});
}

// dotless-part: for a line of k >= 2 i's and İ's, k variants, the j-th with every i and İ but
// the j-th as Dotless writes them: at the position of the one left as it is. People who leave
// some i's dotted mostly leave one.
template <class Emit>
inline void DotlessPart(std::string_view s, Emit emit) {
  thread_local std::string out;  // kept from line to line, as in Ascii
  std::size_t k = 0;
  for (std::size_t at = NextDottedI(s, 0); at != std::string_view::npos;
       at = NextDottedI(s, at + 1))
    ++k;
  if (k < 2) return;
  if constexpr (requires { emit.Marks(std::size_t{}); }) emit.Marks(k);
  std::size_t position = 0, counted = 0;  // characters up to the i kept, and the bytes read
  for (std::size_t keep = NextDottedI(s, 0); keep != std::string_view::npos;
       keep = NextDottedI(s, keep + 1)) {
    for (; counted <= keep; counted += CharLength(s, counted)) ++position;
    const std::size_t after = keep + (s[keep] == 'i' ? 1 : 2);
    out.clear();
    AppendDotless(s.substr(0, keep), out);
    out.append(s.substr(keep, after - keep));
    AppendDotless(s.substr(after), out);
    emit(position, std::string_view{}, std::string_view{out});
  }
}

// The letters other-key and other-extra write, in their order: the Turkish alphabet and the
// Q board's q, w and x; as a set, one bit each.
inline constexpr std::size_t kOtherLetters = 32;
inline constexpr std::string_view kOtherLower[kOtherLetters] = {
    "a", "b", "c", "ç", "d", "e", "f", "g", "ğ", "h", "ı", "i", "j", "k", "l", "m",
    "n", "o", "ö", "p", "q", "r", "s", "ş", "t", "u", "ü", "v", "w", "x", "y", "z"};
inline constexpr std::string_view kOtherUpper[kOtherLetters] = {
    "A", "B", "C", "Ç", "D", "E", "F", "G", "Ğ", "H", "I", "İ", "J", "K", "L", "M",
    "N", "O", "Ö", "P", "Q", "R", "S", "Ş", "T", "U", "Ü", "V", "W", "X", "Y", "Z"};
// The vowels a e ı i o ö u ü.
inline constexpr std::uint32_t kOtherVowels =
    1u << 0 | 1u << 5 | 1u << 10 | 1u << 11 | 1u << 17 | 1u << 18 | 1u << 25 | 1u << 26;

// Turkish lower case, one code point for one: I as ı, İ as i.
inline char32_t TurkishLower(char32_t c) {
  if (c == U'I') return U'ı';
  if (c == U'İ') return U'i';
  if (c < 0x80) return c >= U'A' && c <= U'Z' ? c + 32 : c;
  return static_cast<char32_t>(u_tolower(static_cast<UChar32>(c)));
}

// The index of `c` (lower case) among kOtherLower, or -1.
inline int OtherLetter(char32_t c) {
  if (c >= U'a' && c <= U'z') {
    static constexpr signed char kAscii[26] = {0,  1,  2,  4,  5,  6,  7,  9,  11, 12, 13, 14, 15,
                                               16, 17, 19, 20, 21, 22, 24, 25, 27, 28, 29, 30, 31};
    return kAscii[c - U'a'];
  }
  switch (c) {
    case U'ç': return 3;
    case U'ğ': return 8;
    case U'ı': return 10;
    case U'ö': return 18;
    case U'ş': return 23;
    case U'ü': return 26;
    default: return -1;
  }
}

// A character of a line as other-key and other-extra see it: its letter (-1 for none of
// theirs), whether it is written in capitals, and the letters it and its neighbours on the
// keyboard in use are (wrong-key's keys, lower-cased): what the other kinds already make.
struct OtherChar {
  int letter = -1;
  bool upper = false;
  std::uint32_t near = 0;
};

inline OtherChar ReadOtherChar(std::string_view s, std::size_t i, std::size_t len,
                               WordTables& tables) {
  OtherChar c;
  const char32_t ch = CharAt(s, i, len);
  const char32_t lower = TurkishLower(ch);
  c.letter = OtherLetter(lower);
  if (c.letter < 0) return c;
  c.upper = lower != ch;
  c.near = 1u << c.letter;
  if (const auto* e = tables.At(s, i).Find(ch))
    for (const auto& m : e->neighbours) {
      const std::string_view key = m.utf8;
      if (key.empty() || CharLength(key, 0) != key.size()) continue;
      if (const int x = OtherLetter(TurkishLower(CharAt(key, 0, key.size()))); x >= 0)
        c.near |= 1u << x;
    }
  return c;
}

// other-key: each letter of kOtherLower in the line replaced by each other of its class (a vowel
// by a vowel, a consonant by a consonant) that is none of its neighbours, from left to right and
// in kOtherLower's order; written in the case of the letter replaced, at its position, the
// letter written as the key.
template <class Emit>
inline void OtherKey(std::string_view s, const NeighbourTable& dic, Emit emit) {
  WordTables tables(dic);
  std::size_t p = 0;
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t len = CharLength(s, i);
    ++p;
    const OtherChar c = ReadOtherChar(s, i, len, tables);
    if (c.letter >= 0) {
      const std::uint32_t vowel = (kOtherVowels >> c.letter) & 1u;
      const std::uint32_t skip = c.near | (vowel ? ~kOtherVowels : kOtherVowels);
      const std::string_view head = s.substr(0, i), tail = s.substr(i + len);
      const std::string_view* letters = c.upper ? kOtherUpper : kOtherLower;
      for (std::size_t x = 0; x < kOtherLetters; ++x)
        if (!((skip >> x) & 1u)) emit(p, letters[x], head, letters[x], tail);
    }
    i += len;
  }
}

// other-extra: each letter of kOtherLower put into each gap of the line, from before its first
// character to after its last, unless doubled or extra-key make it there (the letter on either
// side of the gap, or a neighbour of one). At the position of the character before the gap (1
// for the gap before the first), in that character's case; a gap is used when that character is
// one of kOtherLower's letters.
template <class Emit>
inline void OtherExtra(std::string_view s, const NeighbourTable& dic, Emit emit) {
  if (s.empty()) return;
  WordTables tables(dic);
  const auto gap = [&](std::size_t offset, std::size_t p, const OtherChar& at,
                       std::uint32_t skip) __attribute__((always_inline)) {
    if (at.letter < 0) return;
    const std::string_view head = s.substr(0, offset), tail = s.substr(offset);
    const std::string_view* letters = at.upper ? kOtherUpper : kOtherLower;
    for (std::size_t x = 0; x < kOtherLetters; ++x)
      if (!((skip >> x) & 1u)) emit(p, letters[x], head, letters[x], tail);
  };
  OtherChar before;
  std::size_t p = 0;
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t len = CharLength(s, i);
    const OtherChar c = ReadOtherChar(s, i, len, tables);
    if (p == 0)
      gap(0, 1, c, c.near);
    else
      gap(i, p, before, before.near | c.near);
    before = c;
    ++p;
    i += len;
  }
  gap(s.size(), p, before, before.near);
}

// What the keyboard kinds and ascii need from a generator, or std::invalid_argument.
inline const NeighbourTable& Table(const Generator& g) {
  if (!g.dic) throw std::invalid_argument("No neighbour table");
  return *g.dic;
}

inline const AsciiFolding& Folding(const Generator& g) {
  if (!g.ascii) throw std::invalid_argument("No ASCII folding");
  return *g.ascii;
}

// The walk of `g`'s kind alone over `s`.
template <class Emit>
[[gnu::always_inline]] inline void WalkKind(const Generator& g, std::string_view s, Emit emit) {
  switch (g.kind) {
    case TypoKind::MissingLetter:
      return MissingLetter(s, emit);
    case TypoKind::SwappedLetter:
      return SwappedLetter(s, emit);
    case TypoKind::WrongKey:
      return WrongKey(s, Table(g), emit);
    case TypoKind::DoubledLetter:
      return DoubledLetter(s, emit);
    case TypoKind::ExtraKey:
      return ExtraKey(s, Table(g), emit);
    case TypoKind::Ascii:
      return Ascii(s, Folding(g), emit);
    case TypoKind::Dotless:
      return Dotless(s, emit);
    case TypoKind::AsciiPart:
      return AsciiPart(s, Folding(g), emit);
    case TypoKind::DotlessPart:
      return DotlessPart(s, emit);
    case TypoKind::OtherKey:
      return OtherKey(s, Table(g), emit);
    case TypoKind::OtherExtra:
      return OtherExtra(s, Table(g), emit);
  }
}

// Applies a two-step kind's step to each variant of its kind (B) and hands the result on with
// B's position and key: the slip is of the word as given. Before each, a caller that records
// where a variant comes from is told its step (emit.Step), and for an extra key whether it came
// after the letter: the pieces, now the step's whole variant, no longer show it.
template <class Emit>
struct StepAfter {
  TypoKind kind;
  TypoStep then;
  const AsciiFolding* folding;
  std::size_t* marks;  // B's marked letters, as Ascii and AsciiPart tell them
  Emit emit;

  void Marks(std::size_t n) const { *marks = n; }

  template <class... Pieces>
  void operator()(std::size_t position, std::string_view key, Pieces... pieces) const {
    thread_local std::string slip, out;
    thread_local AsciiChanges changes;
    StepOrigin step;
    if (then == TypoStep::Ascii) {
      // After a slip, all the marked letters at once: a typist who leaves marks out mostly
      // leaves them all out. The letters are read in the slip's whole variant, as ascii reads
      // a word.
      slip.clear();
      (slip.append(pieces), ...);
      folding->Changes(slip, changes);
      const std::size_t n = changes.list.size();
      if (n == 0) return;
      ApplyChanges(
          slip, changes.list, n, [](std::size_t k) { return k; }, out);
      step = {ModelStep::Ascii, false, n};
    } else {
      if (((NextDottedI(pieces, 0) == std::string_view::npos) && ...)) return;
      out.clear();
      (AppendDotless(pieces, out), ...);
      step = IsTypingKind(kind) ? StepOrigin{ModelStep::Dotless}
                                : StepOrigin{ModelStep::DotlessAscii,
                                             AsciiStep(kind, position, *marks).part, *marks};
    }
    if constexpr (requires { emit.Step(step, false); }) {
      // The key after the letter: the slip's first piece runs to the letter's end.
      const std::string_view first[] = {pieces...};
      emit.Step(step, kind == TypoKind::ExtraKey && CharCount(first[0]) == position);
    }
    emit(position, key, std::string_view{out});
  }
};

template <class Emit>
inline void TwoStep(const Generator& g, std::string_view s, Emit emit) {
  if (!IsRunnable(g.Kind())) throw std::invalid_argument("Not a two-step kind");
  std::size_t marks = 0;
  Generator kind = g;
  kind.then = TypoStep::None;
  const AsciiFolding* folding = g.then == TypoStep::Ascii ? &Folding(g) : nullptr;
  WalkKind(kind, s, StepAfter<Emit>{g.kind, g.then, folding, &marks, emit});
}

// The walk of `g`'s kind, or two-step kind, over `s`: the one dispatch on kind, for the plain
// generators, the annotated variants and the sizes alike.
template <class Emit>
[[gnu::always_inline]] inline void Walk(const Generator& g, std::string_view s, Emit emit) {
  if (g.then != TypoStep::None) [[unlikely]]
    return TwoStep(g, s, emit);
  WalkKind(g, s, emit);
}

}  // namespace typo::walk
