/*
 * Checks the table that gives each character the characters beside it on the keyboard, mostly on
 * the rows MakeTurkishQ builds. Rows keep the order they were added in, a key is found only by its
 * exact code point, and a missing or repeated key throws. LettersOnly derives a second table from
 * the first and treats the Caps Lock table attached to it the same way. The tests of capitals and
 * letters used with these tables are checked beside them.
 */
#include "typo/neighbour_table.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace typo {
namespace {

TEST(NeighbourTable, TellsWordsInCapitals) {
  // Two capitals are enough ("TV"), but one is not ("A", "3M", "A101"), and a single small letter
  // spoils the word ("KİTaP"). Punctuation does not count against it, nor does ß, and bytes that
  // are not UTF-8 give false.
  const struct {
    const char* word;
    bool capitals;
  } cases[] = {
      {"ŞOK", true},         {"TEKNOSA", true}, {"EREĞLİ", true}, {"TV", true},
      {"İSTANBUL'DA", true}, {"A101", false},   {"A", false},     {"Ş", false},
      {"3M", false},         {"Kitap", false},  {"KİTaP", false}, {"kitap", false},
      {"", false},           {"12.500", false}, {"STRAßE", true}, {"ΑΘΗΝΑ", true},
      {"МОСКВА", true},      {"Москва", false}, {"ŞOK,", true},   {"\xff\xfe", false},
  };
  for (const auto& c : cases) EXPECT_EQ(InCapitals(c.word), c.capitals) << c.word;
}

TEST(NeighbourTable, LettersOnlyDropsTheKeysThatTypeNoLetterForALetter) {
  NeighbourTable dic = MakeTurkishQ();
  NeighbourTable caps;
  // The row of İ loses its comma and period and keeps ĞÜŞ, while the row of the comma stays whole
  // because its key is no letter.
  caps.Add(U'İ', U"ĞÜŞ,.");
  caps.Add(U',', U"İ.");
  caps.Add(U'Ə', U"4%");  // left with none: the entry goes
  dic.SetCapsLock(std::move(caps));
  const NeighbourTable letters = LettersOnly(dic);
  const struct {
    char32_t key;
    std::u32string neighbours;  // empty: no entry
  } cases[] = {
      {U'i', U"ışğü"},                                    // , and . go
      {U'p', U"oğş"},                                     // 0 and * go
      {U'q', U"w"},    {U'a', U"qwsz"}, {U'2', U"13qw"},  // digits and signs keep theirs
      {U'.', U"çş"},   {U'"', U"1"},    {U'!', U"é'"},
  };
  for (const auto& c : cases) {
    const auto* e = letters.Find(c.key);
    ASSERT_NE(e, nullptr) << static_cast<std::uint32_t>(c.key);
    EXPECT_TRUE(e->items == c.neighbours) << static_cast<std::uint32_t>(c.key);
  }
  // Each built-in letter row keeps at least one letter, so no entry goes and the count stays the
  // same.
  EXPECT_EQ(letters.Count(), dic.Count());
  ASSERT_NE(letters.CapsLock(), nullptr);
  EXPECT_TRUE(letters.CapsLock()->Items(U'İ') == U"ĞÜŞ");
  EXPECT_TRUE(letters.CapsLock()->Items(U',') == U"İ.");
  EXPECT_FALSE(letters.CapsLock()->ContainsKey(U'Ə'));
  // A table without a Caps Lock table gives a result without one, not an empty one.
  EXPECT_EQ(LettersOnly(MakeTurkishQ()).CapsLock(), nullptr);
  // Indic vowel signs have keys of their own and are letters.
  EXPECT_TRUE(IsLetter(U'\u093E'));
  EXPECT_FALSE(IsLetter(U'5'));
  EXPECT_FALSE(IsLetter(U'<'));
}

TEST(NeighbourTable, HoldsTheTurkishQRowsInOrder) {
  const NeighbourTable dic = MakeTurkishQ();
  ASSERT_EQ(dic.Count(), 47u);
  const std::u32string keys = U"qwertyuıopğasdfghjklşizxcvbnmöç.\"234567890!'?#$";
  // Guards the literal itself, since the loop uses its length to index the entries.
  ASSERT_EQ(keys.size(), 47u);
  std::size_t total = 0;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(dic.Entries()[i].key, keys[i]) << "row " << i;
    total += dic.Entries()[i].items.size();
  }
  // The sum over all rows shows a neighbour lost or doubled in a row that is not spelled out
  // below.
  EXPECT_EQ(total, 206u);
  EXPECT_EQ(dic.Items(U'ı'), U"iou89k");
  // The period stands twice in this row: items are compared as stored, repeats included.
  EXPECT_EQ(dic.Items(U'ç'), U"ö.lş.");
  EXPECT_EQ(dic.Items(U'"'), U"1");
  EXPECT_EQ(dic.Items(U'$'), U"#½");
  EXPECT_EQ(dic.Items(U'!'), U"é'");
}

TEST(NeighbourTable, LooksUpExactCodePointsOnly) {
  const NeighbourTable dic = MakeTurkishQ();
  // Case is not folded, so A is missing though a is a key. Being a neighbour does not make a key
  // either: 1 stands in the row of the double quote but has no row.
  const struct {
    char32_t key;
    bool present;
  } cases[] = {{U'A', false}, {U'İ', false}, {U'ü', false}, {U',', false},
               {U'1', false}, {U'Ş', false}, {U' ', false}, {0x1F600, false},
               {U'ı', true},  {U'"', true},  {U'i', true},  {U'ş', true}};
  for (const auto& c : cases) EXPECT_EQ(dic.ContainsKey(c.key), c.present) << int(c.key);
}

TEST(NeighbourTable, ReportsMissingAndRepeatedKeys) {
  NeighbourTable dic = MakeTurkishQ();
  try {
    dic.Items(U'A');
    FAIL() << "no error";
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "Item not found");
  }
  try {
    dic.Add(U'q', U"x");
    FAIL() << "no error";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Duplicates not allowed");
  }
  // The refused Add changed nothing: the count is still 47 and q has its old row, not "x".
  EXPECT_EQ(dic.Count(), 47u);
  EXPECT_EQ(dic.Items(U'q'), U"w21");
  dic.Add(0x10000, U"😀");  // keys beyond the fast range work too
  EXPECT_EQ(dic.Items(0x10000), U"😀");
}

TEST(NeighbourTable, FindsKeysOfEveryScript) {
  NeighbourTable dic;
  const char32_t added[] = {U'a', U'α', U'β', U'ж', 0x1F600, 0x10FFFF, 0x17F, 0x180};
  for (const char32_t k : added) dic.Add(k, U"x");
  for (const char32_t k : added) EXPECT_TRUE(dic.ContainsKey(k)) << int(k);
  // Absent keys next to present ones, such as γ after β and 0x181 after 0x180, must not match.
  // Values above 0x10FFFF, the last code point, are simply not found by a lookup, whereas Add
  // refuses them with an exception.
  for (const char32_t k : {char32_t{U'γ'}, char32_t{U'з'}, char32_t{0x1F601}, char32_t{0x110000},
                           char32_t{0xFFFFFFFF}, char32_t{0x181}})
    EXPECT_FALSE(dic.ContainsKey(k)) << std::uint32_t{k};
  EXPECT_THROW(dic.Add(0x110000, U"x"), std::invalid_argument);
}

}  // namespace
}  // namespace typo
