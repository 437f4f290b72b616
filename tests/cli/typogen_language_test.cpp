// typogen speaks the user's language: the real program, under environments set here alone, with
// the catalog the build compiled beside it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <locale.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cli/typogen_main.h"
#include "temp_dir.h"
#include "typo/keyboards.h"

namespace {

namespace fs = std::filesystem;
using Env = std::vector<std::string>;

struct Outcome {
  int rc = -1;
  std::string out, err;
};

std::string Slurp(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), {}};
}

class TypogenLanguage : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    // Without the locale the C library falls back to C, and gettext with it to English.
    locale_t tr = newlocale(LC_ALL_MASK, "tr_TR.UTF-8", nullptr);
    ASSERT_NE(tr, nullptr) << "the tr_TR.UTF-8 locale is missing: `make test` generates it "
                              "(localedef -i tr_TR -f UTF-8 tr_TR.UTF-8)";
    freelocale(tr);
  }

  // The program with only `env` for environment, standard input from `input`.
  Outcome Typogen(const Env& env, const std::vector<std::string>& args,
                  const std::string& input = "") {
    const fs::path in = File("stdin", input), out = dir_ / "stdout", err = dir_ / "stderr";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> argv = {const_cast<char*>(TYPOGEN_BINARY)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    pid_t pid = 0;
    Outcome r;
    const int spawned =
        posix_spawn(&pid, TYPOGEN_BINARY, &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
      ADD_FAILURE() << "cannot start typogen";
      return r;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    r.rc = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = Slurp(out);
    r.err = Slurp(err);
    return r;
  }
};

const Env kTurkish = {"LANG=tr_TR.UTF-8"};
const Env kC = {"LANG=C"};

// The locale is chosen as gettext chooses it; English is the texts' own language.
TEST_F(TypogenLanguage, HelpFollowsTheLocale) {
  struct Case {
    Env env;
    bool turkish;
  };
  const Case cases[] = {
      {kTurkish, true},
      {{"LC_ALL=tr_TR.UTF-8", "LANG=C"}, true},
      {{"LC_MESSAGES=tr_TR.UTF-8", "LANG=tr_TR.UTF-8"}, true},
      {kC, false},
      {{"LANG=POSIX"}, false},
      {{"LANG=en_US.UTF-8"}, false},
      {{}, false},
      {{"LC_ALL=C", "LANG=tr_TR.UTF-8"}, false},
      {{"LC_MESSAGES=C.UTF-8", "LANG=tr_TR.UTF-8"}, false},
      // LANGUAGE comes first, except in the C locale, whose messages are always English.
      {{"LANGUAGE=tr", "LANG=C.UTF-8"}, true},
      {{"LANGUAGE=de:tr", "LANG=C.UTF-8"}, true},  // no German catalog: the next language
      {{"LANGUAGE=tr", "LANG=C"}, false},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& e : c.env) shown += e + " ";
    const Outcome r = Typogen(c.env, {"--help"});
    EXPECT_EQ(r.rc, 0) << shown;
    EXPECT_EQ(r.err, "") << shown;
    if (c.turkish) {
      EXPECT_TRUE(r.out.starts_with("Kullanım: typogen TÜR[,TÜR...] [SEÇENEK...] [DOSYA...]\n"))
          << shown << "\n"
          << r.out;
      EXPECT_NE(r.out.find("\nSeçenekler ("), std::string::npos) << shown;
      EXPECT_NE(r.out.find(", --remove-duplicates  sonucu sıralar"), std::string::npos) << shown;
      EXPECT_TRUE(
          r.out.ends_with("\nHataları şu adrese bildirin: typogen@brisvane.org\n"
                          "Brisvane Typo Generator ana sayfası: "
                          "<https://brisvane.org/typo-generator>\n"))
          << shown;
    } else {
      EXPECT_EQ(r.out, typogen::Usage()) << shown;  // the tests' own process speaks English
    }
  }
}

TEST_F(TypogenLanguage, ArgumentErrorsInTurkish) {
  struct Case {
    std::vector<std::string> args;
    std::string problem;
  };
  const Case cases[] = {
      {{"typo"},
       "bilinmeyen tür 'typo' (türler: missing, swapped, wrong-key, doubled, extra-key, ascii, "
       "ascii-part, dotless, dotless-part, other-key, other-extra, combo, all, dedupe)"},
      {{"mising"},
       "bilinmeyen tür 'mising'; 'missing' mi demek istediniz? (türler: missing, swapped, "
       "wrong-key, doubled, extra-key, ascii, ascii-part, dotless, dotless-part, other-key, "
       "other-extra, combo, all, dedupe)"},
      {{"missing+swapped"},
       "'missing+swapped' iki adımlı bir tür değil; iki adımlı türler, combo'nun bir TÜR'ü "
       "(missing, swapped, wrong-key, doubled, extra-key) ya da combo'nun kendisi için "
       "ascii+TÜR ve dotless+TÜR, bir de dotless+ascii ve dotless+ascii-part'tır"},
      {{"missing", "--colour"}, "tanınmayan seçenek '--colour'"},
      {{}, "tür verilmedi"},
      {{"missing", "-f", "xml"},
       "geçersiz biçim 'xml' (lines, csv, csv-excel, jsonl, synonyms ya da xlsx)"},
      {{"dedupe", "-S", "lots"}, "geçersiz arabellek boyutu 'lots'"},
      {{"dedupe", "--drop-words"},
       "'--drop-words' seçeneği dedupe için değil, yazım hataları için geçerlidir"},
  };
  for (const Case& c : cases) {
    const Outcome r = Typogen(kTurkish, c.args);
    EXPECT_EQ(r.rc, typogen::kExitUsage);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
              "typogen: " + c.problem + "\nDaha fazla bilgi için 'typogen --help' deneyin.\n");
  }
}

