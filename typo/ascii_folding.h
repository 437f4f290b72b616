// Letters written without their marks, as on a phone or a foreign keyboard: ç as c, İ as I, and
// with the German rules ä as ae. The mapping is ICU's transliterator (Latin-ASCII, or de-ASCII),
// applied to one letter at a time in its word, so that rules that look at the next letter (Ä
// before a lower-case letter gives Ae, else AE) see the word. A letter is a code point with the
// combining marks that follow it: c + U+0327 is ç, written c like ç.
//
// Asking ICU costs microseconds, and building its transliterator tens of milliseconds, so each
// letter's spelling comes from a table of what ICU gives (ascii_table.h): per code point, with
// whether a lower-case letter follows, which is all the rules look at besides the letter itself.
// ICU is built only for a letter the table cannot spell, which is then asked in its word.
#pragma once

#include <unicode/uversion.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "typo/ascii_table.h"

U_NAMESPACE_BEGIN
class Transliterator;
class UnicodeString;
U_NAMESPACE_END

namespace typo {

// One letter of a word that its ASCII spelling changes.
struct AsciiChange {
  std::size_t offset;            // byte offset of the letter in the word
  std::size_t length;            // its UTF-8 length, with its combining marks
  std::size_t position;          // 1-based character position of its first character
  std::string_view replacement;  // what it is written as (UTF-8)
};

// The changes of one word. A replacement is kept by the folding, or in `spelled` when it was made
// for this word alone; both stay until the next call. Reused from word to word, so that a word
// costs no allocation.
struct AsciiChanges {
  std::vector<AsciiChange> list;
  std::deque<std::string> spelled;
};

// The changes of a word as AsciiFolding::QuickChanges finds them: each letter is two bytes long,
// and its replacement can be read eight bytes on, so that it can be copied as one word.
struct QuickChange {
  std::size_t offset;    // byte offset of the letter
  std::size_t position;  // 1-based character position of the letter
  const char* replacement;
  std::size_t replacementLength;
};
struct QuickChangeList {
  static constexpr std::size_t kMost = 32;
  std::size_t count = 0;
  std::array<QuickChange, kMost> at;
};

class AsciiFolding {
 public:
  // ICU's transliterator is built when a word first needs it; that throws std::runtime_error
  // when ICU lacks it.
  explicit AsciiFolding(AsciiRules rules = AsciiRules::Latin);
  ~AsciiFolding();
  AsciiFolding(const AsciiFolding&) = delete;
  AsciiFolding& operator=(const AsciiFolding&) = delete;

  // The letters of `word` (outside ASCII, or with marks) that the rules change, from left to
  // right, into `changes` (cleared first). Malformed UTF-8 is never a letter. In a word of
  // capitals (no lower-case letter, at least one capital), a letter written as lower case (ß as
  // ss) is written in capitals (SS). Safe to call from several threads at once.
  void Changes(std::string_view word, AsciiChanges& changes) const;

  // The changes of the words most text holds, found quickly: words whose characters outside ASCII
  // take two bytes each (Latin, Greek, Cyrillic) and are no combining marks, with no letter whose
  // spelling depends on what stands around it or that a word of capitals could change, and at
  // most QuickChangeList::kMost changes. `first` is the offset of the first byte
  // outside ASCII. For any other word, false (and `changes` is of no use): Changes takes them
  // all, and gives the same for these.
  bool QuickChanges(std::string_view word, std::size_t first, QuickChangeList& changes) const;

  // What QuickChanges knows of the characters of one and two bytes (U+0000 to U+07FF), for a
  // caller that walks the words itself.
  struct QuickLetter {
    enum Kind : std::uint8_t {
      kStays,
      kChanges,  // to `spelling`, wherever it stands
      kSlow,     // not for QuickChanges: its word goes to Changes
    };
    Kind kind = kStays;
    std::uint8_t length = 0;
    char spelling[8] = {};  // read eight bytes at a time
  };
  const QuickLetter* QuickTable() const { return quick_->data(); }

 private:
  // What a code point is to the letters (flags), and its spelling (the table's).
  struct CodePoint {
    std::uint8_t flags = 0;
    AsciiFold fold = AsciiFold::Same;
    std::uint8_t capitals = 0;  // which spellings a word of capitals may change
    std::string_view spelling, beforeLower;
  };
  struct Page {
    std::array<CodePoint, 256> at;
  };
  CodePoint& Info(char32_t c) const {
    Page* page = pages_[(c >> 8) % kPages].load(std::memory_order_acquire);
    return page ? page->at[c & 0xFF] : MakePage(c);
  }
  CodePoint& MakePage(char32_t c) const;
  void AnyChanges(std::string_view word, std::size_t i, AsciiChanges& out) const;
  std::size_t MarksEnd(std::string_view word, std::size_t end) const;
  void WriteCapitals(std::string_view word, AsciiChanges& out) const;
  const icu::Transliterator& Transliterator() const;
  std::string Marked(std::string_view letter, bool lowerFollows) const;
  std::uint8_t MarkedFlags(std::string_view letter) const;
  static icu::UnicodeString Composed(std::string_view letter);
  std::string InWord(std::string_view word, std::size_t begin, std::size_t end) const;

  AsciiRules rules_;
  mutable std::once_flag made_;
  mutable std::unique_ptr<icu::Transliterator> transliterator_;
  std::unique_ptr<std::array<QuickLetter, 0x800>> quick_;
  static constexpr std::size_t kPages = 0x110000 >> 8;
  mutable std::array<std::atomic<Page*>, kPages> pages_{};
  mutable std::mutex mutex_;  // guards filling in the pages and the cache of marked letters
  // Letters with marks, spelled: the letter's UTF-8, then '1' when a lower-case letter follows.
  mutable std::unordered_map<std::string, std::string> marked_;
};

}  // namespace typo
