/*
 * Finds a letter's spelling by binary search in the tables of ascii_table.inc, with the German
 * rules trying their own table before the Latin one.
 */
#include "typo/ascii_table.h"

#include <algorithm>
#include <iterator>

namespace typo {

namespace {

struct TableEntry {
  char32_t c;
  AsciiFold fold;
  std::string_view spelling, beforeLower;
};

#include "typo/ascii_table.inc"

const TableEntry* Find(const TableEntry* begin, const TableEntry* end, char32_t c) {
  // The search needs the entries in ascending order of c.
  const TableEntry* at =
      std::lower_bound(begin, end, c, [](const TableEntry& e, char32_t c) { return e.c < c; });
  return at != end && at->c == c ? at : nullptr;
}

}  // namespace

AsciiSpelling TabledSpelling(AsciiRules rules, char32_t c) {
  const TableEntry* e = nullptr;
  if (rules == AsciiRules::German) e = Find(std::begin(kGerman), std::end(kGerman), c);
  if (!e) e = Find(std::begin(kLatin), std::end(kLatin), c);
  // In neither table: the default, Same with empty spellings.
  if (!e) return {};
  return {e->fold, e->spelling, e->beforeLower};
}

std::string_view AsciiTableIcuVersion() {
  return kTableIcuVersion;
}

}  // namespace typo