const std::string kCapitalsNote =
    "typogen: yerleşik klavyede büyük harf yok, bu yüzden wrong-key ve extra-key büyük harflere "
    "dokunmaz; '-k tr' onlara da yazım hatası verir\n";

// Messages of the keyboards: the builtin table's description (the layouts' are XKB's), the
// warning of capitals, the layout likely meant.
TEST_F(TypogenLanguage, KeyboardsInTurkish) {
  const Outcome list = Typogen(kTurkish, {"--list-keyboards"});
  EXPECT_EQ(list.rc, 0) << list.err;
  EXPECT_TRUE(list.out.starts_with(
      "builtin\tTürkçe (Q), pencerenin kendi tablosu (yalnızca küçük harfler)\n"))
      << list.out.substr(0, 100);
  const std::string english = Typogen(kC, {"--list-keyboards"}).out;
  EXPECT_EQ(english.substr(0, english.find('\n')),
            "builtin\tTurkish (Q), the window's own table (lower case only)");
  const Outcome capitals = Typogen(kTurkish, {"wrong-key"}, "ARÇELİK\n");
  EXPECT_EQ(capitals.err, kCapitalsNote);
  if (typo::XkbKeyboardsAvailable())
    EXPECT_TRUE(Typogen(kTurkish, {"wrong-key", "-k", "TR"})
                    .err.ends_with("\ntypogen: 'tr' mi demek istediniz?\n"));
}

// The system's own reason (strerror) comes in the same language, from the C library.
TEST_F(TypogenLanguage, InputErrorsInTurkish) {
  const std::string missing = (dir_ / "yok.txt").string();
  const std::string bad = File("bozuk.txt", "kitap\nb\xC3(\n").string();
  Outcome r = Typogen(kTurkish, {"missing", missing});
  EXPECT_EQ(r.rc, typogen::kExitNoInput);
  EXPECT_EQ(r.err, "typogen: " + missing + ": Böyle bir dosya ya da dizin yok\n");
  r = Typogen(kTurkish, {"missing", bad});
  EXPECT_EQ(r.rc, typogen::kExitDataErr);
  EXPECT_EQ(r.err, "typogen: " + bad +
                       ":2: geçersiz UTF-8; dosya başka bir kodlamadaysa onu "
                       "--input-encoding=AD ile verin\n");
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(Typogen(kC, {"missing", missing}).err,
            "typogen: " + missing + ": No such file or directory\n");
}

// What programs read stays byte for byte the same. Sorting follows the collation locale, so
// the language is switched with LC_MESSAGES alone where the result is sorted.
TEST_F(TypogenLanguage, OutputDoesNotChangeWithTheLanguage) {
  const std::string words = "kitap\nIşık\nışık\nçay\nÇAY\n";
  for (const std::vector<std::string>& args : {std::vector<std::string>{"combo"},
                                               {"combo", "-u"},
                                               {"dedupe"},
                                               {"combo", "-f", "csv"},
                                               {"combo", "-u", "-f", "jsonl"},
                                               {"missing", "-f", "synonyms"}}) {
    const Outcome turkish = Typogen(kTurkish, args, words);
    const Outcome english = Typogen({"LANG=tr_TR.UTF-8", "LC_MESSAGES=C"}, args, words);
    EXPECT_EQ(turkish.rc, 0);
    // combo's note of the capitals that the builtin table leaves alone, in Turkish.
    EXPECT_EQ(turkish.err, args[0] == "combo" ? kCapitalsNote : "") << args[0];
    EXPECT_FALSE(turkish.out.empty());
    EXPECT_TRUE(turkish.out == english.out) << args[0];
  }
  EXPECT_TRUE(Typogen(kTurkish, {"combo"}, words).out == Typogen(kC, {"combo"}, words).out);
}

// --version translates its licence lines only: the name, the version and the copyright line are
// the same in every language.
TEST_F(TypogenLanguage, VersionTranslatesTheLicenceOnly) {
  const std::string head =
      "typogen (Brisvane Typo Generator) 1.0.0.0\n"
      "Copyright (C) 2026 The Brisvane Typo Generator developers.\n";
  const Outcome english = Typogen(kC, {"--version"});
  EXPECT_EQ(english.out, typogen::VersionText());
  EXPECT_TRUE(english.out.starts_with(head)) << english.out;
  const Outcome turkish = Typogen(kTurkish, {"--version"});
  EXPECT_EQ(turkish.rc, 0);
  EXPECT_EQ(
      turkish.out,
      head +
          "Lisans GPLv3+: GNU GPL sürüm 3 ya da sonrası <https://gnu.org/licenses/gpl.html>.\n"
          "Bu özgür bir yazılımdır: değiştirmekte ve yeniden dağıtmakta özgürsünüz.\n"
          "Yasaların izin verdiği ölçüde HİÇBİR GARANTİSİ YOKTUR.\n");
}

}  // namespace
