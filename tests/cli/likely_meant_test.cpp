// The hints under a missing file's error: kinds given as separate words, and a dictionary after
// a bare --drop-words.
#include "cli/likely_meant.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_typogen.h"
#include "temp_dir.h"

namespace {

using typo::TypoKind;

struct HintCase {
  std::vector<typo::KindStep> kinds;
  std::vector<std::string> files;
  std::string missing;
  bool bareDropWords;
  std::string hints;
};

class LikelyMeantTest : public TempDirTest {};

TEST_F(LikelyMeantTest, HintsWhatTheMissingFileMostLikelyWas) {
  File("xx-custom.dic", "1\nkitap\n");
  File("xx-custom.aff", "SET UTF-8\n");
  const std::string dicpath = dir_.string();
  const std::string kinds = "typogen: kinds are joined by commas: ";
  const std::string dictionary = "typogen: the dictionary goes after '=': ";
  constexpr typo::TypoStep Dotless = typo::TypoStep::Dotless;
  const HintCase cases[] = {
      {{{TypoKind::MissingLetter}}, {"swapped"}, "swapped", false, kinds + "'missing,swapped'\n"},
      // Every kind named as a file joins, once, in the order given; other files do not.
      {{{TypoKind::WrongKey}, {TypoKind::MissingLetter}},
       {"swapped", "words.txt", "doubled", "swapped"},
       "swapped",
       false,
       kinds + "'wrong-key,missing,swapped,doubled'\n"},
      {{{TypoKind::MissingLetter}}, {"missing"}, "missing", false, ""},  // given already
      {{{TypoKind::MissingLetter}}, {"combo"}, "combo", false, ""},      // holds it already
      // Names of several kinds and two-step kinds join too; combo's five are written so.
      {{{TypoKind::Ascii}},
       {"combo", "dotless+missing"},
       "combo",
       false,
       kinds + "'ascii,combo,dotless+missing'\n"},
      {{{TypoKind::Ascii},
        {TypoKind::MissingLetter, Dotless},
        {TypoKind::SwappedLetter, Dotless},
        {TypoKind::WrongKey, Dotless},
        {TypoKind::DoubledLetter, Dotless},
        {TypoKind::ExtraKey, Dotless},
        {TypoKind::SwappedLetter}},
       {"ascii+combo"},
       "ascii+combo",
       false,
       kinds + "'ascii,dotless+combo,swapped,ascii+combo'\n"},
      {{{TypoKind::MissingLetter}}, {"words.txt"}, "words.txt", true, ""},
      {{{TypoKind::MissingLetter}},
       {"xx-custom"},
       "xx-custom",
       true,
       dictionary + "'--drop-words=xx-custom'\n"},
      {{{TypoKind::MissingLetter}}, {"xx-custom"}, "xx-custom", false, ""},  // had its dictionary
      // Shaped like a dictionary's name, though not installed: --drop-words then names its
      // package.
      {{{TypoKind::MissingLetter}},
       {"en_US"},
       "en_US",
       true,
       dictionary + "'--drop-words=en_US'\n"},
      {{{TypoKind::MissingLetter}}, {"de"}, "de", true, dictionary + "'--drop-words=de'\n"},
      {{{TypoKind::MissingLetter}}, {"zz-custom"}, "zz-custom", true, ""},
      {{{TypoKind::MissingLetter}}, {"xx-custom.dic"}, "xx-custom.dic", true, ""},  // a path
  };
  for (const HintCase& c : cases)
    EXPECT_EQ(
        typogen::MissingFileHints(c.kinds, c.files, c.missing, c.bareDropWords, dicpath.c_str()),
        c.hints)
        << c.missing;
}

// A file that is there but cannot be read is no slip of the command line.
TEST_F(LikelyMeantTest, NoHintForAFileThatExists) {
  File("swapped", "");
  const std::filesystem::path cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir_);
  const std::string hints =
      typogen::MissingFileHints(std::vector{typo::KindStep{TypoKind::MissingLetter}},
                                std::vector<std::string>{"swapped"}, "swapped", false, nullptr);
  std::filesystem::current_path(cwd);
  EXPECT_EQ(hints, "");
}

