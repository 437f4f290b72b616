/*
 * Checks duplicate removal over lists of lines and the choice of the locale it sorts by. Most
 * cases go through one helper that fills a list, runs the removal under a collator for a given
 * locale and hands back what is left. Expected results come from hand-written tables and, in one
 * test, from a slower algorithm run on the same words. The locale tests set process-wide
 * environment variables, so they depend on what those hold when each lookup runs.
 */
#include "typo/dedupe.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>

#include "tests/environment.h"
#include "typo/system_locale.h"

namespace typo {
namespace {

using Lines = std::vector<std::string>;

// Builds a fresh list on each call because the removal works in place; the caller's lines stay as
// they were and can be used again for a second pass.
Lines Dedupe(const Lines& lines, const std::string& locale) {
  MemoryLineList list;
  for (const auto& s : lines) list.Add(s);
  RemoveDuplicates(list, LineCollator(locale));
  return list.Lines();
}

TEST(RemoveDuplicates, SortsAndKeepsTheFirstOfEachGroup) {
  const struct {
    const char* locale;
    Lines in, out;
  } cases[] = {
      {"en_US", {}, {}},
      {"en_US", {"", "b", "", "a", ""}, {"", "a", "b"}},
      {"en_US", {"b", "a", "B"}, {"a", "b"}},
      {"en_US", {"Book", "book", "BOOK"}, {"Book"}},
      {"en_US", {"BOOK", "book", "Book"}, {"BOOK"}},
      {"en_US", {"zil", "dal", "çay", "cam"}, {"cam", "çay", "dal", "zil"}},
      {"tr_TR", {"zil", "dal", "çay", "cam"}, {"cam", "çay", "dal", "zil"}},
      {"en_US", {"I", "i"}, {"I"}},
      {"tr_TR", {"ılık", "ILIK"}, {"ılık"}},
      {"tr_TR", {"İnce", "ince"}, {"İnce"}},
      {"tr_TR", {"i", "I"}, {"I", "i"}},
      // Only case is ignored: accents, width, compatibility forms, soft hyphens, punctuation
      // and spaces all count.
      {"en_US", {"e", "é", "E"}, {"e", "é"}},
      {"en_US", {"A", "Ａ"}, {"A", "Ａ"}},
      {"en_US", {"fi", "ﬁ"}, {"fi", "ﬁ"}},
      {"en_US", {"kitap", "ki\u00ADtap"}, {"kitap", "ki\u00ADtap"}},
      {"en_US", {"STRASSE", "straße"}, {"STRASSE", "straße"}},
      {"en_US", {"a b", "ab", "a-b"}, {"a b", "a-b", "ab"}},
      {"en_US", {"a\x01", "a"}, {"a", "a\x01"}},
      // The same text spelt with a combining accent is the same line.
      {"en_US", {"caf\u00E9", "cafe\u0301", "CAFÉ"}, {"caf\u00E9"}},
      {"", {"b", "😀", "A", "a", "😀"}, {"😀", "A", "b"}},  // symbols sort before letters
  };
  for (const auto& c : cases) {
    const Lines once = Dedupe(c.in, c.locale);
    EXPECT_EQ(once, c.out) << c.locale << " " << ::testing::PrintToString(c.in);
    // A result is already sorted and holds one line per group, so a second pass must change
    // nothing.
    EXPECT_EQ(Dedupe(once, c.locale), once)
        << "second pass changed " << ::testing::PrintToString(c.in);
  }
}

TEST(RemoveDuplicates, SortsLongLinesThatDifferOnlyAtTheirEnd) {
  // Sorted a level per 8 key bytes, such lines once ran out of stack: a few of them, and a
  // group large enough for the radix sort.
  const std::string longer(3'000'000, 'a'), shorter(200'000, 'a');
  Lines lines;
  for (const char* end : {"c", "b", "B", "a"}) lines.push_back(longer + end);
  // The modulo gives each of the 35 endings d0 to d34 twice, so 70 lines shrink to 35.
  for (int i = 0; i < 70; ++i) lines.push_back(shorter + "d" + std::to_string(i % 35));
  const Lines out = Dedupe(lines, "en_US");
  // The other three are the long lines, where b and B merge. This must be an assertion that stops
  // the test, since the indexing below needs those entries. The long lines come first because they
  // still have an a where the shorter ones have d.
  ASSERT_EQ(out.size(), 35u + 3u);
  EXPECT_EQ(out[0], longer + "a");
  EXPECT_EQ(out[1], longer + "b");
  EXPECT_EQ(out[2], longer + "c");
  EXPECT_EQ(out[3], shorter + "d0");
  EXPECT_EQ(out[4], shorter + "d1");
  EXPECT_EQ(out[5], shorter + "d10");
}

TEST(RemoveDuplicates, ActsOnItsOwnListOnly) {
  MemoryLineList in{"b", "a"};
  // Holds a duplicate on purpose, so a removal that reached this list would show in its text.
  const MemoryLineList untouched{"z", "z"};
  RemoveDuplicates(in, LineCollator("en_US"));
  EXPECT_EQ(in.Text(), "a\nb\n");
  EXPECT_EQ(untouched.Text(), "z\nz\n");
}

TEST(RemoveDuplicates, AgreesWithInsertionIntoASortedList) {
  // The plain algorithm: binary search among the kept lines, insert unless an equal one is there.
  const LineCollator collator("tr_TR");
  Lines words = {"kitap", "Kitap", "KİTAP", "kıtap", "KITAP", "ağaç", "Ağaç", "agac", "",
                 "çay",   "Çay",   "cay",   "ÇAY",   "şey",   "sey",  "öz",   "oz",   "Öz",
                 "ılık",  "ILIK",  "ilik",  "İLİK",  " a",    "a",    "a.",   "a-",   "😀x"};
  // Orders two lines by the bytes of their sort keys; zero means the collator treats them as the
  // same line.
  const auto compare = [&](const std::string& a, const std::string& b) {
    std::string ka, kb;
    collator.AppendSortKey(a, ka);
    collator.AppendSortKey(b, kb);
    return ka.compare(kb);
  };
  Lines kept;
  for (const auto& w : words) {
    const auto at = std::lower_bound(
        kept.begin(), kept.end(), w,
        [&](const std::string& a, const std::string& b) { return compare(a, b) < 0; });
    // The end test must come first, as there is no line to compare there. Inserting at the lower
    // bound keeps the list sorted for the next search, and skipping an equal line keeps the
    // earliest spelling.
    if (at == kept.end() || compare(*at, w) != 0) kept.insert(at, w);
  }
  EXPECT_EQ(Dedupe(words, "tr_TR"), kept);
}

// An empty LC_ALL falls through to LC_COLLATE, but C in LC_ALL still wins over tr_TR below it and
// gives the empty root locale. Encoding and modifier suffixes are dropped, as in sr_RS@latin
// giving sr_RS.
TEST(UserCollationLocale, ReadsLcAllThenLcCollateThenLang) {
  // A null `expected`: the system's own setting, "" but on Windows.
  const struct {
    const char *all, *collate, *lang, *expected;
  } cases[] = {
      {"tr_TR.UTF-8", "de_DE.UTF-8", "en_US.UTF-8", "tr_TR"},
      {"", "de_DE.UTF-8", "en_US.UTF-8", "de_DE"},
      {nullptr, nullptr, "en_US.UTF-8", "en_US"},
      {nullptr, nullptr, "sr_RS@latin", "sr_RS"},
      {"C", "tr_TR.UTF-8", nullptr, ""},
      {"C.UTF-8", nullptr, nullptr, ""},
      {"POSIX", nullptr, nullptr, ""},
      {nullptr, nullptr, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SetEnv("LC_ALL", c.all);
    SetEnv("LC_COLLATE", c.collate);
    SetEnv("LANG", c.lang);
    EXPECT_EQ(UserCollationLocale(), c.expected ? c.expected : SystemCollationLocale())
        << (c.all ? c.all : "-");
  }
  // Leaves the variables cleared whichever row of the table comes last.
  SetEnv("LC_ALL", nullptr);
  SetEnv("LC_COLLATE", nullptr);
  SetEnv("LANG", nullptr);
  // The root order still ignores case.
  EXPECT_EQ(Dedupe({"b", "B", "a"}, ""), (Lines{"a", "b"}));
}

TEST(SystemCollationLocale, IsWindowsUserLocaleElseNone) {
#ifdef _WIN32
  EXPECT_NE(SystemCollationLocale(), "");
#else
  EXPECT_EQ(SystemCollationLocale(), "");
#endif
}

// Hyphens become underscores and a script part is kept; an empty or malformed tag gives an empty
// name.
TEST(IcuLocaleFromLanguageTag, ConvertsWindowsLocaleNames) {
  const struct {
    const char *tag, *expected;
  } cases[] = {
      {"tr-TR", "tr_TR"}, {"en-US", "en_US"}, {"sr-Latn-RS", "sr_Latn_RS"},
      {"de", "de"},       {"", ""},           {"not a tag", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(IcuLocaleFromLanguageTag(c.tag), c.expected) << c.tag;
}

}  // namespace
}  // namespace typo
