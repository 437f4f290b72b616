#include "typo/neighbour_table.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace typo {
namespace {

TEST(NeighbourTable, HoldsTheTurkishQRowsInOrder) {
  const NeighbourTable dic = MakeTurkishQ();
  ASSERT_EQ(dic.Count(), 47u);
  const std::u32string keys = U"qwertyuıopğasdfghjklşizxcvbnmöç.\"234567890!'?#$";
  ASSERT_EQ(keys.size(), 47u);
  std::size_t total = 0;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(dic.Entries()[i].key, keys[i]) << "row " << i;
    total += dic.Entries()[i].items.size();
  }
  EXPECT_EQ(total, 206u);
  EXPECT_EQ(dic.Items(U'ı'), U"iou89k");
  EXPECT_EQ(dic.Items(U'ç'), U"ö.lş.");
  EXPECT_EQ(dic.Items(U'"'), U"1");
  EXPECT_EQ(dic.Items(U'$'), U"#½");
  EXPECT_EQ(dic.Items(U'!'), U"é'");
}

TEST(NeighbourTable, LooksUpExactCodePointsOnly) {
  const NeighbourTable dic = MakeTurkishQ();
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
  for (const char32_t k : {char32_t{U'γ'}, char32_t{U'з'}, char32_t{0x1F601}, char32_t{0x110000},
                           char32_t{0xFFFFFFFF}, char32_t{0x181}})
    EXPECT_FALSE(dic.ContainsKey(k)) << std::uint32_t{k};
  EXPECT_THROW(dic.Add(0x110000, U"x"), std::invalid_argument);
}

}  // namespace
}  // namespace typo
