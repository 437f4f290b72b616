// The keyboard neighbour table: for a key of the Turkish Q keyboard, the characters that a finger
// slipping to an adjacent key types instead, in the order in which the generators use them.
#pragma once

#include <array>
#include <cstddef>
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

  // The entry of `key`, or nullptr. Constant time for the keys the fixed data uses.
  const Entry* Find(char32_t key) const noexcept {
    if (key < kDirect) {
      const auto slot = direct_[key];
      return slot ? &entries_[slot - 1] : nullptr;
    }
    for (const Entry& e : entries_)
      if (e.key == key) return &e;
    return nullptr;
  }

 private:
  static constexpr char32_t kDirect = 0x180;  // covers ASCII, Latin-1 and the Turkish letters
  std::vector<Entry> entries_;
  std::array<unsigned short, kDirect> direct_{};  // 1-based index into entries_, 0 = none
};

// The 47 entries of the Turkish Q keyboard, in their fixed order.
void FillTurkishQ(NeighbourTable& dic);
NeighbourTable MakeTurkishQ();

}  // namespace typo
