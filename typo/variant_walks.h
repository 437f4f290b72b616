// How each kind of typo is made from a line: every variant as up to four pieces to be joined,
// with where the error is made (the 1-based character position in the line) and the
// neighbouring key struck (its UTF-8, empty for the kinds that strike none). The plain
// generators and the annotated variants both walk a line through these, so the two never
// disagree; a caller that ignores the position and key pays nothing for them once inlined.
#pragma once

#include <unicode/uchar.h>

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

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

inline constexpr std::string_view kCapitalDottedI = "\xC4\xB0";  // İ
inline constexpr std::string_view kSmallDotlessI = "\xC4\xB1";   // ı

// Every i typed as ı and every İ as I, as a Turkish Q board gives them to a typist used to the US
// one, and as text typed in capitals with I for İ becomes once lower-cased: one variant, at
// position 0 as no single character is meant, for a line that has either. Byte by byte: in UTF-8
// neither i nor İ's two bytes are ever part of another character.
template <class Emit>
inline void Dotless(std::string_view s, Emit emit) {
  thread_local std::string out;  // kept from line to line, as in Ascii
  if (s.find('i') == std::string_view::npos && s.find(kCapitalDottedI) == std::string_view::npos)
    return;
  out.clear();
  for (std::size_t j = 0; j < s.size(); ++j) {
    if (s[j] == 'i') {
      out.append(kSmallDotlessI);
    } else if (s.substr(j, 2) == kCapitalDottedI) {
      out.push_back('I');
      ++j;
    } else {
      out.push_back(s[j]);
    }
  }
  emit(std::size_t{0}, std::string_view{}, std::string_view{out});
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

// The walk of `g`'s kind over `s`: the one dispatch on kind, for the plain generators and the
// annotated variants alike.
template <class Emit>
[[gnu::always_inline]] inline void Walk(const Generator& g, std::string_view s, Emit emit) {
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
  }
}

}  // namespace typo::walk
