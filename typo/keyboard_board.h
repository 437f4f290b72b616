// Where the keys of a standard PC keyboard sit, and the neighbour table that follows from a
// layout's characters on them. Plain data and arithmetic: reading a layout is keyboard_xkb.h's
// job, so this part builds everywhere.
//
// The board is the standard 105-key one (ISO: a key left of Z, Backslash left of a tall Enter),
// or the 104-key one (ANSI: no key left of Z, Backslash above Enter) for a layout whose key left
// of Z adds nothing (see ChooseBoard). Only keys that type characters are placed: the four rows
// of the main block from the digits down, and the keypad. The space bar is left out: a slip onto
// it splits the word, which is not a wrong key.
//
// Neighbours of a key: the keys of the row above that overlap it, the keys left and right of it
// in its own row, then the keys of the row below that overlap it; each group from left to
// right. The keypad's keys are neighbours of each other only.
#pragma once

#include <span>
#include <string_view>

#include "typo/neighbour_table.h"

namespace typo {

enum class Board { Iso105, Ansi104 };
enum class KeyBlock { Main, Keypad };

// One key: its XKB name (AE01, AD01, LSGT, KP7, ...), its block, the rows it spans (0 is the top
// row of its block) and its left and right edges in quarters of a key's width.
struct BoardKey {
  std::string_view name;
  KeyBlock block;
  int top, bottom;
  int left, right;
};

// The keys of `board`, row by row from the top, each row from left to right; the main block
// first, then the keypad.
std::span<const BoardKey> BoardKeys(Board board);

// The characters a layout types on a key without a modifier (level 1) and with Shift (level 2);
// 0 where it types none there (no symbol, a dead key, a control character).
struct KeyCharacters {
  char32_t level1 = 0;
  char32_t level2 = 0;
};

// The 105-key board, unless the key left of Z (LSGT) types nothing at levels 1 and 2 that no
// other key of the main block types there too: then it is the filler XKB gives every layout
// (< and >, which a US board has on comma and full stop), and the layout is a 104-key one.
// `iso` holds the characters of BoardKeys(Board::Iso105), in that order.
Board ChooseBoard(std::span<const KeyCharacters> iso);

// The neighbour table of a layout whose characters on BoardKeys(board) are `keys` (same order).
// The neighbours of a character are the characters at its own level on its key's neighbours, in
// their order, each once, never the character itself. A character typed by more than one key
// takes the one a typist would use: the main block before the keypad, then level 1 before
// level 2, then the first key in the order of BoardKeys. Entries come in that order too; a
// character without neighbours has none.
NeighbourTable NeighboursFromKeys(Board board, std::span<const KeyCharacters> keys);

}  // namespace typo
