// typogen -k (keyboard layouts from XKB), --list-keyboards and the ascii kind.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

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

TEST(TypogenKeyboard, CapitalsGetTheShiftLevelsNeighbours) {
  // The Turkish Q board with Shift: K between J and L under I and O, above M and Ö; İ between Ş
  // and ';' under Ğ and Ü, above ':'.
  const Result r = RunTypogen({"wrong-key", "-k", "tr"}, "KİTAP\n");
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(r.out, Lines({"IİTAP", "OİTAP", "JİTAP", "LİTAP", "MİTAP", "ÖİTAP", "KĞTAP",
                          "KÜTAP", "KŞTAP", "K;TAP", "K:TAP", "Kİ%AP", "Kİ&AP", "KİRAP",
                          "KİYAP", "KİFAP", "KİGAP", "KİTQP", "KİTWP", "KİTSP", "KİT>P",
                          "KİTZP", "KİTA=", "KİTA?", "KİTAO", "KİTAĞ", "KİTAL", "KİTAŞ"}));
  EXPECT_EQ(RunTypogen({"wrong-key"}, "KİTAP\n").out, "");  // the window's table: no capitals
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
  for (const char* name : {"xx", "tr(zz)", "tr,de"}) {
    const Result r = RunTypogen({"wrong-key", "-k", name}, "kitap\n");
    EXPECT_EQ(r.rc, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "typogen: unknown keyboard layout '" + std::string(name) +
                         "'; 'typogen --list-keyboards' lists them\n");
  }
}

TEST(TypogenKeyboard, ListsLayoutsWithTheirDescriptions) {
  const Result r = RunTypogen({"--list-keyboards"});
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_TRUE(r.out.starts_with("builtin\t")) << r.out.substr(0, 80);
  for (const char* line :
       {"\ntr\tTurkish\n", "\ntr(f)\tTurkish (F)\n", "\nus\tEnglish (US)\n", "\nde\tGerman\n"})
    EXPECT_NE(r.out.find(line), std::string::npos) << line;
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