// An unknown kind: the kind of a similar name, or the kind before a file, then every kind.
TEST_F(LikelyMeantTest, UnknownKindSaysWhatWasMeant) {
  const std::string kinds =
      " (kinds: missing, swapped, wrong-key, doubled, extra-key, ascii, ascii-part, dotless, "
      "dotless-part, other-key, other-extra, combo, all, dedupe)";
  const std::string first = "': the kind comes first, then the files: 'typogen KIND ";
  File("brands", "");
  struct Case {
    std::string name, list, message;
  };
  const Case cases[] = {
      {"Missing", "Missing", "unknown kind 'Missing'; did you mean 'missing'?" + kinds},
      {"EXTRA_KEY", "EXTRA_KEY", "unknown kind 'EXTRA_KEY'; did you mean 'extra-key'?" + kinds},
      {"dubled", "dubled", "unknown kind 'dubled'; did you mean 'doubled'?" + kinds},
      {"swpaped", "swpaped", "unknown kind 'swpaped'; did you mean 'swapped'?" + kinds},
      {"missing-letter", "missing-letter",
       "unknown kind 'missing-letter'; did you mean 'missing'?" + kinds},
      {"dedup", "dedup", "unknown kind 'dedup'; did you mean 'dedupe'?" + kinds},
      {"asci", "missing,asci", "unknown kind 'asci'; did you mean 'ascii'?" + kinds},
      {"dotles", "dotles", "unknown kind 'dotles'; did you mean 'dotless'?" + kinds},
      {"ascii-parts", "ascii-parts",
       "unknown kind 'ascii-parts'; did you mean 'ascii-part'?" + kinds},
      {"Dotless+Wrong_Key", "Dotless+Wrong_Key",
       "unknown kind 'Dotless+Wrong_Key'; did you mean 'dotless+wrong-key'?" + kinds},
      {"dotless+combi", "dotless+combi",
       "unknown kind 'dotless+combi'; did you mean 'dotless+combo'?" + kinds},
      {"typo", "typo", "unknown kind 'typo'" + kinds},
      {"mi", "mi", "unknown kind 'mi'" + kinds},  // too short to tell
      {"brands.txt", "brands.txt", "unknown kind 'brands.txt" + first + "brands.txt'" + kinds},
      {"lists/brands", "lists/brands",
       "unknown kind 'lists/brands" + first + "lists/brands'" + kinds},
      {"brands", "brands", "unknown kind 'brands" + first + "brands'" + kinds},  // it is there
      // In a list, a kind: "brands.txt" is no file there.
      {"brands.txt", "missing,brands.txt", "unknown kind 'brands.txt'" + kinds},
  };
  const std::filesystem::path cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir_);
  for (const Case& c : cases)
    EXPECT_EQ(typogen::UnknownKindMessage(c.name, c.list), c.message) << c.list;
  std::filesystem::current_path(cwd);
}

// Through typogen: the hint follows the error, and typogen still ends as for any missing file.
TEST(LikelyMeant, TypogenAddsTheHintToTheError) {
  const std::string missing = ": No such file or directory\n";
  const Result kinds = RunTypogen({"missing", "swapped"});
  EXPECT_EQ(kinds.rc, typogen::kExitNoInput);
  EXPECT_EQ(kinds.err, "typogen: swapped" + missing +
                           "typogen: kinds are joined by commas: 'missing,swapped'\n");
  EXPECT_EQ(kinds.out, "");
  // The Turkish dictionary comes with the tests.
  const Result dictionary = RunTypogen({"combo", "--drop-words", "tr_TR"});
  EXPECT_EQ(dictionary.rc, typogen::kExitNoInput);
  EXPECT_EQ(dictionary.err, "typogen: tr_TR" + missing +
                                "typogen: the dictionary goes after '=': '--drop-words=tr_TR'\n");
  EXPECT_EQ(RunTypogen({"combo", "--drop-words=tr_TR", "tr_TR"}).err, "typogen: tr_TR" + missing);
}

// A keyboard name in other capitals: the listed one spelt so. Nothing else is guessed.
TEST(LikelyMeant, KeyboardInOtherCapitals) {
  const std::vector<std::string> names = {"builtin", "tr", "tr(f)", "de", "de(T3)", "us"};
  const struct {
    const char* asked;
    const char* meant;
  } cases[] = {
      {"TR", "tr"},         {"tr(F)", "tr(f)"},     {"TR(F)", "tr(f)"},
      {"de(t3)", "de(T3)"}, {"Builtin", "builtin"}, {"tr", ""},
      {"trf", ""},          {"tr(g)", ""},          {"", ""},
      {"İr", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(typogen::LikelyKeyboard(c.asked, names), c.meant) << c.asked;
}

}  // namespace
