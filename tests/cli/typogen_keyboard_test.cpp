// typogen -k (keyboard layouts from XKB), --list-keyboards and the ascii kind.
#include <gtest/gtest.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "run_typogen.h"

namespace {

std::string Lines(std::initializer_list<const char*> lines) {
  std::string s;
  for (const char* l : lines) s += std::string(l) + "\n";
  return s;
}

TEST(TypogenAscii, EachLetterThenAllAtOnce) {
  const Result r = RunTypogen({"ascii"}, "çiçek\nşampuan\nİstanbul\nkitap\n");
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(r.out, Lines({"ciçek", "çicek", "cicek", "sampuan", "Istanbul"}));
  EXPECT_EQ(RunTypogen({"ascii", "--ascii=de"}, "Äpfel\nÖL\n").out, Lines({"Aepfel", "OEL"}));
  EXPECT_EQ(RunTypogen({"ascii", "--ascii=latin"}, "Äpfel\n").out, Lines({"Apfel"}));
}

TEST(TypogenAscii, JoinsListsAndFormatsButNotCombo) {
  EXPECT_EQ(RunTypogen({"ascii,missing"}, "çay\n").out, Lines({"cay", "ay", "çy", "ça"}));
  EXPECT_EQ(RunTypogen({"ascii", "-f", "csv"}, "çiçek\n").out,
            "variant,word,kind,position,key\r\n"
            "ciçek,çiçek,ascii,1,\r\n"
            "çicek,çiçek,ascii,3,\r\n"
            "cicek,çiçek,ascii,,\r\n");
  EXPECT_EQ(
      RunTypogen({"ascii", "--format=jsonl"}, "ığ\n").out,
      "{\"variant\":\"iğ\",\"word\":\"ığ\",\"kind\":\"ascii\",\"position\":1,\"key\":null}\n"
      "{\"variant\":\"ıg\",\"word\":\"ığ\",\"kind\":\"ascii\",\"position\":2,\"key\":null}\n"
      "{\"variant\":\"ig\",\"word\":\"ığ\",\"kind\":\"ascii\",\"position\":null,\"key\":null}\n");
  EXPECT_EQ(RunTypogen({"ascii", "-f", "synonyms", "-u"}, "şiş\nsis\n").out,
            "sis => şiş\nsiş => şiş\nşis => şiş\n");
  EXPECT_EQ(RunTypogen({"combo"}, "çay\n").out.find("cay\n"), std::string::npos);
}

// Text as ICU writes it in capitals, or in small letters, in `locale`.
std::string Upper(const std::string& text, const char* locale) {
  std::string out;
  return icu::UnicodeString::fromUTF8(text).toUpper(icu::Locale(locale)).toUTF8String(out);
}
std::string Lower(const std::string& text, const char* locale) {
  std::string out;
  return icu::UnicodeString::fromUTF8(text).toLower(icu::Locale(locale)).toUTF8String(out);
}

TEST(TypogenKeyboard, TheBuiltinTableSaysOnceThatCapitalsGetNoTypos) {
  const std::string warning =
      "typogen: the builtin keyboard has no capitals, so wrong-key and extra-key leave capital "
      "letters as they are; '-k tr' gives them typos\n";
  const struct {
    Args args;
    std::string input;
    bool warns;
  } cases[] = {
      {{"wrong-key"}, "ARÇELİK\n", true},
      {{"extra-key"}, "kitap\nAli\nŞOK\n", true},
      {{"combo"}, "çiçek\nÇiçek\n", true},
      {{"wrong-key,missing", "-k", "builtin", "-f", "csv"}, "İzmir\n", true},
      {{"wrong-key", "-u"}, "aB\n", true},
      {{"wrong-key"}, "kitap\nçiş 12.5 ß\n", false},
      {{"missing,swapped,doubled"}, "ARÇELİK\n", false},  // no keyboard kind
      {{"missing", "-k", "builtin"}, "ARÇELİK\n", false},
      {{"dedupe"}, "ARÇELİK\n", false},
  };
  for (const auto& c : cases) {
    const Result r = RunTypogen(c.args, c.input);
    EXPECT_EQ(r.rc, 0) << c.args.front() << ": " << r.err;
    EXPECT_EQ(r.err, c.warns ? warning : "") << c.args.front() << " " << c.input;
  }
  // The output stays the window's, byte for byte.
  const Result r = RunTypogen({"wrong-key"}, "ARÇELİK\nAli\n");
  EXPECT_EQ(r.out, "Aki\nAşi\nAoi\nApi\nAöi\nAçi\nAlı\nAlş\nAl,\nAlğ\nAlü\nAl.\n");
  EXPECT_EQ(r.err, warning);
}

TEST(TypogenKeyboard, EveryKindTakesTheKeyboardOptions) {
  // Scripts run every kind with the same options; the kinds that strike no key leave them alone.
  const std::string words = "kitap\nARÇELİK\n";
  for (const char* kinds : {"missing", "swapped,doubled", "ascii"})
    for (const Args& options : {Args{"-k", "builtin"}, Args{"--letters-only"}}) {
      Args args{kinds};
      args.insert(args.end(), options.begin(), options.end());
      const Result r = RunTypogen(args, words);
      EXPECT_EQ(r.rc, 0) << kinds << ": " << r.err;
      EXPECT_EQ(r.out, RunTypogen({kinds}, words).out) << kinds;
    }
}

TEST(TypogenAscii, LettersWithCombiningMarksAndWordsOfCapitals) {
  // ç and İ written as c and I followed by a combining mark.
  const Result r = RunTypogen({"ascii"}, "c\u0327ic\u0327ek\nI\u0307stanbul\n");
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(r.out, Lines({"cic\u0327ek", "c\u0327icek", "cicek", "Istanbul"}));
  EXPECT_EQ(RunTypogen({"ascii", "-f", "csv"}, "c\u0327ic\u0327ek\n").out,
            "variant,word,kind,position,key\r\n"
            "cic\u0327ek,c\u0327ic\u0327ek,ascii,1,\r\n"
            "c\u0327icek,c\u0327ic\u0327ek,ascii,4,\r\n"
            "cicek,c\u0327ic\u0327ek,ascii,,\r\n");
  EXPECT_EQ(RunTypogen({"ascii", "--ascii=de"}, "STRAßE\nÄRGER\nÄrger\nStraße\n").out,
            Lines({"STRASSE", "AERGER", "Aerger", "Strasse"}));
}

#if TYPO_HAVE_XKB

TEST(TypogenKeyboard, CapitalsGetTheShiftLevelsNeighboursAndWordsInCapitalsCapsLocks) {
  // The Turkish Q board with Shift: K between J and L under I and O, above M and Ö; İ between Ş
  // and ';' under Ğ and Ü, above ':'. With Caps Lock, the keys that have no capital type what
  // they type without it: İ between Ş and ',', above '.'; T under 5 and 6.
  const struct {
    std::string word;
    std::string variants;
  } cases[] = {
      // İ, a capital alone, with Shift.
      {"Kİtap", Lines({"Iİtap", "Oİtap", "Jİtap", "Lİtap", "Mİtap", "Öİtap", "KĞtap",
                       "KÜtap", "KŞtap", "K;tap", "K:tap", "Kİ5ap", "Kİ6ap", "Kİrap",
                       "Kİyap", "Kİfap", "Kİgap", "Kİtqp", "Kİtwp", "Kİtsp", "Kİt<p",
                       "Kİtzp", "Kİta0", "Kİta*", "Kİtao", "Kİtağ", "Kİtal", "Kİtaş"})},
      {"KİTAP", Lines({"IİTAP", "OİTAP", "JİTAP", "LİTAP", "MİTAP", "ÖİTAP", "KĞTAP",
                       "KÜTAP", "KŞTAP", "K,TAP", "K.TAP", "Kİ5AP", "Kİ6AP", "KİRAP",
                       "KİYAP", "KİFAP", "KİGAP", "KİTQP", "KİTWP", "KİTSP", "KİT<P",
                       "KİTZP", "KİTA0", "KİTA*", "KİTAO", "KİTAĞ", "KİTAL", "KİTAŞ"})},
      // Each word by its own case: Shift for the capital alone, Caps Lock for ŞOK.
      {"Ok ŞOK",
       Lines({")k ŞOK", "=k ŞOK", "Ik ŞOK", "Pk ŞOK", "Kk ŞOK", "Lk ŞOK", "Oı ŞOK", "Oo ŞOK",
              "Oj ŞOK", "Ol ŞOK", "Om ŞOK", "Oö ŞOK", "Ok POK", "Ok ĞOK", "Ok LOK", "Ok İOK",
              "Ok ÇOK", "Ok .OK", "Ok Ş9K", "Ok Ş0K", "Ok ŞIK", "Ok ŞPK", "Ok ŞKK", "Ok ŞLK",
              "Ok ŞOI", "Ok ŞOO", "Ok ŞOJ", "Ok ŞOL", "Ok ŞOM", "Ok ŞOÖ"})},
  };
  for (const auto& c : cases) {
    const Result r = RunTypogen({"wrong-key", "-k", "tr"}, c.word + "\n");
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.out, c.variants) << c.word;
  }
}

