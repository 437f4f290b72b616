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

struct Expected {
  char32_t key;
  std::u32string neighbours;  // row above, same row (left, right), row below; left to right
};

void ExpectNeighbours(std::string_view layout, std::initializer_list<Expected> cases) {
  const NeighbourTable table = MakeKeyboard(layout);
  for (const Expected& c : cases) {
    const auto* e = table.Find(c.key);
    ASSERT_NE(e, nullptr) << layout << ": " << Utf8(std::u32string(1, c.key));
    EXPECT_EQ(Utf8(e->items), Utf8(c.neighbours))
        << layout << ": " << Utf8(std::u32string(1, c.key));
  }
}

TEST(Keyboards, TurkishQBoard) {
  ExpectNeighbours("tr", {
                             {U'k', U"ıojlmö"},
                             {U'K', U"IOJLMÖ"},  // Shift gives the capitals' neighbours
                             {U'ı', U"89uojk"},
                             {U'I', U"()UOJK"},
                             {U'i', U"ğüş,."},
                             {U'İ', U"ĞÜŞ;:"},
                             {U'ş', U"pğliç."},
                             {U'Ş', U"PĞLİÇ:"},
                             {U'a', U"qws<z"},  // the key left of Z
                             {U'z', U"as<x"},
                             {U'ç', U"lşö."},
                             {U'1', U"\"2q"},
                         });
}

TEST(Keyboards, TurkishFBoard) {
  ExpectNeighbours("tr(f)", {
                                {U'f', U"12gu"},
                                {U'F', U"!\"GU"},
                                {U'k', U"rntmzs"},
                                {U'K', U"RNTMZS"},
                                {U'ı', U"45ğoea"},
                                {U'I', U"$%ĞOEA"},
                                {U'i', U"gğuejö"},
                                {U'İ', U"GĞUEJÖ"},
                                {U'j', U"ui<ö"},
                            });
}

TEST(Keyboards, UsBoardHasNoKeyLeftOfZ) {
  ExpectNeighbours("us", {
                             {U'z', U"asx"},
                             {U'Z', U"ASX"},
                             {U'a', U"qwsz"},
                             {U'\\', U"]"},  // above Enter
                             {U'm', U"jkn,"},
                             {U'<', U"KLM>"},  // Shift and comma, not a key left of Z
                         });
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
