// Neighbours of the boards read from XKB, checked against pictures of the boards: the Turkish Q
// board (tr), the Turkish F board (tr(f)) and the US board, which has no key left of Z.
#include "typo/keyboards.h"

#include <gtest/gtest.h>
#include <unicode/unistr.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "typo/keyboard_board.h"

namespace typo {
namespace {

std::string Utf8(std::u32string_view s) {
  icu::UnicodeString u;
  for (const char32_t c : s) u.append(static_cast<UChar32>(c));
  std::string out;
  return u.toUTF8String(out);
}

TEST(Keyboards, BuiltinIsTheWindowsTable) {
  const NeighbourTable builtin = MakeKeyboard(kBuiltinKeyboard);
  const NeighbourTable window = MakeTurkishQ();
  ASSERT_EQ(builtin.Count(), window.Count());
  for (std::size_t i = 0; i < window.Count(); ++i) {
    EXPECT_EQ(builtin.Entries()[i].key, window.Entries()[i].key);
    EXPECT_EQ(builtin.Entries()[i].items, window.Entries()[i].items);
  }
  EXPECT_EQ(ListKeyboards().front().name, kBuiltinKeyboard);
}

TEST(Keyboards, EveryBoardKeyHasItsPlace) {
  // 48 main-block keys on the ISO board (47 on the ANSI one), then 15 keypad keys.
  EXPECT_EQ(BoardKeys(Board::Iso105).size(), 48u + 15u);
  EXPECT_EQ(BoardKeys(Board::Ansi104).size(), 47u + 15u);
  for (const BoardKey& k : BoardKeys(Board::Ansi104)) EXPECT_NE(k.name, "LSGT");
}

#if TYPO_HAVE_XKB

// A board's neighbours of a character: row above, same row (left, right), row below; each left
// to right.
struct Expected {
  const char* layout;
  char32_t key;
  std::u32string neighbours;
};

TEST(Keyboards, BoardsGiveTheNeighboursAtEachShiftLevel) {
  const Expected cases[] = {
      // Turkish Q.
      {"tr", U'k', U"ıojlmö"},
      {"tr", U'K', U"IOJLMÖ"},  // Shift gives the capitals' neighbours
      {"tr", U'ı', U"89uojk"},
      {"tr", U'I', U"()UOJK"},
      {"tr", U'i', U"ğüş,."},
      {"tr", U'İ', U"ĞÜŞ;:"},
      {"tr", U'ş', U"pğliç."},
      {"tr", U'Ş', U"PĞLİÇ:"},
      {"tr", U'a', U"qws<z"},  // the key left of Z
      {"tr", U'z', U"as<x"},
      {"tr", U'ç', U"lşö."},
      {"tr", U'1', U"\"2q"},
      // Turkish F.
      {"tr(f)", U'f', U"12gu"},
      {"tr(f)", U'F', U"!\"GU"},
      {"tr(f)", U'k', U"rntmzs"},
      {"tr(f)", U'K', U"RNTMZS"},
      {"tr(f)", U'ı', U"45ğoea"},
      {"tr(f)", U'I', U"$%ĞOEA"},
      {"tr(f)", U'i', U"gğuejö"},
      {"tr(f)", U'İ', U"GĞUEJÖ"},
      {"tr(f)", U'j', U"ui<ö"},
      // US: no key left of Z, Backslash above Enter.
      {"us", U'z', U"asx"},
      {"us", U'Z', U"ASX"},
      {"us", U'a', U"qwsz"},
      {"us", U'\\', U"]"},
      {"us", U'm', U"jkn,"},
      {"us", U'<', U"KLM>"},  // Shift and comma, not a key left of Z
  };
  std::string_view layout;
  NeighbourTable table;
  for (const Expected& c : cases) {
    if (c.layout != layout) table = MakeKeyboard(layout = c.layout);
    const std::string key = Utf8(std::u32string(1, c.key));
    const auto* e = table.Find(c.key);
    ASSERT_NE(e, nullptr) << c.layout << ": " << key;
    EXPECT_EQ(Utf8(e->items), Utf8(c.neighbours)) << c.layout << ": " << key;
  }
}

TEST(Keyboards, GreekLettersAreFoundToo) {
  const NeighbourTable greek = MakeKeyboard("gr");
  const auto* alpha = greek.Find(U'α');
  ASSERT_NE(alpha, nullptr);
  EXPECT_EQ(Utf8(alpha->items), Utf8(U";ςσ«ζ"));  // « left of Z
  ASSERT_NE(greek.Find(U'Α'), nullptr);
}

std::optional<KeyboardError::Reason> Failure(std::string_view name) {
  try {
    MakeKeyboard(name);
  } catch (const KeyboardError& e) {
    EXPECT_EQ(e.name(), name);
    return e.reason();
  }
  return std::nullopt;
}

TEST(Keyboards, UnknownLayoutsAndMissingData) {
  using enum KeyboardError::Reason;
  for (const char* name : {"xx", "tr(zz)", "tr,de", "tr+de", "tr(f", "", "(f)", "TR "})
    EXPECT_EQ(Failure(name), Unknown) << name;

  const char* old = std::getenv("XKB_CONFIG_ROOT");
  const std::string saved = old ? old : "";
  setenv("XKB_CONFIG_ROOT", "/nonexistent", 1);
  EXPECT_EQ(Failure("tr"), DataMissing);
  EXPECT_THROW(ListKeyboards(), KeyboardError);
  if (old)
    setenv("XKB_CONFIG_ROOT", saved.c_str(), 1);
  else
    unsetenv("XKB_CONFIG_ROOT");
  EXPECT_EQ(Failure("tr"), std::nullopt);
}

TEST(Keyboards, ListsLayoutsWithTheirVariants) {
  const auto list = ListKeyboards();
  EXPECT_GT(list.size(), 500u);
  const auto description = [&](std::string_view name) -> std::string {
    for (const KeyboardInfo& k : list)
      if (k.name == name) return k.description;
    return "(missing)";
  };
  EXPECT_EQ(description("tr"), "Turkish");
  EXPECT_EQ(description("tr(f)"), "Turkish (F)");
  EXPECT_EQ(description("us"), "English (US)");
}

#else

TEST(Keyboards, OnlyTheBuiltinTableWithoutXkb) {
  EXPECT_THROW(MakeKeyboard("tr"), KeyboardError);
  EXPECT_EQ(ListKeyboards().size(), 1u);
}

#endif

}  // namespace
}  // namespace typo