TEST(TypogenKeyboard, WordsInCapitalsGetTheCapitalsOfTheSmallLettersTypos) {
  // With Caps Lock a key types the capital of what it types without: so do the variants, on
  // every layout and in both keyboard kinds. ŞOK, TEKNOSA and EREĞLİ got the digit row's
  // Shift signs (+REĞLİ, %EKNOSA, Ş)K) when they were typed with Shift.
  const struct {
    const char* layout;
    const char* locale;
    const char* words;
    const char* shiftSigns;  // the digit row's with Shift
  } cases[] = {
      {"tr", "tr", "ŞOK\nTEKNOSA\nEREĞLİ\nİZMİR\n", "!'^+%&/()=?_"},
      {"tr(f)", "tr", "ŞOK\nTEKNOSA\nEREĞLİ\n", "!\"^$%&'()=?_"},
      {"us", "en", "TEKNOSA\nQUIZ\n", "!@#$%^&*()_+"},
      {"de", "de", "KÖLN\nDRESDEN\n", "!\"§$%&/()=?"},
  };
  for (const auto& c : cases)
    for (const char* kind : {"wrong-key", "extra-key"}) {
      const Result upper = RunTypogen({kind, "-k", c.layout}, c.words);
      ASSERT_EQ(upper.rc, 0) << upper.err;
      const Result lower = RunTypogen({kind, "-k", c.layout}, Lower(c.words, c.locale));
      EXPECT_EQ(upper.out, Upper(lower.out, c.locale)) << c.layout << " " << kind;
      EXPECT_EQ(upper.out.find_first_of(c.shiftSigns), std::string::npos)
          << c.layout << " " << kind;
    }
}

