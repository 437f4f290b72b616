/*
 * Checks typogen's command line from the outside: arguments and input text go in, and the exit
 * code, standard output and standard error that come back are compared with literal text.
 * RunTypogen does this for the bulk of the tests; where a test needs its own input or sink, it
 * calls TypogenMain directly, and a few start the built binary through a shell. Tables of cases
 * drive the parameterized suites, so a new case is usually one more row. The environment and the
 * current folder belong to the whole process and steer locale and dictionary lookup, so tests that
 * change them put them back. Input and output files live in the temporary folder dir_.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cli/typogen_main.h"
#include "run_typogen.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Sets an environment variable for one scope, then puts back what was there.
class ScopedEnv {
 public:
  // A null value takes the variable out of the environment for the scope, which is not the same as
  // setting it to an empty string.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The old value is copied into a string before the environment changes, because the pointer
    // getenv gives may no longer hold it after setenv or unsetenv.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  // Objects in one scope are destroyed in reverse order of their making, so several variables set
  // side by side are undone last to first.
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  // Kept as a pointer, not a copy, so the name must outlive the object; the callers here pass
  // string literals.
  const char* name_;
  // Empty when the variable was not set at all; the destructor then unsets it rather than leaving
  // an empty value behind.
  std::optional<std::string> old_;
};

// A temporary folder for input files.
class TypogenFiles : public TempDirTest {
 protected:
  // Joins the name to the folder and creates nothing, so a test can also use it to name a file
  // that has to be absent or that typogen is to create.
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
};

// ---------------------------------------------------------------------------------------------
// Every verb, byte for byte.

struct VerbCase {
  // The command line without the program's name, the kind included.
  Args args;
  std::string input;
  // The whole of standard output: order, repeated lines and empty lines count.
  std::string expected;
};

// Takes one row of the table below per test and adds no set-up of its own.
class Verbs : public ::testing::TestWithParam<VerbCase> {};

TEST_P(Verbs, WriteExactlyTheBoxText) {
  const VerbCase& c = GetParam();
  ScopedEnv lcAll("LC_ALL", "en_US.UTF-8");
  const Result r = RunTypogen(c.args, c.input);
  EXPECT_EQ(r.rc, 0) << r.err;
  // Nothing on standard error but the note of capitals that the builtin table leaves alone
  // (TypogenKeyboard.TheBuiltinTableSaysOnceThatCapitalsGetNoTypos).
  EXPECT_TRUE(r.err.empty() || r.err.starts_with("typogen: the builtin keyboard has no capitals"))
      << r.err;
  EXPECT_EQ(r.out, c.expected);
}

// The 29 lines combo gives for "ab", one source line per kind: 2 missing, 1 swapped, 8 wrong-key,
// 2 doubled and 16 extra-key. Extra-key has twice as many as wrong-key because a neighbouring key
// is put after the letter and then before it: q near a gives "aqb", then "qab".
const std::string kComboAb =
    "b\na\n"
    "ba\n"
    "qb\nwb\nsb\nzb\nav\nan\nag\nah\n"
    "aab\nabb\n"
    "aqb\nqab\nawb\nwab\nasb\nsab\nazb\nzab\nabv\navb\nabn\nanb\nabg\nagb\nabh\nahb\n";

// Without -u repeats stay: "book" loses either o and gives "bok" twice. With -u the first of a
// group that differs in case alone stands for it: "aA" and "Aa" give A, a, a, A, and "A" is left.
// For "çiş", wrong-key gives 17 lines, ".iş" among them twice, so -u leaves 16. Taking the one
// letter from "a" gives an empty line, which is a variant, whereas an empty input line gives
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Typogen, Verbs,
    ::testing::Values(
        VerbCase{{"missing"}, "kitap\n", "itap\nktap\nkiap\nkitp\nkita\n"},
        VerbCase{{"swapped"}, "kitap\n", "iktap\nktiap\nkiatp\nkitpa\n"},
        VerbCase{{"doubled"}, "kitap\n", "kkitap\nkiitap\nkittap\nkitaap\nkitapp\n"},
        VerbCase{{"missing"}, "ab\nc\n", "b\na\n\n"}, VerbCase{{"missing"}, "a\n", "\n"},
        VerbCase{{"swapped"}, "a\n", ""}, VerbCase{{"doubled"}, "a\n", "aa\n"},
        VerbCase{{"missing"}, "book\n", "ook\nbok\nbok\nboo\n"},
        VerbCase{{"swapped"}, "book\n", "obok\nbook\nboko\n"},
        VerbCase{{"doubled"}, "book\n", "bbook\nboook\nboook\nbookk\n"},
        VerbCase{{"missing"}, "Ali\n", "li\nAi\nAl\n"},
        VerbCase{{"swapped"}, "Ali\n", "lAi\nAil\n"},
        VerbCase{{"doubled"}, "Ali\n", "AAli\nAlli\nAlii\n"},
        VerbCase{
            {"wrong-key"}, "Ali\n", "Aki\nAşi\nAoi\nApi\nAöi\nAçi\nAlı\nAlş\nAl,\nAlğ\nAlü\nAl.\n"},
        VerbCase{{"missing"}, "a b\n", " b\nab\na \n"},
        VerbCase{{"swapped"}, "a b\n", " ab\nab \n"},
        VerbCase{{"missing"}, "çiş\n", "iş\nçş\nçi\n"},
        VerbCase{{"wrong-key"}, "ab\n", "qb\nwb\nsb\nzb\nav\nan\nag\nah\n"},
        VerbCase{{"extra-key"},
                 "ab\n",
                 "aqb\nqab\nawb\nwab\nasb\nsab\nazb\nzab\n"
                 "abv\navb\nabn\nanb\nabg\nagb\nabh\nahb\n"},
        VerbCase{{"wrong-key"},
                 "çiş\n",
                 "öiş\n.iş\nliş\nşiş\n.iş\nçış\nçşş\nç,ş\nçğş\nçüş\nç.ş\n"
                 "çil\nçii\nçip\nçiğ\nçiç\nçi.\n"},
        VerbCase{{"wrong-key"}, "AB\n", ""}, VerbCase{{"extra-key"}, "AB\n", ""},
        VerbCase{{"extra-key"}, "\"\n", "\"1\n1\"\n"}, VerbCase{{"combo"}, "ab\n", kComboAb},
        // Empty lines give nothing and leave no gap.
        VerbCase{{"missing"}, "\n\nab\n\n", "b\na\n"},
        // A character outside the BMP is one character, never split.
        VerbCase{{"missing"}, "a\U0001F600b\n", "\U0001F600b\nab\na\U0001F600\n"},
        VerbCase{{"swapped"}, "a\U0001F600b\n", "\U0001F600ab\nab\U0001F600\n"},
        VerbCase{{"doubled"}, "\U0001F600\n", "\U0001F600\U0001F600\n"},
        VerbCase{{"wrong-key"}, "\U0001F600q\n", "\U0001F600w\n\U0001F6002\n\U0001F6001\n"},
        VerbCase{{"extra-key"},
                 "q\U0001F600\n",
                 "qw\U0001F600\nwq\U0001F600\nq2\U0001F600\n2q\U0001F600\n"
                 "q1\U0001F600\n1q\U0001F600\n"},
        // Remove duplicates on the result, and on the input.
        VerbCase{{"missing", "-u"}, "book\n", "bok\nboo\nook\n"},
        VerbCase{{"missing", "--remove-duplicates"}, "aA\nAa\n", "A\n"},
        VerbCase{
            {"wrong-key", "-u"},
            "çiş\n",
            ".iş\nç,ş\nç.ş\nçğş\nçi.\nçiç\nçiğ\nçii\nçil\nçip\nçış\nçşş\nçüş\nliş\nöiş\nşiş\n"},
        VerbCase{{"dedupe"}, "b\na\nB\n", "a\nb\n"},
        VerbCase{{"dedupe"}, "Book\nbook\nBOOK\n", "Book\n"},
        VerbCase{{"dedupe"}, "zil\ndal\nçay\ncam\n", "cam\nçay\ndal\nzil\n"},
        VerbCase{{"dedupe"}, "é\ne\nE\n", "e\né\n"}, VerbCase{{"dedupe"}, "b\n\na\n\n", "\na\nb\n"},
        VerbCase{{"dedupe"}, "i\nI\n", "i\n"},
        // Empty input: nothing at all.
        VerbCase{{"missing"}, "", ""}, VerbCase{{"combo"}, "", ""},
        VerbCase{{"combo", "-u"}, "", ""}, VerbCase{{"dedupe"}, "", ""},
        VerbCase{{"dedupe"}, "\n\n", "\n"}));

// Ties two paths to the same result: combo -u in one run must equal combo written out in full and
// then passed through dedupe.
TEST(Typogen, ComboRemoveDuplicatesIsDedupeOfCombo) {
  // Set for the three runs together, since two sorts can be compared only under one locale.
  ScopedEnv lcAll("LC_ALL", "tr_TR.UTF-8");
  const std::string input = "kitap\nçiş\nAli\nbook\n";
  const Result combo = RunTypogen({"combo"}, input);
  ASSERT_EQ(combo.rc, 0);
  const Result deduped = RunTypogen({"dedupe"}, combo.out);
  const Result u = RunTypogen({"combo", "-u"}, input);
  EXPECT_EQ(u.rc, 0);
  EXPECT_EQ(u.out, deduped.out);
  // Equal outputs alone would also pass if neither run removed anything. "book" is sure to give
  // repeats, such as "bok" twice, so the output has to shrink.
  EXPECT_LT(u.out.size(), combo.out.size());
}

// The locale comes from LC_ALL first; with that unset, LC_COLLATE decides before LANG does.
TEST(Typogen, DedupeFollowsTheUsersLocale) {
  {
    ScopedEnv lcAll("LC_ALL", "tr_TR.UTF-8");
    EXPECT_EQ(RunTypogen({"dedupe"}, "ılık\nILIK\nince\nİnce\n").out, "ılık\nince\n");
    EXPECT_EQ(RunTypogen({"dedupe"}, "i\nI\n").out, "I\ni\n");  // in Turkish I pairs with ı
    EXPECT_EQ(RunTypogen({"missing", "-u"}, "Ia\n").out, "a\nI\n");
  }
  {
    // LC_ALL has to be out of the way, or it would decide and the two settings below would go
    // untested.
    ScopedEnv lcAll("LC_ALL", nullptr);
    ScopedEnv lcCollate("LC_COLLATE", "tr_TR.UTF-8");
    ScopedEnv lang("LANG", "en_US.UTF-8");
    // en_US from LANG would have joined the two letters into "i"; both lines coming back shows
    // that LC_COLLATE was used.
    EXPECT_EQ(RunTypogen({"dedupe"}, "i\nI\n").out, "I\ni\n");
  }
  {
    ScopedEnv lcAll("LC_ALL", "en_US.UTF-8");
    // Outside Turkish, ı is not the small form of I, so these are two words and both stay.
    EXPECT_EQ(RunTypogen({"dedupe"}, "ılık\nILIK\n").out, "ILIK\nılık\n");
  }
}

TEST(Typogen, ALocaleWithoutCollationIsNamedInAWarning) {
  // A name ICU does not know, and settings with an encoding but no language.
  for (const std::string locale : {"bogus", ".UTF-8", "@euro"}) {
    ScopedEnv lcAll("LC_ALL", locale.c_str());
    // Both ways to a sort: dedupe, which sorts by itself, and a generator, which sorts when given
    // -u.
    for (const Args& args : {Args{"dedupe"}, Args{"missing", "-u"}}) {
      const Result r = RunTypogen(args, "b\na\n");
      EXPECT_EQ(r.rc, 0);
      EXPECT_EQ(r.err, "typogen: warning: no collation is known for the locale '" + locale +
                           "'; sorting in the root order\n");
      // The warning does not stop the run: the exit code is 0 and the sorted lines are still
      // written.
      EXPECT_FALSE(r.out.empty());
    }
    EXPECT_EQ(RunTypogen({"missing"}, "ab\n").err, "");  // nothing is sorted, nothing to say
  }
  // The root order is what C asks for.
  for (const char* c : {"C", "C.UTF-8", "POSIX"}) {
    // These names ask for the root order, so getting it is no surprise to the user and no warning
    // is due.
    ScopedEnv lcAll("LC_ALL", c);
    EXPECT_EQ(RunTypogen({"dedupe"}, "b\na\n").err, "") << c;
  }
}

// ---------------------------------------------------------------------------------------------
// Line breaks, several inputs, byte order marks.

struct InputCase {
  // Names the case in the test's name, with its spaces replaced.
  const char* what;
  std::string input;
};

// The inputs hold the same three lines with different breaks, so one expected output serves the
// whole suite.
class LineBreaks : public ::testing::TestWithParam<InputCase> {};

TEST_P(LineBreaks, EndLinesLikeLf) {
  const Result r = RunTypogen({"missing"}, GetParam().input);
  EXPECT_EQ(r.rc, 0);
  // "ab" gives b and a, "x" gives an empty line, and "cd" gives d and c. A CR or a byte order mark
  // left on a line would show up as extra characters or extra variants.
  EXPECT_EQ(r.out, "b\na\n\nd\nc\n");
}

INSTANTIATE_TEST_SUITE_P(Typogen, LineBreaks,
                         ::testing::Values(InputCase{"LF", "ab\nx\ncd\n"},
                                           InputCase{"CRLF", "ab\r\nx\r\ncd\r\n"},
                                           InputCase{"CR", "ab\rx\rcd\r"},
                                           InputCase{"mixed", "ab\r\nx\rcd\n"},
                                           InputCase{"no final break", "ab\nx\r\ncd"},
                                           InputCase{"BOM",
                                                     "\xEF\xBB\xBF"
                                                     "ab\r\nx\ncd"}),
                         [](const auto& info) {
                           // GoogleTest takes only letters, digits and underscores in the name of
                           // a case, so "no final break" becomes "no_final_break".
                           std::string n = info.param.what;
                           for (char& ch : n)
                             if (ch == ' ') ch = '_';
                           return n;
                         });

// A final break ends a line and does not begin another, but a second break in a row does make an
// empty line.
TEST(Typogen, OnlyTheEmptyLineAfterTheLastBreakIsNoLine) {
  EXPECT_EQ(RunTypogen({"dedupe"}, "\r\n").out, "\n");
  EXPECT_EQ(RunTypogen({"dedupe"}, "\r").out, "\n");
  // The lines are "a" and an empty one, and doubled has nothing to double in the empty one.
  EXPECT_EQ(RunTypogen({"doubled"}, "a\r\r").out, "aa\n");
  // The last line counts although no break ends it; the empty line between the two again gives
  // nothing.
  EXPECT_EQ(RunTypogen({"doubled"}, "a\r\rb").out, "aa\nbb\n");
  // dedupe keeps an empty line as a word of its own and sorts it before "a".
  EXPECT_EQ(RunTypogen({"dedupe"}, "a\n\n").out, "\na\n");
}

TEST(Typogen, ByteOrderMarkOnlyAtTheStartIsDropped) {
  // Once the mark is dropped the input is empty, so there is not even an empty line to write.
  EXPECT_EQ(RunTypogen({"dedupe"}, "\xEF\xBB\xBF").out, "");
  // Elsewhere it is a character like any other.
  EXPECT_EQ(RunTypogen({"swapped"}, "a\xEF\xBB\xBF\n").out,
            "\xEF\xBB\xBF"
            "a\n");
}

// Files are not simply joined: each drops its own byte order mark and closes its own last line, so
// "ab" and "c" stay two words.
TEST_F(TypogenFiles, ReadsFilesInOrderEachEndingItsLastLine) {
  const std::string a = File("a.txt",
                             "\xEF\xBB\xBF"
                             "ab");  // no final break
  const std::string b = File("b.txt",
                             "\xEF\xBB\xBF"
                             "c\r\n");
  // Put between the two others to show that a file without content adds no line.
  const std::string empty = File("empty.txt", "");
  const Result r = RunTypogen({"missing", a, empty, b});
  EXPECT_EQ(r.rc, 0) << r.err;
  // "ab" gives b and a, the empty file nothing, and "c" the one empty line.
  EXPECT_EQ(r.out, "b\na\n\n");
  // "-" is standard input, in its place among the files.
  EXPECT_EQ(RunTypogen({"missing", b, "-", a}, "xy\n").out, "\ny\nx\nb\na\n");
  // Standard input gives its text once; the second "-" finds nothing left and adds no second "xx".
  EXPECT_EQ(RunTypogen({"doubled", "-", "-"}, "x\n").out, "xx\n");
  // A CR that ends one file and an LF that starts the next are two line breaks, not one.
  const std::string cr = File("cr.txt", "ab\r");
  const std::string lf = File("lf.txt", "\ncd\n");
  // The empty line comes from the LF that opens the second file. Were the two files read as one
  // text, CR and LF would join into a single break and that line would be missing.
  EXPECT_EQ(RunTypogen({"dedupe", cr, lf}).out, "\nab\ncd\n");
  // A file named like a verb is a file once the verb is given.
  File("combo", "q\n");
  // Saved because the current folder is shared by the whole process; it is put back at the end of
  // this test.
  const fs::path cwd = fs::current_path();
  // The name has to be the bare word "combo" to look like a kind, so it can be found only from
  // inside the folder.
  fs::current_path(dir_);
  EXPECT_EQ(RunTypogen({"missing", "combo"}).out, "\n");
  // The file and standard input both hold "q", whose one variant is the empty line, and -u makes
  // the two into one.
  EXPECT_EQ(RunTypogen({"missing", "-u", "--", "combo", "-"}, "q\n").out, "\n");
  fs::current_path(cwd);
}

// ---------------------------------------------------------------------------------------------
// Errors: exit code, one message, and nothing on standard output.

// What follows "invalid UTF-8": the way to read another encoding.
const std::string kNotUtf8Hint =
    "; if the file is in another encoding, give it with --input-encoding=NAME";

struct BadUtf8Case {
  // Used as the test's name, so it may hold only letters, digits and underscores.
  const char* what;
  std::string content;
  // Counted from 1, the line on which the bad sequence begins.
  int line;
};

// TypogenFiles is already a GoogleTest fixture, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class InvalidUtf8 : public TypogenFiles, public ::testing::WithParamInterface<BadUtf8Case> {};

TEST_P(InvalidUtf8, Exits65NamingFileAndLine) {
  const BadUtf8Case& c = GetParam();
  // Comes before the bad file in the arguments, so there are good words whose variants could have
  // been written before the error is met.
  const std::string good = File("good.txt", "kitap\n");
  const std::string bad = File("bad.txt", c.content);
  for (const std::string verb : {"missing", "combo", "dedupe"}) {
    const Result r = RunTypogen({verb, good, bad});
    EXPECT_EQ(r.rc, 65) << verb;
    // The variants of the good file must not appear either: a run that fails on its input writes
    // nothing.
    EXPECT_EQ(r.out, "") << verb;
    EXPECT_EQ(r.err, "typogen: " + bad + ":" + std::to_string(c.line) + ": invalid UTF-8" +
                         kNotUtf8Hint + "\n");
  }
  // The same bytes through standard input, which the message calls <stdin>, and with -u, so a sort
  // is involved too.
  const Result r = RunTypogen({"missing", "-u", "-"}, c.content);
  EXPECT_EQ(r.rc, 65);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err,
            "typogen: <stdin>:" + std::to_string(c.line) + ": invalid UTF-8" + kNotUtf8Hint + "\n");
}

INSTANTIATE_TEST_SUITE_P(Typogen, InvalidUtf8,
                         ::testing::Values(BadUtf8Case{"stray_byte",
                                                       "a\xFF"
                                                       "b\n",
                                                       1},
                                           BadUtf8Case{"lone_continuation", "ok\n\x80\n", 2},
                                           BadUtf8Case{"overlong", "a\r\nb\r\n\xC0\x80\r\n", 3},
                                           BadUtf8Case{"overlong_3", "a\rb\r\xE0\x80\xAF", 3},
                                           BadUtf8Case{"surrogate", "a\n\nb\n\xED\xA0\x80\n", 4},
                                           BadUtf8Case{"beyond_10FFFF", "\xF4\x90\x80\x80", 1},
                                           BadUtf8Case{"truncated_at_end", "çiş\n\xF0\x9F\x98", 2},
                                           BadUtf8Case{"truncated_before_break", "\xC3\nx\n", 1},
                                           BadUtf8Case{"cr_then_lf_is_one_break", "a\r\n\n\xFE", 3},
                                           BadUtf8Case{"after_bom", "\xEF\xBB\xBF\xFF", 1}),
                         [](const auto& info) { return std::string(info.param.what); });

// The good file comes first here as well, and its variants must not be written once the second
// file fails.
TEST_F(TypogenFiles, MissingOrUnreadableFileExits66) {
  const std::string good = File("good.txt", "kitap\n");
  const std::string missing = Path("nope.txt");
  Result r = RunTypogen({"missing", good, missing});
  EXPECT_EQ(r.rc, 66);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "typogen: " + missing + ": No such file or directory\n");

  // A folder does exist, so the message has to give the reason it cannot be read rather than say
  // it is missing.
  r = RunTypogen({"dedupe", dir_.string()});
  EXPECT_EQ(r.rc, 66);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "typogen: " + dir_.string() + ": Is a directory\n");
}

TEST(Typogen, StandardInputThatCannotBeReadExits66) {
  for (const std::string kind : {"missing", "dedupe"}) {  // read whole, and read in blocks
    // No open file has descriptor -1, so reading from it fails with EBADF. RunTypogen takes its
    // input as text, hence the direct call with an input of its own.
    typogen::SystemInput in(-1);
    typo::StringSink out;
    std::string err;
    EXPECT_EQ(typogen::TypogenMain({kind}, in, out, err), 66);
    EXPECT_EQ(out.text, "");
    EXPECT_EQ(err, "typogen: <stdin>: Bad file descriptor\n");
  }
}

struct UsageCase {
  Args args;
  // The text between "typogen: " and the line break; the test adds the pointer to --help itself.
  std::string problem;
};

// Ends each message about an unknown kind, in the order typogen lists them, so a kind added or
// renamed there changes this text too.
const std::string kKinds =
    " (kinds: missing, swapped, wrong-key, doubled, extra-key, ascii, ascii-part, dotless, "
    "dotless-part, other-key, other-extra, combo, all, dedupe)";

// For two known kinds joined in a way that is no two-step kind. A misspelt half gets the
// unknown-kind message instead, with a suggestion where one is close.
const std::string kNoTwoStep =
    " is not a two-step kind; they are ascii+KIND and dotless+KIND for a KIND of combo (missing, "
    "swapped, wrong-key, doubled, extra-key) or combo itself, dotless+ascii and dotless+ascii-part";

class BadArguments : public ::testing::TestWithParam<UsageCase> {};

TEST_P(BadArguments, Exit2WithOneLineAndAPointerToHelp) {
  // The input is a good word, so the arguments alone can be the reason for the failure.
  const Result r = RunTypogen(GetParam().args, "kitap\n");
  EXPECT_EQ(r.rc, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err,
            "typogen: " + GetParam().problem + "\nTry 'typogen --help' for more information.\n");
}

// combo is spread into its five kinds before repeats are looked for, so "missing,combo" and
// "combo,ascii,combo" both name 'missing', the first kind to come twice. "dotless+combo" spreads
// in the same way. A count too large for the number type is refused like any malformed one, not
// cut to the largest value, and scores are plain decimals: no exponent, no comma, no nan.
INSTANTIATE_TEST_SUITE_P(
    Typogen, BadArguments,
    ::testing::Values(
        UsageCase{{}, "no kind given"}, UsageCase{{"-u"}, "no kind given"},
        UsageCase{{"typo"}, "unknown kind 'typo'" + kKinds},
        UsageCase{{"Missing", "x.txt"}, "unknown kind 'Missing'; did you mean 'missing'?" + kKinds},
        UsageCase{{"missing,typo"}, "unknown kind 'typo'" + kKinds},
        UsageCase{{"mising"}, "unknown kind 'mising'; did you mean 'missing'?" + kKinds},
        UsageCase{{"wrongkey"}, "unknown kind 'wrongkey'; did you mean 'wrong-key'?" + kKinds},
        UsageCase{{"missing,swap"}, "unknown kind 'swap'; did you mean 'swapped'?" + kKinds},
        UsageCase{{"brands.txt", "missing"},
                  "unknown kind 'brands.txt': the kind comes first, then the files: 'typogen KIND "
                  "brands.txt'" +
                      kKinds},
        UsageCase{{"missing,wrong-key,missing"}, "kind 'missing' given twice"},
        // combo stands for its five in a list, and each kind comes once.
        UsageCase{{"missing,combo"}, "kind 'missing' given twice"},
        UsageCase{{"combo,ascii,combo"}, "kind 'missing' given twice"},
        UsageCase{{"dotless+combo,dotless+doubled"}, "kind 'dotless+doubled' given twice"},
        UsageCase{{"dedupe,missing"}, "'dedupe' cannot be combined with other kinds"},
        UsageCase{{"all,dotless"}, "'all' cannot be combined with other kinds"},
        UsageCase{{"missing,all"}, "'all' cannot be combined with other kinds"},
        // Two kinds joined as no two-step kind is: the model scores only those there are.
        UsageCase{{"missing+swapped"}, "'missing+swapped'" + kNoTwoStep},
        UsageCase{{"ascii+ascii"}, "'ascii+ascii'" + kNoTwoStep},
        UsageCase{{"missing,ascii+dotless"}, "'ascii+dotless'" + kNoTwoStep},
        UsageCase{{"dotless+dotless"}, "'dotless+dotless'" + kNoTwoStep},
        UsageCase{{"ascii+ascii-part"}, "'ascii+ascii-part'" + kNoTwoStep},
        UsageCase{{"combo+ascii"}, "'combo+ascii'" + kNoTwoStep},
        UsageCase{{"dotless+ascii+missing"}, "'dotless+ascii+missing'" + kNoTwoStep},
        UsageCase{{"dotles+missing"},
                  "unknown kind 'dotles+missing'; did you mean 'dotless+missing'?" + kKinds},
        UsageCase{{"ascii+typo"}, "unknown kind 'ascii+typo'" + kKinds},
        UsageCase{{"missing,"}, "empty kind in 'missing,'"},
        UsageCase{{",missing"}, "empty kind in ',missing'"},
        UsageCase{{"missing", "-x"}, "invalid option -- 'x'"},
        UsageCase{{"missing", "-ux"}, "invalid option -- 'x'"},
        UsageCase{{"--unique", "missing"}, "unrecognized option '--unique'"},
        UsageCase{{"missing", "--remove-duplicates=yes"},
                  "option '--remove-duplicates' doesn't allow an argument"},
        UsageCase{{"missing", "--help=x"}, "option '--help' doesn't allow an argument"},
        UsageCase{{"missing", "-f", "xml"},
                  "invalid format 'xml' (lines, csv, csv-excel, jsonl, synonyms or xlsx)"},
        UsageCase{{"--format=CSV", "missing"},
                  "invalid format 'CSV' (lines, csv, csv-excel, jsonl, synonyms or xlsx)"},
        UsageCase{{"missing", "-o", ""}, "empty output file"},
        UsageCase{{"missing", "--output"}, "option '--output' requires an argument"},
        UsageCase{{"dedupe", "-f", "xlsx"}, "dedupe writes lines only, not xlsx"},
        UsageCase{{"missing", "--format"}, "option '--format' requires an argument"},
        UsageCase{{"missing", "-f"}, "option requires an argument -- 'f'"},
        UsageCase{{"dedupe", "-f", "csv"}, "dedupe writes lines only, not csv"},
        UsageCase{{"missing", "--drop-words="},
                  "option '--drop-words=' needs a dictionary after '='"},
        UsageCase{{"dedupe", "--drop-words"},
                  "option '--drop-words' applies to typos, not to dedupe"},
        UsageCase{{"dedupe", "--keyboard=tr"},
                  "option '--keyboard' applies to typos, not to dedupe"},
        UsageCase{{"dedupe", "--letters-only"},
                  "option '--letters-only' applies to typos, not to dedupe"},
        UsageCase{{"wrong-key", "-k"}, "option requires an argument -- 'k'"},
        UsageCase{{"wrong-key", "--keyboard="}, "empty keyboard layout"},
        UsageCase{{"ascii", "--ascii=fr"}, "invalid ascii rules 'fr' (latin or de)"},
        UsageCase{{"combo", "--ascii=de"}, "option '--ascii' applies to the ascii kinds only"},
        UsageCase{{"dotless+combo,dotless", "--ascii=de"},
                  "option '--ascii' applies to the ascii kinds only"},
        UsageCase{{"combo", "--top"}, "option '--top' requires an argument"},
        UsageCase{{"combo", "--top=0"}, "invalid count '0' for --top (1 or more)"},
        UsageCase{{"combo", "--top", "-1"}, "invalid count '-1' for --top (1 or more)"},
        UsageCase{{"combo", "--top=+5"}, "invalid count '+5' for --top (1 or more)"},
        UsageCase{{"combo", "--top=5x"}, "invalid count '5x' for --top (1 or more)"},
        UsageCase{{"combo", "--top="}, "invalid count '' for --top (1 or more)"},
        UsageCase{{"combo", "--top=99999999999999999999999"},
                  "invalid count '99999999999999999999999' for --top (1 or more)"},
        UsageCase{{"combo", "--min-score=1.5"},
                  "invalid score '1.5' for --min-score (a decimal from 0 to 1)"},
        UsageCase{{"combo", "--min-score", "-0.1"},
                  "invalid score '-0.1' for --min-score (a decimal from 0 to 1)"},
        UsageCase{{"combo", "--min-score=1e-3"},
                  "invalid score '1e-3' for --min-score (a decimal from 0 to 1)"},
        UsageCase{{"combo", "--min-score=0,5"},
                  "invalid score '0,5' for --min-score (a decimal from 0 to 1)"},
        UsageCase{{"combo", "--min-score=nan"},
                  "invalid score 'nan' for --min-score (a decimal from 0 to 1)"},
        UsageCase{{"combo", "--min-score=."},
                  "invalid score '.' for --min-score (a decimal from 0 to 1)"},
        UsageCase{{"combo", "--order=best"}, "invalid order 'best' (window or likely)"},
        UsageCase{{"combo", "--order=Likely"}, "invalid order 'Likely' (window or likely)"},
        UsageCase{{"combo", "--top=3", "--order=window"},
                  "option '--top' writes the most likely first, not in --order=window"},
        UsageCase{{"dedupe", "--top=3"}, "option '--top' applies to typos, not to dedupe"},
        UsageCase{{"dedupe", "--min-score=0.5"},
                  "option '--min-score' applies to typos, not to dedupe"},
        UsageCase{{"dedupe", "--order=likely"}, "option '--order' applies to typos, not to dedupe"}));

TEST(Typogen, OptionsGoAnywhereAndDoubleDashEndsThem) {
  // missing gives ook, bok, bok and boo for "book"; sorted and without the repeat, three are left.
  const std::string sorted = "bok\nboo\nook\n";
  // The option may also follow a file, here "-", and may be shortened as long as the start fits
  // one option alone: "--remove-dup" is taken for "--remove-duplicates".
  for (const Args& args : {Args{"-u", "missing"}, Args{"missing", "-u"}, Args{"missing", "-", "-u"},
                           Args{"--remove-dup", "missing"}}) {
    const Result r = RunTypogen(args, "book\n");
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.out, sorted) << args.front();
  }
  // After "--" everything is a file, even what looks like an option.
  const Result r = RunTypogen({"missing", "--", "-u"}, "book\n");
  // There is no file named "-u", and the failure to open it shows that the word was taken as a
  // file.
  EXPECT_EQ(r.rc, 66);
  EXPECT_EQ(r.err, "typogen: -u: No such file or directory\n");
  // dedupe always removes duplicates, so -u is welcome there too.
  EXPECT_EQ(RunTypogen({"dedupe", "-u"}, "b\na\nB\n").out, "a\nb\n");
}

TEST(Typogen, KindListsRunTheirStagesInTheOrderGiven) {
  // Two input lines tell the order apart: a list runs its first kind over the whole input and then
  // the next, rather than going through the kinds line by line.
  const Result r = RunTypogen({"wrong-key,missing"}, "ab\nc\n");
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(r.out,
            RunTypogen({"wrong-key"}, "ab\nc\n").out + RunTypogen({"missing"}, "ab\nc\n").out);
  // combo is shorthand for these five in this order, so writing them out gives the same bytes.
  EXPECT_EQ(RunTypogen({"missing,swapped,wrong-key,doubled,extra-key"}, "ab\n").out,
            RunTypogen({"combo"}, "ab\n").out);
}

TEST(Typogen, HelpAndVersionGoToStandardOutputFromAnywhere) {
  // A request for help wins over what is wrong elsewhere: "typo" is no kind, yet with -h the run
  // prints the usage and exits 0.
  for (const Args& args : {Args{"--help"}, Args{"-h"}, Args{"combo", "--help"},
                           Args{"typo", "x.txt", "-h"}, Args{"dedupe", "-u", "--help"}}) {
    const Result r = RunTypogen(args);
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, typogen::Usage());
  }
  // Two exit codes the usage text has to explain. The spaces keep 70 from being found inside a
  // longer number.
  for (const std::string code : {" 70 ", " 141 "})
    EXPECT_NE(typogen::Usage().find(code), std::string::npos) << code;
  for (const Args& args : {Args{"--version"}, Args{"missing", "--version"}}) {
    const Result v = RunTypogen(args);
    EXPECT_EQ(v.rc, 0);
    EXPECT_EQ(v.err, "");
    EXPECT_EQ(v.out, typogen::VersionText());
  }
}

// As GNU programs: --version gives name, version, copyright, licence and no warranty; --help
// ends with where to report bugs and the home page.
TEST(Typogen, VersionAndHelpSayWhatGnuProgramsSay) {
  // The whole text is pinned, so a new version number or year has to be changed here as well.
  EXPECT_EQ(RunTypogen({"--version"}).out,
            "typogen (Brisvane Typo Generator) 1.0.0.0\n"
            "Copyright (C) 2026 The Brisvane Typo Generator developers.\n"
            "License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
            "This is free software: you are free to change and redistribute it.\n"
            "There is NO WARRANTY, to the extent permitted by law.\n");
  EXPECT_TRUE(
      RunTypogen({"--help"})
          .out.ends_with(
              "  kita => kitap, kitab\n"
              "\n"
              "Report bugs to: typogen@brisvane.org\n"
              "Brisvane Typo Generator home page: <https://brisvane.org/typo-generator>\n"));
}

// ---------------------------------------------------------------------------------------------
// Output: streaming in blocks, write errors.

class CountingSink : public typo::BlockSink {
 public:
  // Keeps totals instead of the text, so a large output can be measured without being stored.
  void Write(std::string_view block, std::uint64_t lines) override {
    ++writes;
    largest = std::max(largest, block.size());
    bytes += block.size();
    count += lines;
    // An empty block has no last character, and asking an empty view for one is undefined.
    last = block.empty() ? '\0' : block.back();
  }
  std::size_t writes = 0, largest = 0, bytes = 0;
  // The sum of the line counts passed along with the blocks, not a count of the line breaks in
  // them.
  std::uint64_t count = 0;
  char last = '\0';
};

TEST(Typogen, GeneratorsStreamInBlocksOfOneMebibyte) {
  // Each of the 3000 variants lacks one letter, so it is 2999 letters and a line break, 3000 bytes
  // in all. That makes 9,000,000 bytes of output from a single word.
  const std::string line(3000, 'a');
  TestInput in(line + "\n");
  CountingSink out;
  std::string err;
  ASSERT_EQ(typogen::TypogenMain({"missing"}, in, out, err), 0) << err;
  EXPECT_EQ(out.count, 3000u);
  EXPECT_EQ(out.bytes, 3000u * 3000u);
  EXPECT_EQ(out.last, '\n');
  // 9,000,000 bytes over blocks of at most 1,048,576 come to 8.6, so nine writes are the fewest
  // possible.
  EXPECT_GE(out.writes, 9u);
  // The bound that keeps memory flat: the output has to leave in blocks, not be gathered first.
  EXPECT_LE(out.largest, std::size_t{1} << 20);
}

// Fails on its first write, as a full disk or a closed pipe would, so no real device is needed.
class FailingSink : public typo::BlockSink {
 public:
  // Takes an errno value, which WriteError carries to the code that picks the message and the exit
  // code.
  explicit FailingSink(int error) : error_(error) {}
  void Write(std::string_view, std::uint64_t) override { throw typogen::WriteError(error_); }

 private:
  int error_;
};

TEST(Typogen, WriteErrorsExit74ButABrokenPipeIsQuiet) {
  // Output that is generated, sorted, deduplicated or just the help text: a write error has to be
  // treated alike wherever it comes up.
  for (const Args& args : {Args{"missing"}, Args{"combo", "-u"}, Args{"dedupe"}, Args{"--help"}}) {
    TestInput in("kitap\n");
    FailingSink full(ENOSPC);
    std::string err;
    EXPECT_EQ(typogen::TypogenMain(args, in, full, err), 74);
    EXPECT_EQ(err, "typogen: cannot write the output: No space left on device\n");

    TestInput in2("kitap\n");
    FailingSink pipe(EPIPE);
    // 141 is 128 plus 13, the number of SIGPIPE, which is what a shell reports for a program that
    // signal ends.
    EXPECT_EQ(typogen::TypogenMain(args, in2, pipe, err), 141);
    // err still held the message about the full disk before this call, so finding it empty also
    // shows that TypogenMain clears what was there.
    EXPECT_EQ(err, "");
  }
}

TEST(FdSink, WritesWholeBlocksAndReportsErrors) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  std::string received;
  // Has to read while the block is being written. A pipe holds far less than the 4 MB sent here,
  // so without a reader Write would wait forever.
  std::thread reader([&] {
    char buf[4096];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) received.append(buf, n);
  });
  std::string block;
  // The text is longer than a pipe's buffer many times over, and the numbers make a lost, repeated
  // or misplaced part show in the comparison.
  for (int i = 0; i < 300000; ++i) block += "satır " + std::to_string(i) + "\n";
  {
    typogen::FdSink sink(fds[1]);
    sink.Write(block, 300000);
    // Closing the write end is what makes read return 0 and ends the reader's loop; without it the
    // join below would not return.
    close(fds[1]);
  }
  // received belongs to the other thread until it has ended, so it is compared only after the
  // join.
  reader.join();
  close(fds[0]);
  EXPECT_EQ(received, block);

  typogen::FdSink closed(-1);
  try {
    closed.Write("x\n", 1);
    // Reached only if Write returns normally, which would mean the error was lost.
    FAIL() << "no error";
  } catch (const typogen::WriteError& e) {
    // The exception has to carry the errno of the failed write, since the exit code and the
    // message depend on it.
    EXPECT_EQ(e.error, EBADF);
  }
}

// ---------------------------------------------------------------------------------------------
// The real program.

struct Exit {
  int rc;
  std::string out, err;
};

// Reads in binary so that line breaks come back as they were written. A file that cannot be opened
// gives an empty string, so where it matters that the file exists, a test has to check that
// separately.
std::string Slurp(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), {}};
}

// ---------------------------------------------------------------------------------------------
// --drop-words

TEST_F(TypogenFiles, DropWordsLeavesOutWordsAndInputLines) {
  // The name belongs to no real language, so the dictionary made here is the one found, whatever
  // the machine has installed.
  File("xx_XX.aff", "SET UTF-8\nLANG tr_TR\n");
  const std::string dic = File("xx_XX.dic", "2\nkita\nkit\n");
  // Lets the bare name xx_XX be found in the test's folder.
  const ScopedEnv dicpath("DICPATH", dir_.c_str());
  // kitp is an input line, kita and kit are words.
  const std::string kept = "itap\nktap\nkiap\nitp\nktp\nkip\n";
  // Three ways to name one dictionary: by name through DICPATH, by the path of its .dic file, and
  // by that path without the ending.
  for (const Args& args :
       {Args{"missing", "--drop-words=xx_XX"}, Args{"--drop-words=" + dic, "missing"},
        Args{"missing", "-", "--drop-words=" + dir_.string() + "/xx_XX"}}) {
    const Result r = RunTypogen(args, "kitap\nkitp\n");
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.out, kept) << args.back();
  }
  // With -u the words leave before the sort.
  const Result r = RunTypogen({"missing", "-u", "--drop-words=xx_XX"}, "kitap\nkitp\n");
  EXPECT_EQ(r.rc, 0) << r.err;
  // Sorting the filtered lines afterwards must give the same as filtering and sorting in one run.
  EXPECT_EQ(r.out, RunTypogen({"dedupe"}, kept).out);
}

TEST_F(TypogenFiles, DropWordsLeavesOutTheRecordsOfWordsInEveryFormat) {
  File("xx_XX.aff", "SET UTF-8\nLANG tr_TR\n");
  File("xx_XX.dic", "2\nkita\nkit\n");
  const ScopedEnv dicpath("DICPATH", dir_.c_str());
  const std::string input = "kitap\nkitp\n";
  // The records of the run without the filter, but those of kita and kit (words) and kitp (an
  // input line): a record's variant leads its line in every format.
  auto withoutWords = [](const std::string& text) {
    std::string kept;
    std::istringstream lines(text);
    // getline takes off the LF, which is added back below; the CR that ends a line in csv stays in
    // the string and so survives.
    for (std::string line; std::getline(lines, line);) {
      // What follows the word is part of what is compared: "kita," matches the csv record of kita
      // but not that of kitap, and the csv heading, which starts with "variant,", is kept.
      bool word = false;
      for (const std::string v : {"kita", "kit", "kitp"})
        for (const std::string lead : {v + ",", "{\"variant\":\"" + v + "\"", v + " =>"})
          word = word || line.starts_with(lead);
      if (!word) kept += line + "\n";
    }
    return kept;
  };
  for (const std::string format : {"csv", "jsonl", "synonyms"}) {
    // With -u the records also go through the sort, and the filter has to take out the same ones
    // on that path.
    for (const bool unique : {false, true}) {
      Args plain = {"missing", "-f", format},
           dropped = {"missing", "--drop-words=xx_XX", "-f", format};
      if (unique) {
        plain.push_back("-u");
        dropped.push_back("-u");
      }
      const Result r = RunTypogen(dropped, input);
      EXPECT_EQ(r.rc, 0) << r.err;
      EXPECT_EQ(r.out, withoutWords(RunTypogen(plain, input).out)) << format << unique;
    }
  }
}

TEST(Typogen, DropWordsUsesTheTurkishDictionaryByDefault) {
  // With DICPATH unset the dictionary comes from the folders of the system, so this test needs a
  // Turkish Hunspell dictionary installed.
  const ScopedEnv dicpath("DICPATH", nullptr);
  const Result r = RunTypogen({"missing", "--drop-words"}, "kalem\n");
  EXPECT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(r.out, "klem\nkaem\nkalm\n");  // alem and kale are words
}

TEST_F(TypogenFiles, DropWordsWithoutItsDictionaryExits66) {
  // The folder is empty, so the name zz_ZZ is not found there.
  const ScopedEnv dicpath("DICPATH", dir_.c_str());
  for (const Args& args :
       {Args{"combo", "--drop-words=zz_ZZ"}, Args{"combo", "-u", "--drop-words=zz_ZZ"}}) {
    const Result r = RunTypogen(args, "kitap\n");
    EXPECT_EQ(r.rc, 66);
    EXPECT_EQ(r.out, "");
    // Just the start of the message is compared, as what comes after this folder is not fixed
    // here.
    EXPECT_TRUE(
        r.err.starts_with("typogen: no Hunspell dictionary named 'zz_ZZ' in " + dir_.string()))
        << r.err;
    // The message also suggests a package, named from the language part of zz_ZZ.
    EXPECT_NE(r.err.find("hunspell-zz"), std::string::npos) << r.err;
  }
  // The file the user named comes first, though its .aff is missing too.
  const Result r = RunTypogen({"combo", "--drop-words=" + Path("none.dic")}, "kitap\n");
  EXPECT_EQ(r.rc, 66);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "typogen: cannot read the dictionary file " + Path("none.dic") +
                       ": No such file or directory\n");
}

// Hunspell loads no word from a .dic whose first line is not a positive count or counts more
// than its table can take, and takes what it loads for a dictionary: every variant would pass.
TEST_F(TypogenFiles, BrokenDictionaryExits66) {
  // For a first line that is missing, is no number, or is zero or less.
  const std::string notCounted =
      " is no Hunspell dictionary: its first line is not the number of its words\n";
  // For a first line that is a good count with no words after it.
  const std::string empty = " is no Hunspell dictionary: it holds no words\n";
  const std::string tooMany =
      " is no Hunspell dictionary: its first line counts more words than Hunspell takes "
      "(268435329 at most)\n";
  // The limit is tested right at its edge: 268435330 is one more than the count allowed. The case
  // of raw bytes gives its length, 6, because a string built from the literal alone would stop at
  // the NUL.
  const std::pair<std::string, std::string> cases[] = {
      {"2000000000\nkale\n", tooMany},
      {"268435330\nkale\n", tooMany},
      {"", notCounted},
      {"kitap\nkale\n", notCounted},
      {"0\nkale\n", notCounted},
      {"-3\nkale\n", notCounted},
      {std::string("\x9d\xff\0\x13\n\x80", 6), notCounted},
      {"3\n", empty},
      {"2\n\n\n", empty},
  };
  // Run with an empty .aff as well as a normal one, since the verdict on the .dic must not depend
  // on it.
  for (const std::string aff : {"", "SET UTF-8\n"}) {
    File("broken.aff", aff);
    for (const auto& [dic, message] : cases) {
      File("broken.dic", dic);
      // Given by its full path or without the ending, the message names the .dic file, where the
      // problem is.
      for (const Args& args :
           {Args{"missing", "--drop-words=" + Path("broken.dic")},
            Args{"missing", "-u", "-f", "csv", "--drop-words=" + Path("broken")}}) {
        const Result r = RunTypogen(args, "kalem\n");
        EXPECT_EQ(r.rc, 66) << testing::PrintToString(dic);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "typogen: " + Path("broken.dic") + message);
      }
    }
  }
  // A count that is off still loads the words, as Hunspell does.
  File("broken.dic", "9\nkale\n");
  const Result r = RunTypogen({"missing", "--drop-words=" + Path("broken.dic")}, "kalem\n");
  EXPECT_EQ(r.rc, 0) << r.err;
  // "kale" is gone from the variants, so the word was loaded in spite of the wrong count.
  EXPECT_EQ(r.out, "alem\nklem\nkaem\nkalm\n");
}

// Hunspell 1.7.1 says nothing when it cannot allocate the table the count asks for: it then
// holds no word (later versions throw, and typogen runs out of memory). Under an address space
// too small for that table, typogen stops before writing.
TEST_F(TypogenFiles, DictionaryHunspellLoadsEmptyExits66) {
#ifdef __SANITIZE_ADDRESS__
  // Under that limit an instrumented program could not start, and the result would say nothing
  // about Hunspell.
  GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit leaves";
#endif
  File("big.aff", "SET UTF-8\n");
  // The count is below the 268435329 that typogen accepts, so the run gets past the check of the
  // first line and as far as loading. At 8 bytes an entry, 200 million entries make the 1.6 GB.
  File("big.dic", "200000000\nkale\n");  // a table of 1.6 GB
  // ulimit -v counts in KiB, so this leaves about 1 GB, less than the table needs. The limit holds
  // for this shell and what it starts, not for the test program, and && keeps typogen from running
  // if the limit could not be set.
  const std::string cmd = "ulimit -v 1000000 && exec '" + std::string(TYPOGEN_BINARY) +
                          "' missing --drop-words='" + Path("big.dic") + "' < '" +
                          File("in.txt", "kalem\n").string() + "' > '" + Path("out") + "' 2> '" +
                          Path("err") + "'";
  const int status = std::system(cmd.c_str());
  // WEXITSTATUS means something only for a process that exited by itself, so the test stops here
  // if a signal ended it.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(Slurp(Path("out")), "");
  // Which branch is taken depends on the installed Hunspell: one that throws ends in 70, one that
  // stays silent in 66. Standard output is empty either way.
  if (WEXITSTATUS(status) == 70) {
    EXPECT_EQ(Slurp(Path("err")), "typogen: out of memory\n");
  } else {
    EXPECT_EQ(WEXITSTATUS(status), 66);
    EXPECT_EQ(Slurp(Path("err")),
              "typogen: Hunspell loaded no words from " + Path("big.dic") + "\n");
  }
}

TEST_F(TypogenFiles, BinaryPipesStandardInputToStandardOutput) {
  const std::string in = File("in.txt", "kitap\r\nab\r\n");
  // Goes through a real shell and real descriptors, which the calls inside this process do not.
  // The single quotes hold paths with spaces together.
  const std::string cmd = std::string("'") + TYPOGEN_BINARY + "' missing < '" + in + "' > '" +
                          Path("out") + "' 2> '" + Path("err") + "'";
  const int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // The input has CRLF breaks and the output LF alone, with no CR left on a variant.
  EXPECT_EQ(Slurp(Path("out")), "itap\nktap\nkiap\nkitp\nkita\nb\na\n");
  EXPECT_EQ(Slurp(Path("err")), "");
}

TEST_F(TypogenFiles, BinaryExits65WithNothingOnStandardOutput) {
  const std::string good = File("good.txt", "kitap\n");
  const std::string bad = File("bad.txt", "ok\nb\xC3(\n");
  const std::string cmd = std::string("'") + TYPOGEN_BINARY + "' combo '" + good + "' '" + bad +
                          "' > '" + Path("out") + "' 2> '" + Path("err") + "'";
  const int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 65);
  // The words of good.txt were valid and came first, but nothing of them may have reached the
  // file.
  EXPECT_EQ(Slurp(Path("out")), "");
  EXPECT_EQ(Slurp(Path("err")), "typogen: " + bad + ":2: invalid UTF-8" + kNotUtf8Hint + "\n");
}

// ---------------------------------------------------------------------------------------------
// -o and the workbooks of -f xlsx.

using OutputFile = TypogenFiles;

TEST_F(OutputFile, TakesWhatStandardOutputWouldOnlyOnceTheRunSucceeds) {
  for (const Args& args : {Args{"missing", "-f", "csv"}, Args{"combo", "-u"}, Args{"dedupe"}}) {
    // The same run to standard output gives the text that the file has to hold.
    const Result plain = RunTypogen(args, "kitap\nKitap\n");
    Args toFile = args;
    toFile.insert(toFile.end(), {"-o", Path("out")});
    const Result r = RunTypogen(toFile, "kitap\nKitap\n");
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(r.out, "");
    // The three runs share one file name, so from the second on this also shows that the old
    // content is replaced in full.
    EXPECT_EQ(Slurp(Path("out")), plain.out);
  }
  // Nothing to write still makes the file, emptied.
  File("empty", "old");
  EXPECT_EQ(RunTypogen({"missing", "--output=" + Path("empty")}, "").rc, 0);
  // Checked by itself, because Slurp gives an empty string for a missing file too.
  EXPECT_TRUE(fs::exists(Path("empty")));
  EXPECT_EQ(Slurp(Path("empty")), "");
  // A failed run leaves the file as it was: invalid input, or a workbook cell too long.
  File("kept", "old");
  EXPECT_EQ(RunTypogen({"missing", "-o", Path("kept")}, "a\xff\n").rc, 65);
  // Each variant of 32769 letters has 32768, one more than a cell holds, so the failure comes
  // while the workbook is being made and not while the input is read.
  const Result tooLong =
      RunTypogen({"missing", "-f", "xlsx", "-o", Path("kept")}, std::string(32769, 'a') + "\n");
  EXPECT_EQ(tooLong.rc, 65);
  EXPECT_EQ(tooLong.err,
            "typogen: a field of 32768 characters is longer than a spreadsheet cell holds "
            "(32767)\n");
  // Looked at after both failures: neither may have emptied the file or left part of an output in
  // it.
  EXPECT_EQ(Slurp(Path("kept")), "old");
}

TEST_F(OutputFile, CanBeTheInputFile) {
  const std::string words = File("words", "kitap\nKitap\nelma\n").string();
  // The output may replace the file only after the input has been read. Emptied at the start,
  // words would give no lines at all.
  EXPECT_EQ(RunTypogen({"dedupe", words, "-o", words}).rc, 0);
  EXPECT_EQ(Slurp(words), "elma\nkitap\n");
  EXPECT_EQ(RunTypogen({"missing", words, "-o", words}).rc, 0);
  // The second run reads what the first one left, so elma now comes before kitap.
  EXPECT_EQ(Slurp(words), "lma\nema\nela\nelm\nitap\nktap\nkiap\nkitp\nkita\n");
}

TEST_F(OutputFile, ThatCannotBeWrittenExits74NamingIt) {
  // The folders on the way do not exist either, and typogen is expected to report that, not to
  // create them.
  const std::string file = Path("no/such/folder/out");
  // Plain lines and workbooks have to report the failure in the same way.
  for (const std::string& format : {"lines", "xlsx"}) {
    const Result r = RunTypogen({"missing", "-f", format, "-o", file}, "kitap\n");
    EXPECT_EQ(r.rc, 74) << format;
    EXPECT_EQ(r.err, "typogen: cannot write '" + file + "': No such file or directory\n") << format;
  }
}

TEST_F(OutputFile, WorkbooksGoToAFileOrToStandardOutputButNotToATerminal) {
  // A workbook is a zip archive; to standard output it is the same as to a file. It holds the
  // time it was made, unless SOURCE_DATE_EPOCH gives one.
  std::optional<ScopedEnv> epoch(std::in_place, "SOURCE_DATE_EPOCH", "1700000000");
  // The time inside the workbook is fixed by the variable set above; without that, two runs at
  // different moments could differ in their bytes.
  const Result piped = RunTypogen({"combo", "-f", "xlsx"}, "kitap\n");
  EXPECT_EQ(piped.rc, 0);
  // The four bytes that open the first entry of a zip archive.
  EXPECT_EQ(piped.out.substr(0, 4), "PK\x03\x04");
  EXPECT_EQ(RunTypogen({"combo", "-f", "xlsx", "-o", Path("book.xlsx")}, "kitap\n").rc, 0);
  EXPECT_EQ(Slurp(Path("book.xlsx")), piped.out);
  // Puts the variable back here instead of at the end of the test; the runs below do not compare
  // workbooks byte by byte.
  epoch.reset();

  TestInput in("kitap\n");
  // Stands for the terminal: the last argument of TypogenMain, true, says that the output is one,
  // and what would have been printed there is gathered here.
  typo::StringSink terminal;
  std::string err;
  // Refused as a usage error, with nothing written, since the bytes of a zip archive are of no use
  // on a screen.
  EXPECT_EQ(typogen::TypogenMain({"combo", "-f", "xlsx"}, in, terminal, err, true), 2);
  EXPECT_EQ(terminal.text, "");
  EXPECT_EQ(err,
            "typogen: a workbook is not written to a terminal: give -o FILE, or redirect the "
            "output to a file\n");
  // With -o, the terminal is not written to.
  EXPECT_EQ(
      typogen::TypogenMain({"combo", "-f", "xlsx", "-o", Path("t.xlsx")}, in, terminal, err, true),
      0);
  // Its working files go to -T, whose failure says so.
  const Result noFolder = RunTypogen({"missing", "-f", "xlsx", "-T", Path("nowhere")}, "kitap\n");
  // A workbook needs the temporary folder even without -u, unlike the line formats, which look at
  // it only when they sort.
  EXPECT_EQ(noFolder.rc, 74);
  EXPECT_EQ(noFolder.err, "typogen: cannot use the temporary folder '" + Path("nowhere") +
                              "': No such file or directory\n");
  EXPECT_EQ(noFolder.out, "");
}

}  // namespace
