#include "typo/keyboard_board.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

namespace typo {
namespace {

constexpr int kKey = 4;  // a key's width in quarters

// A main-block key of one row and one key's width.
constexpr BoardKey Main(std::string_view name, int row, int left) {
  return {name, KeyBlock::Main, row, row, left, left + kKey};
}
constexpr BoardKey Pad(std::string_view name, int top, int bottom, int left, int width = kKey) {
  return {name, KeyBlock::Keypad, top, bottom, left, left + width};
}

// The keys of the main block's rows, from left to right.
constexpr std::string_view kDigitRow[] = {"AE01", "AE02", "AE03", "AE04", "AE05", "AE06",
                                          "AE07", "AE08", "AE09", "AE10", "AE11", "AE12"};
constexpr std::string_view kTopRow[] = {"AD01", "AD02", "AD03", "AD04", "AD05", "AD06",
                                        "AD07", "AD08", "AD09", "AD10", "AD11", "AD12"};
constexpr std::string_view kHomeRow[] = {"AC01", "AC02", "AC03", "AC04", "AC05", "AC06",
                                         "AC07", "AC08", "AC09", "AC10", "AC11"};
constexpr std::string_view kBottomRow[] = {"AB01", "AB02", "AB03", "AB04", "AB05",
                                           "AB06", "AB07", "AB08", "AB09", "AB10"};

// Places `names` side by side in `row` from `left` on.
template <std::size_t N>
constexpr void Row(std::array<BoardKey, N>& keys, std::size_t& at,
                   std::span<const std::string_view> names, int row, int left) {
  for (const std::string_view n : names) {
    keys[at++] = Main(n, row, left);
    left += kKey;
  }
}

// The keypad, beside neither block: / * - over 7 8 9 +, 4 5 6 (+), 1 2 3 (Enter), 0 (wide) and
// the decimal key. Num Lock and Enter type no character.
// clang-format off
constexpr BoardKey kKeypad[] = {
                         Pad("KPDV", 0, 0, 4), Pad("KPMU", 0, 0, 8), Pad("KPSU", 0, 0, 12),
    Pad("KP7", 1, 1, 0), Pad("KP8", 1, 1, 4),  Pad("KP9", 1, 1, 8),  Pad("KPAD", 1, 2, 12),
    Pad("KP4", 2, 2, 0), Pad("KP5", 2, 2, 4),  Pad("KP6", 2, 2, 8),
    Pad("KP1", 3, 3, 0), Pad("KP2", 3, 3, 4),  Pad("KP3", 3, 3, 8),
    Pad("KP0", 4, 4, 0, 2 * kKey),             Pad("KPDL", 4, 4, 8),
};
// clang-format on
constexpr std::size_t kKeypadKeys = std::size(kKeypad);

template <std::size_t N>
constexpr std::array<BoardKey, N> MakeBoard(Board board) {
  std::array<BoardKey, N> keys{};
  std::size_t at = 0;
  // The digits start one key in, after the key left of 1; the top letters after a Tab of 1.5
  // keys, the home row after a Caps Lock of 1.75 keys, the bottom row after a Shift of 1.25 keys
  // and the key left of Z (ISO) or a Shift of 2.25 keys (ANSI). Backslash ends the home row
  // (ISO) or, 1.5 keys wide, the top letter row (ANSI).
  keys[at++] = Main("TLDE", 0, 0);
  Row(keys, at, kDigitRow, 0, kKey);
  Row(keys, at, kTopRow, 1, 6);
  if (board == Board::Ansi104) keys[at++] = {"BKSL", KeyBlock::Main, 1, 1, 54, 60};
  Row(keys, at, kHomeRow, 2, 7);
  if (board == Board::Iso105) {
    keys[at++] = Main("BKSL", 2, 51);
    keys[at++] = Main("LSGT", 3, 5);
  }
  Row(keys, at, kBottomRow, 3, 9);
  for (const BoardKey& k : kKeypad) keys[at++] = k;
  return keys;
}

constexpr std::size_t kMainKeys = 1 + 12 + 12 + 11 + 1 + 10;  // and LSGT on the ISO board
constexpr auto kIso = MakeBoard<kMainKeys + 1 + kKeypadKeys>(Board::Iso105);
constexpr auto kAnsi = MakeBoard<kMainKeys + kKeypadKeys>(Board::Ansi104);

bool Spans(const BoardKey& k, int row) {
  return k.top <= row && row <= k.bottom;
}

bool Overlap(const BoardKey& a, const BoardKey& b) {
  return a.left < b.right && b.left < a.right;
}

// Indices of the neighbours of keys[i], in the documented order, each once.
std::vector<std::size_t> NeighbourKeys(std::span<const BoardKey> keys, std::size_t i) {
  const BoardKey& key = keys[i];
  std::vector<std::size_t> found;
  const auto add = [&](std::size_t j) {
    if (j != i && std::find(found.begin(), found.end(), j) == found.end()) found.push_back(j);
  };
  // Keys are listed from left to right within a row, so a scan meets them in that order.
  const auto overlapping = [&](int row) {
    for (std::size_t j = 0; j < keys.size(); ++j)
      if (keys[j].block == key.block && Spans(keys[j], row) && Overlap(keys[j], key)) add(j);
  };
  overlapping(key.top - 1);
  for (const bool left : {true, false})
    for (int row = key.top; row <= key.bottom; ++row)
      for (std::size_t j = 0; j < keys.size(); ++j)
        if (keys[j].block == key.block && Spans(keys[j], row) &&
            (left ? keys[j].right == key.left : keys[j].left == key.right))
          add(j);
  overlapping(key.bottom + 1);
  return found;
}

char32_t AtLevel(const KeyCharacters& k, int level) {
  return level == 1 ? k.level1 : k.level2;
}

}  // namespace

std::span<const BoardKey> BoardKeys(Board board) {
  if (board == Board::Iso105) return kIso;
  return kAnsi;
}

Board ChooseBoard(std::span<const KeyCharacters> iso) {
  const auto keys = BoardKeys(Board::Iso105);
  if (iso.size() != keys.size()) throw std::invalid_argument("One set of characters per key");
  std::size_t lsgt = 0;
  while (keys[lsgt].name != "LSGT") ++lsgt;
  const auto elsewhere = [&](char32_t c) {
    for (std::size_t j = 0; j < keys.size(); ++j)
      if (j != lsgt && keys[j].block == KeyBlock::Main &&
          (iso[j].level1 == c || iso[j].level2 == c))
        return true;
    return false;
  };
  for (const char32_t c : {iso[lsgt].level1, iso[lsgt].level2})
    if (c != 0 && !elsewhere(c)) return Board::Iso105;
  return Board::Ansi104;
}

NeighbourTable NeighboursFromKeys(Board board, std::span<const KeyCharacters> chars) {
  const auto keys = BoardKeys(board);
  if (chars.size() != keys.size()) throw std::invalid_argument("One set of characters per key");
  NeighbourTable table;
  std::u32string claimed;  // characters given their key already (a few hundred at most)
  std::u32string neighbours;
  for (const KeyBlock block : {KeyBlock::Main, KeyBlock::Keypad})
    for (const int level : {1, 2})
      for (std::size_t i = 0; i < keys.size(); ++i) {
        const char32_t c = AtLevel(chars[i], level);
        if (keys[i].block != block || c == 0 || claimed.find(c) != std::u32string::npos) continue;
        claimed += c;
        neighbours.clear();
        for (const std::size_t j : NeighbourKeys(keys, i)) {
          const char32_t m = AtLevel(chars[j], level);
          if (m != 0 && m != c && neighbours.find(m) == std::u32string::npos) neighbours += m;
        }
        if (!neighbours.empty()) table.Add(c, neighbours);
      }
  return table;
}

}  // namespace typo