TEST(TypogenKeyboard, LettersOnlyPutsNoDigitOrSignForALetter) {
  const struct {
    Args args;
    std::string word;
    std::string variants;
  } cases[] = {
      {{"wrong-key", "-k", "tr"},
       "Kitap",
       Lines({"Iitap", "Oitap", "Jitap", "Litap", "Mitap", "Öitap", "Kğtap",
              "Kütap", "Kştap", "Kirap", "Kiyap", "Kifap", "Kigap", "Kitqp",
              "Kitwp", "Kitsp", "Kitzp", "Kitao", "Kitağ", "Kital", "Kitaş"})},
      {{"extra-key", "-k", "tr"},
       "AÇ",
       Lines({"AQÇ", "QAÇ", "AWÇ", "WAÇ", "ASÇ", "SAÇ", "AZÇ", "ZAÇ", "AÇL", "ALÇ", "AÇŞ", "AŞÇ",
              "AÇÖ", "AÖÇ"})},
      // Digits and signs keep theirs: 4 is typed beside 3 and 5, and under E and R.
      {{"wrong-key", "-k", "tr"}, "A4", Lines({"Q4", "W4", "S4", "Z4", "A3", "A5", "Ae", "Ar"})},
      // The builtin table likewise.
      {{"wrong-key"}, "pi", Lines({"oi", "ği", "şi", "pı", "pş", "pğ", "pü"})},
  };
  for (const auto& c : cases) {
    Args args = c.args;
    args.push_back("--letters-only");
    const Result r = RunTypogen(args, c.word + "\n");
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.out, c.variants) << c.word;
  }
  // In every format, sorted or not: the same variants.
  const std::string words = "Kitap\nARÇELİK\n";
  const std::string lines = RunTypogen({"combo", "-k", "tr", "--letters-only"}, words).out;
  const std::string csv =
      RunTypogen({"combo", "-k", "tr", "--letters-only", "-f", "csv"}, words).out;
  const std::string sorted = RunTypogen({"combo", "-k", "tr", "--letters-only", "-u"}, words).out;
  for (const char* gone : {"K,tap", "Kit<p", "Ki5ap", "A+ÇELİK", "ARÇ.ELİK", "AR9ÇELİK"}) {
    EXPECT_EQ(lines.find(std::string("\n") + gone + "\n"), std::string::npos) << gone;
    EXPECT_EQ(csv.find(std::string("\n") + gone + ","), std::string::npos) << gone;
    EXPECT_EQ(sorted.find(std::string("\n") + gone + "\n"), std::string::npos) << gone;
  }
  for (const char* kept : {"Kiyap", "AQRÇELİK", "Kitpa"}) {
    EXPECT_NE(lines.find(std::string("\n") + kept + "\n"), std::string::npos) << kept;
    EXPECT_NE(csv.find(std::string("\n") + kept + ","), std::string::npos) << kept;
    EXPECT_NE(sorted.find(std::string("\n") + kept + "\n"), std::string::npos) << kept;
  }
}

