// The keyboard neighbour table: for a key of the Turkish Q keyboard, the characters that a finger
// slipping to an adjacent key types instead, in the order in which the generators use them.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace typo {

class NeighbourTable {
 public:
  // One neighbour as the generators need it: its UTF-8 bytes.
  struct Neighbour {
    std::string utf8;
  };
  struct Entry {
    char32_t key;
    std::u32string items;               // neighbour string, as stored
    std::vector<Neighbour> neighbours;  // the same, one UTF-8 string per character
    std::size_t neighbourBytes = 0;     // sum of the neighbours' UTF-8 lengths
  };

  // Adds an entry; throws std::invalid_argument("Duplicates not allowed") for a key already
  // present.
  void Add(char32_t key, std::u32string_view neighbours);
  bool ContainsKey(char32_t key) const noexcept { return Find(key) != nullptr; }
  // The neighbour string of `key`; throws std::out_of_range("Item not found") for a missing key.
  const std::u32string& Items(char32_t key) const;
  std::size_t Count() const noexcept { return entries_.size(); }
  // Entries in the order they were added.
  const std::vector<Entry>& Entries() const noexcept { return entries_; }

  // The entry of `key`, or nullptr, in constant time. The keys below kDirect (every key of the
  // fixed data) take the inlined path; the others (Greek, Cyrillic, ... keyboards) a page table.
  const Entry* Find(char32_t key) const noexcept {
    if (key < kDirect) [[likely]] {
      const auto slot = direct_[key];
      return slot ? &entries_[slot - 1] : nullptr;
    }
    return FindBeyondDirect(key);
  }

  // The table for the words written in capitals, which are typed with Caps Lock on rather than
  // with Shift (InCapitals); null when this table serves them too, as the builtin one does.
  const NeighbourTable* CapsLock() const noexcept { return capsLock_.get(); }
  void SetCapsLock(NeighbourTable table);

 private:
  static constexpr char32_t kDirect = 0x180;  // covers ASCII, Latin-1 and the Turkish letters
  static constexpr unsigned kPageBits = 8;
  using Page = std::array<unsigned short, std::size_t{1} << kPageBits>;

  const Entry* FindBeyondDirect(char32_t key) const noexcept;

  std::vector<Entry> entries_;
  std::array<unsigned short, kDirect> direct_{};  // 1-based index into entries_, 0 = none
  // Keys from kDirect on: pageOf_[key >> kPageBits] is a 1-based index into pages_ (0 = no key
  // in that page), whose slot holds the 1-based index into entries_. Only pages in use exist.
  std::vector<unsigned short> pageOf_;
  std::vector<Page> pages_;
  std::shared_ptr<const NeighbourTable> capsLock_;
};

// Whether `word` is written in capitals: two letters or more that have a case, none of them a
// small letter that has a capital (so "STRAßE" is, "A4" and "Kitap" are not: one capital alone
// is typed with Shift).
bool InCapitals(std::string_view word);

// Letters for the keyboard kinds: Unicode's Alphabetic property (letters of every script, and
// the vowel signs of the Indic ones, which have keys of their own).
bool IsLetter(char32_t c);

// `table` without the neighbours that are not letters of the keys that are (its Caps Lock table
// likewise): a slip then never puts a digit or a sign where the word had a letter. Keys that are
// no letters keep all theirs; an entry left with none goes.
NeighbourTable LettersOnly(const NeighbourTable& table);

// The 47 entries of the Turkish Q keyboard, in their fixed order: the window's table, lower case
// only, irregularities included. typogen names it "builtin" (kBuiltinKeyboard in keyboards.h).
void FillTurkishQ(NeighbourTable& dic);
NeighbourTable MakeTurkishQ();

}  // namespace typo
