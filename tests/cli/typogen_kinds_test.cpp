// The kinds beside the window's: combo in a list, the two-step kinds, all; their records' kind
// names, also through the sort (-u) and the filter (--drop-words).
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "run_typogen.h"
#include "temp_dir.h"

namespace {

// The kinds of all, in its order.
const std::vector<std::string> kAll = {
    "missing",           "swapped",           "wrong-key",
    "doubled",           "extra-key",         "ascii",
    "ascii-part",        "dotless",           "dotless-part",
    "ascii+missing",     "ascii+swapped",     "ascii+wrong-key",
    "ascii+doubled",     "ascii+extra-key",   "dotless+missing",
    "dotless+swapped",   "dotless+wrong-key", "dotless+doubled",
    "dotless+extra-key", "dotless+ascii",     "dotless+ascii-part",
    "other-key",         "other-extra"};

// Words that every kind has variants of, capitals and a field that needs quotes among them.
const std::string kWords = "çiçeğüi\nİĞNE,iğne\nkitap\nbilgisi\n";

std::string Out(const Args& args, const std::string& input = kWords) {
  const Result r = RunTypogen(args, input);
  EXPECT_EQ(r.rc, 0) << r.err;
  return r.out;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(TypogenKinds, ComboStandsForItsFiveInAList) {
  EXPECT_EQ(Out({"combo,ascii,dotless"}), Out({"combo"}) + Out({"ascii"}) + Out({"dotless"}));
  EXPECT_EQ(Out({"ascii,combo"}), Out({"ascii"}) + Out({"combo"}));
  for (const std::string step : {"ascii", "dotless"}) {
    std::string five;
    for (const std::string kind : {"missing", "swapped", "wrong-key", "doubled", "extra-key"})
      five += Out({step + "+" + kind});
    EXPECT_EQ(Out({step + "+combo"}), five) << step;
  }
}

// all is every kind the model scores, kind after kind in its order, as the list of them.
TEST(TypogenKinds, AllIsEveryKindInTheModelsOrder) {
  std::string list, each;
  for (const std::string& kind : kAll) {
    list += (list.empty() ? "" : ",") + kind;
    each += Out({kind});
  }
  EXPECT_EQ(Out({"all"}), each);
  EXPECT_EQ(Out({list}), each);
  // Every kind makes some of these words' variants, and its records say which it is.
  std::vector<std::string> kinds;
  for (const std::string& line : Lines(Out({"all", "-f", "jsonl"}))) {
    const std::size_t at = line.find("\"kind\":\"") + 8;
    const std::string kind = line.substr(at, line.find('"', at) - at);
    if (kinds.empty() || kinds.back() != kind) kinds.push_back(kind);
  }
  // Kind after kind for the whole input: each kind's records of the three words together.
  EXPECT_EQ(kinds, kAll);
}

// A two-step record keeps its slip's position and key, and its kind says both steps.
TEST(TypogenKinds, TwoStepRecordsNameTheirKind) {
  const Args kinds = {"missing,ascii+missing,dotless+missing", "-f", "csv"};
  EXPECT_EQ(Out(kinds, "çi\n"),
            "variant,word,kind,position,key\r\n"
            "i,çi,missing,1,\r\n"
            "ç,çi,missing,2,\r\n"
            "c,çi,ascii+missing,2,\r\n"
            "ı,çi,dotless+missing,1,\r\n");
  Args sorted = kinds;
  sorted.push_back("-u");
  EXPECT_EQ(Out(sorted, "çi\n"),
            "variant,word,kind,position,key\r\n"
            "c,çi,ascii+missing,2,\r\n"
            "ç,çi,missing,2,\r\n"
            "i,çi,missing,1,\r\n"
            "ı,çi,dotless+missing,1,\r\n");
  // dotless after ascii's ç as c; after wrong-key's slips that leave the i (on ç: ö . l ş .).
  const std::vector<std::string> json =
      Lines(Out({"dotless+ascii,dotless+wrong-key", "-f", "jsonl"}, "çi\n"));
  ASSERT_EQ(json.size(), 6u);
  EXPECT_EQ(json[0],
            "{\"variant\":\"cı\",\"word\":\"çi\",\"kind\":\"dotless+ascii\",\"position\":1,"
            "\"key\":null}");
  EXPECT_EQ(json[1],
            "{\"variant\":\"öı\",\"word\":\"çi\",\"kind\":\"dotless+wrong-key\",\"position\":1,"
            "\"key\":\"ö\"}");
}

class TypogenKindsFiles : public TempDirTest {};

// Through the sort and the filter every record stays one the run made, kind name and all.
TEST_F(TypogenKindsFiles, RecordsKeepTheirKindThroughTheSortAndTheFilter) {
  File("xx_XX.aff", "SET UTF-8\n");
  const std::string dic = File("xx_XX.dic", "2\nkıtap\nkitp\n").string();
  for (const std::string format : {"csv", "jsonl"}) {
    const std::vector<std::string> made = Lines(Out({"all", "-f", format}));
    const std::set<std::string> records(made.begin(), made.end());
    for (const Args& extra :
         {Args{"-u"}, Args{"--drop-words=" + dic}, Args{"-u", "--drop-words=" + dic}}) {
      Args args = {"all", "-f", format};
      args.insert(args.end(), extra.begin(), extra.end());
      const std::vector<std::string> kept = Lines(Out(args));
      ASSERT_FALSE(kept.empty()) << format;
      std::set<std::string> kinds;
      for (const std::string& line : kept) {
        EXPECT_TRUE(records.count(line)) << format << " " << extra.back() << ": " << line;
        if (extra.back() != "-u")  // kıtap is a word of the dictionary
          EXPECT_FALSE(line.starts_with("kıtap,") || line.starts_with("{\"variant\":\"kıtap\""))
              << line;
        for (const std::string& kind : kAll)
          if (line.find("," + kind + ",") != std::string::npos ||
              line.find("\"" + kind + "\"") != std::string::npos)
            kinds.insert(kind);
      }
      EXPECT_EQ(kinds.size(), kAll.size()) << format << " " << extra.back();
    }
  }
}

// The options of the kinds that strike keys or write letters without marks go to every kind
// that does, two-step kinds included.
TEST(TypogenKinds, TwoStepKindsTakeTheirKindsOptions) {
  EXPECT_EQ(Out({"ascii+missing", "--ascii=de"}, "bär\n"), "aer\nbae\n");
  EXPECT_EQ(Out({"ascii+missing"}, "bär\n"), "ar\nba\n");
  EXPECT_EQ(Out({"ascii-part", "--ascii=de"}, "äöü\n"), "aeoeü\naeöue\näoeue\n");
  const Result caps = RunTypogen({"dotless+extra-key"}, "KİTAP\n");
  EXPECT_EQ(caps.rc, 0);
  EXPECT_EQ(caps.out, "");
  EXPECT_NE(caps.err.find("the builtin keyboard has no capitals"), std::string::npos);
  // On a layout with capitals: K's neighbour I after it, then before it, each İ then as I.
  EXPECT_EQ(Out({"dotless+extra-key", "-k", "tr"}, "KİTAP\n").substr(0, 14), "KIITAP\nIKITAP\n");
}

}  // namespace