TEST(TypogenKeyboard, TheFBoardDiffersFromTheQBoard) {
  EXPECT_EQ(RunTypogen({"wrong-key", "--keyboard=tr(f)"}, "k\n").out,
            Lines({"r", "n", "t", "m", "z", "s"}));
  EXPECT_EQ(RunTypogen({"wrong-key", "-k", "tr"}, "k\n").out,
            Lines({"ı", "o", "j", "l", "m", "ö"}));
  EXPECT_EQ(RunTypogen({"extra-key", "-k", "us"}, "z\n").out,
            Lines({"za", "az", "zs", "sz", "zx", "xz"}));
}

TEST(TypogenKeyboard, BuiltinIsTheDefaultAndCombosAndFormatsTakeTheLayout) {
  const std::string words = "kitap\nçiş\nAli\n";
  for (const char* kinds : {"wrong-key", "extra-key", "combo"})
    EXPECT_EQ(RunTypogen({kinds, "-k", "builtin"}, words).out, RunTypogen({kinds}, words).out);
  const std::string stages = RunTypogen({"missing,swapped"}, "Ab\n").out +
                             RunTypogen({"wrong-key", "-k", "tr"}, "Ab\n").out +
                             RunTypogen({"doubled"}, "Ab\n").out +
                             RunTypogen({"extra-key", "-k", "tr"}, "Ab\n").out;
  EXPECT_EQ(RunTypogen({"combo", "-k", "tr"}, "Ab\n").out, stages);
  EXPECT_EQ(RunTypogen({"wrong-key", "-k", "tr", "-f", "csv"}, "Q\n").out,
            "variant,word,kind,position,key\r\n"
            "!,Q,wrong-key,1,!\r\n',Q,wrong-key,1,'\r\nW,Q,wrong-key,1,W\r\nA,Q,wrong-key,1,A\r\n");
}

TEST(TypogenKeyboard, UnknownLayoutExits2WithOneLine) {
  // Parts that layouts include but that type no letters are no layouts.
  for (const char* name :
       {"xx", "tr(zz)", "tr,de", "custom", "pc", "empty", "inet", "level3", "keypad", "nbsp"}) {
    const Result r = RunTypogen({"wrong-key", "-k", name}, "kitap\n");
    EXPECT_EQ(r.rc, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "typogen: unknown keyboard layout '" + std::string(name) +
                         "'; 'typogen --list-keyboards' lists them\n");
  }
}

