/*
 * Maps a key's character to its neighbours, each also kept ready in UTF-8. Entries sit in the
 * order they were added; lookup goes through slot numbers, held in a flat array for keys below
 * kDirect and in pages made on demand for the rest. The other functions test for letters and
 * capitals, derive a letters-only table and build the Turkish Q one.
 */
#include "typo/neighbour_table.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <stdexcept>

#include "typo/utf8.h"

namespace typo {
namespace {

// U8_APPEND sets error for surrogates and for values above U+10FFFF, so neither becomes a
// neighbour.
std::string ToUtf8(char32_t c) {
  char buf[U8_MAX_LENGTH];
  std::int32_t len = 0;
  UBool error = false;
  U8_APPEND(reinterpret_cast<std::uint8_t*>(buf), len, U8_MAX_LENGTH, static_cast<UChar32>(c),
            error);
  if (error) throw std::invalid_argument("Not a character");
  return std::string(buf, static_cast<std::size_t>(len));
}

}  // namespace

void NeighbourTable::Add(char32_t key, std::u32string_view neighbours) {
  if (ContainsKey(key)) throw std::invalid_argument("Duplicates not allowed");
  if (key > 0x10FFFF) throw std::invalid_argument("Not a character");
  Entry e{key, std::u32string(neighbours), {}, 0};
  e.neighbours.reserve(neighbours.size());
  for (char32_t m : neighbours) {
    e.neighbours.push_back({ToUtf8(m)});
    // For p in the Turkish Q table, oğ0*ş adds up to 1 + 2 + 1 + 1 + 2 = 7 bytes.
    e.neighbourBytes += e.neighbours.back().utf8.size();
  }
  if (entries_.size() >= 0xFFFF) throw std::length_error("Too many keys");
  entries_.push_back(std::move(e));
  // Slots count from 1, as 0 marks an absent key; the limit above keeps the largest at 0xFFFF.
  const auto slot = static_cast<unsigned short>(entries_.size());
  if (key < kDirect) {
    direct_[key] = slot;
    return;
  }
  const std::size_t page = key >> kPageBits;
  if (page >= pageOf_.size()) pageOf_.resize(page + 1);
  // Page numbers are also stored plus one, so a zero from resize means no page yet.
  if (pageOf_[page] == 0) {
    pages_.emplace_back();
    pageOf_[page] = static_cast<unsigned short>(pages_.size());
  }
  pages_[pageOf_[page] - 1][key & ((1u << kPageBits) - 1)] = slot;
}

// Finds only keys from kDirect up, since Add records lower ones in direct_ alone.
const NeighbourTable::Entry* NeighbourTable::FindBeyondDirect(char32_t key) const noexcept {
  const std::size_t page = key >> kPageBits;
  if (page >= pageOf_.size() || pageOf_[page] == 0) return nullptr;
  const auto slot = pages_[pageOf_[page] - 1][key & ((1u << kPageBits) - 1)];
  return slot ? &entries_[slot - 1] : nullptr;
}

const std::u32string& NeighbourTable::Items(char32_t key) const {
  const Entry* e = Find(key);
  if (!e) throw std::out_of_range("Item not found");
  return e->items;
}

void NeighbourTable::SetCapsLock(NeighbourTable table) {
  capsLock_ = std::make_shared<const NeighbourTable>(std::move(table));
}

bool InCapitals(std::string_view word) {
  int capitals = 0;
  for (std::size_t i = 0; i < word.size();) {
    const std::size_t len = CharLength(word, i);
    const auto c = static_cast<UChar32>(CharAt(word, i, len));
    i += len;
    if (!u_hasBinaryProperty(c, UCHAR_CASED)) continue;
    // A small letter with no single-character capital, such as ß, passes, so STRAßE is in
    // capitals; a lone A is not, having one cased letter.
    if (u_hasBinaryProperty(c, UCHAR_LOWERCASE) && u_toupper(c) != c) return false;
    ++capitals;
  }
  return capitals >= 2;
}

bool IsLetter(char32_t c) {
  return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC);
}

// A key that is not a letter keeps its whole row; a letter key keeps its letter neighbours, so y
// goes from tu67h to tuh, and is dropped when none are left.
NeighbourTable LettersOnly(const NeighbourTable& table) {
  NeighbourTable letters;
  std::u32string kept;
  for (const NeighbourTable::Entry& e : table.Entries()) {
    if (!IsLetter(e.key)) {
      letters.Add(e.key, e.items);
      continue;
    }
    kept.clear();
    for (const char32_t m : e.items)
      if (IsLetter(m)) kept += m;
    if (!kept.empty()) letters.Add(e.key, kept);
  }
  if (const NeighbourTable* caps = table.CapsLock()) letters.SetCapsLock(LettersOnly(*caps));
  return letters;
}

// Adds to dic without clearing it, so a key already there makes Add throw, with the rows before it
// left in place.
void FillTurkishQ(NeighbourTable& dic) {
  static constexpr struct {
    char32_t key;
    const char32_t* neighbours;
  } kRows[] = {
      {U'q', U"w21"},    {U'w', U"qes23"},  {U'e', U"wrd34"},  {U'r', U"etf45"},  {U't', U"ryg56"},
      {U'y', U"tu67h"},  {U'u', U"yıhj78"}, {U'ı', U"iou89k"}, {U'o', U"pı90l"},  {U'p', U"oğ0*ş"},
      {U'ğ', U"pü*-i"},  {U'a', U"qwsz"},   {U's', U"adwexz"}, {U'd', U"sferxc"}, {U'f', U"dgrtvc"},
      {U'g', U"fhtybv"}, {U'h', U"gjyubn"}, {U'j', U"hkuınm"}, {U'k', U"jlıomö"}, {U'l', U"kşopöç"},
      {U'ş', U"lipğç."}, {U'i', U"ış,ğü."}, {U'z', U"<xas"},   {U'x', U"zcsd"},   {U'c', U"xvdf"},
      {U'v', U"fgcb."},  {U'b', U"vngh"},   {U'n', U"bmhj"},   {U'm', U"nöjk"},   {U'ö', U"mçkl"},
      {U'ç', U"ö.lş."},  {U'.', U"çş"},     {U'"', U"1"},      {U'2', U"13qw"},   {U'3', U"24we"},
      {U'4', U"35er"},   {U'5', U"46rt"},   {U'6', U"57ty"},   {U'7', U"68yu"},   {U'8', U"79uı"},
      {U'9', U"80uı"},   {U'0', U"9*op"},   {U'!', U"é'"},     {U'\'', U"^!"},    {U'?', U"=_"},
      {U'#', U"£$"},     {U'$', U"#½"},
  };
  for (const auto& row : kRows) dic.Add(row.key, row.neighbours);
}

NeighbourTable MakeTurkishQ() {
  NeighbourTable dic;
  FillTurkishQ(dic);
  return dic;
}

}  // namespace typo
