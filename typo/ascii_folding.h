// Letters written without their marks, as on a phone or a foreign keyboard: ç as c, İ as I, and
// with the German rules ä as ae. The mapping is ICU's transliterator (Latin-ASCII, or de-ASCII),
// applied to one letter at a time in its word, so that rules that look at the next letter (Ä
// before a lower-case letter gives Ae, else AE) see the word. A letter is a code point with the
// combining marks that follow it: c + U+0327 is ç, written c like ç.
//
// Asking ICU costs microseconds, and a word list holds the same few letters millions of times,
// so each letter's spelling is asked once and kept: per code point, with whether a lower-case
// letter follows, which is all the rules look at besides the letter itself. A letter whose
// spelling turns out to depend on anything else is asked in its word each time.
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

U_NAMESPACE_BEGIN
class Transliterator;
class UnicodeString;
U_NAMESPACE_END

namespace typo {

enum class AsciiRules {
  Latin,  // Latin-ASCII: ç→c, ğ→g, ı→i, İ→I, ö→o, ş→s, ü→u, ä→a, ß→ss, ...
  German,  // de-ASCII: ä→ae, ö→oe, ü→ue (Ä→Ae or AE), ß→ss, the rest as Latin
};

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

class AsciiFolding {
 public:
  // Throws std::runtime_error when ICU lacks the transliterator.
  explicit AsciiFolding(AsciiRules rules = AsciiRules::Latin);
  ~AsciiFolding();
  AsciiFolding(const AsciiFolding&) = delete;
  AsciiFolding& operator=(const AsciiFolding&) = delete;

  // The letters of `word` (outside ASCII, or with marks) that the rules change, from left to
  // right, into `changes` (cleared first). Malformed UTF-8 is never a letter. In a word of
  // capitals (no lower-case letter, at least one capital), a letter written as lower case (ß as
  // ss) is written in capitals (SS). Safe to call from several threads at once.
  void Changes(std::string_view word, AsciiChanges& changes) const;

 private:
  // What a code point is to the letters (flags), and its spelling once asked (fold).
  struct CodePoint {
    std::uint8_t flags = 0;
    std::atomic<std::uint8_t> fold{0};
    std::string spelling;
    std::string beforeLower;
  };
  struct Page {
    std::array<CodePoint, 256> at;
  };
  CodePoint& Info(char32_t c) const {
    Page* page = pages_[(c >> 8) % kPages].load(std::memory_order_acquire);
    return page ? page->at[c & 0xFF] : MakePage(c);
  }
  CodePoint& MakePage(char32_t c) const;
  const CodePoint& Folded(char32_t c) const;
  void Fold(char32_t c, CodePoint& info) const;
  std::string Marked(std::string_view letter, bool lowerFollows) const;
  std::uint8_t MarkedFlags(std::string_view letter) const;
  static icu::UnicodeString Composed(std::string_view letter);
  std::string InWord(std::string_view word, std::size_t begin, std::size_t end) const;

  std::unique_ptr<icu::Transliterator> transliterator_;
  static constexpr std::size_t kPages = 0x110000 >> 8;
  mutable std::array<std::atomic<Page*>, kPages> pages_{};
  mutable std::mutex mutex_;  // guards filling in the pages and the cache of marked letters
  // Letters with marks, spelled: the letter's UTF-8, then '1' when a lower-case letter follows.
  mutable std::unordered_map<std::string, std::string> marked_;
};

}  // namespace typo