TEST(TypogenKeyboard, UnknownLayoutInOtherCapitalsIsSuggested) {
  const struct {
    const char* asked;
    const char* meant;  // null: nothing to suggest
  } cases[] = {
      {"TR", "tr"}, {"tr(F)", "tr(f)"},     {"Tr(F)", "tr(f)"}, {"de(t3)", "de(T3)"},
      {"US", "us"}, {"BUILTIN", "builtin"}, {"trf", nullptr},   {"tr(g)", nullptr},
  };
  for (const auto& c : cases) {
    const Result r = RunTypogen({"wrong-key", "-k", c.asked}, "kitap\n");
    EXPECT_EQ(r.rc, 2);
    std::string err = "typogen: unknown keyboard layout '" + std::string(c.asked) +
                      "'; 'typogen --list-keyboards' lists them\n";
    if (c.meant) err += "typogen: did you mean '" + std::string(c.meant) + "'?\n";
    EXPECT_EQ(r.err, err);
  }
}

TEST(TypogenKeyboard, ListsLayoutsWithTheirDescriptions) {
  const Result r = RunTypogen({"--list-keyboards"});
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_TRUE(r.out.starts_with("builtin\t")) << r.out.substr(0, 80);
  for (const char* line :
       {"\ntr\tTurkish\n", "\ntr(f)\tTurkish (F)\n", "\nus\tEnglish (US)\n", "\nde\tGerman\n"})
    EXPECT_NE(r.out.find(line), std::string::npos) << line;
  // The registry's "custom" needs a layout of the user's, which there is not.
  EXPECT_EQ(r.out.find("\ncustom\t"), std::string::npos);
}

TEST(TypogenKeyboard, TakesWhatItLists) {
  // Every layout and variant listed is one -k takes: every 40th of them (reading each takes
  // some milliseconds), and those listed whose keys type no letter.
  const Result list = RunTypogen({"--list-keyboards"});
  std::vector<std::string> names = {"brai",        "brai(right_hand)", "apl",
                                    "apl(dyalog)", "se(swl)",          "cz(typo)"};
  std::size_t n = 0;
  for (std::size_t at = 0; at < list.out.size(); at = list.out.find('\n', at) + 1, ++n)
    if (n % 40 == 0) names.push_back(list.out.substr(at, list.out.find('\t', at) - at));
  EXPECT_GT(n, 500u);
  for (const std::string& name : names) {
    EXPECT_NE(("\n" + list.out).find("\n" + name + "\t"), std::string::npos) << name;
    const Result r = RunTypogen({"wrong-key", "-k", name}, "a\n");
    EXPECT_EQ(r.rc, 0) << name << ": " << r.err;
  }
}

// The layouts are read where XKB_CONFIG_ROOT says, as libxkbcommon reads them.
class NoXkbData : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* old = std::getenv("XKB_CONFIG_ROOT")) saved_ = old;
    setenv("XKB_CONFIG_ROOT", "/nonexistent", 1);
  }
  void TearDown() override {
    if (saved_)
      setenv("XKB_CONFIG_ROOT", saved_->c_str(), 1);
    else
      unsetenv("XKB_CONFIG_ROOT");
  }
  std::optional<std::string> saved_;
};

TEST_F(NoXkbData, Exits66NamingTheDebianPackage) {
  for (const Args& args : {Args{"wrong-key", "-k", "tr"}, Args{"--list-keyboards"}}) {
    const Result r = RunTypogen(args, "kitap\n");
    EXPECT_EQ(r.rc, 66);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "typogen: cannot read the XKB keyboard layouts (Debian package xkb-data)\n");
  }
  EXPECT_EQ(RunTypogen({"wrong-key"}, "ab\n").rc, 0);  // the builtin table needs none
}

#endif

}  // namespace
