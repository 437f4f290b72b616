// The formats as the programs that load them read them: PostgreSQL's COPY tells an empty text
// ("") from no value (an empty field), Excel where ';' separates lists wants that separator and
// a byte order mark, and Solr's synonym parser trims and splits terms at white space.
#include <gtest/gtest.h>

#include <string>

#include "run_typogen.h"

namespace {

struct ConsumerCase {
  Args args;
  std::string input;
  std::string output;
};

const std::string kBom = "\xEF\xBB\xBF";

TEST(TypogenConsumers, FormatsReadAsWritten) {
  const ConsumerCase cases[] = {
      // The empty variant of a one-letter word is text; the key of a missing letter is none.
      {{"missing", "-f", "csv"}, "o\n", "variant,word,kind,position,key\r\n\"\",o,missing,1,\r\n"},
      {{"missing", "-u", "-f", "csv"},
       "o\nO\n",
       "variant,word,kind,position,key\r\n\"\",o,missing,1,\r\n"},
      // Excel's dialect: ';' between fields, quoted where a field holds one, a comma plain.
      {{"missing", "-f", "csv-excel"},
       "a;b,\n",
       kBom + "variant;word;kind;position;key\r\n"
              "\";b,\";\"a;b,\";missing;1;\r\n"
              "ab,;\"a;b,\";missing;2;\r\n"
              "\"a;,\";\"a;b,\";missing;3;\r\n"
              "\"a;b\";\"a;b,\";missing;4;\r\n"},
      {{"wrong-key", "-f", "csv-excel"},
       "i\n",
       kBom + "variant;word;kind;position;key\r\n"
              "ı;i;wrong-key;1;ı\r\nş;i;wrong-key;1;ş\r\n,;i;wrong-key;1;,\r\n"
              "ğ;i;wrong-key;1;ğ\r\nü;i;wrong-key;1;ü\r\n.;i;wrong-key;1;.\r\n"},
      {{"missing", "-f", "csv-excel", "-u"},
       "o\nab\n",
       kBom + "variant;word;kind;position;key\r\n\"\";o;missing;1;\r\na;ab;missing;2;\r\n"
              "b;ab;missing;1;\r\n"},
      {{"combo", "-f", "csv-excel"}, "", kBom + "variant;word;kind;position;key\r\n"},
      // Terms of white space alone, U+3000 and U+2028 included, would make Solr refuse the file.
      {{"combo", "-f", "synonyms"}, "\xE3\x80\x80\xE2\x80\xA8\n", ""},
      {{"combo", "-f", "synonyms"}, "\t\n", ""},
      // A no-break space is text to it.
      {{"doubled", "-f", "synonyms"}, "\xC2\xA0\n", "\xC2\xA0\xC2\xA0 => \xC2\xA0\n"},
      // " Box" would be trimmed to "Box" and map every search for "box".
      {{"missing", "-f", "synonyms"},
       "X Box\n",
       "XBox => X Box\nX ox => X Box\nX Bx => X Box\nX Bo => X Box\n"},
      {{"missing", "-f", "synonyms", "-u"},
       "X Box\n",
       "X Bo => X Box\nX Bx => X Box\nX ox => X Box\nXBox => X Box\n"},
      // "a" of "a " is "a => a" to the parser; the other variants end in white space.
      {{"missing,doubled", "-f", "synonyms"}, "a \n", ""},
      {{"missing,doubled", "-f", "synonyms", "-u"}, "a \n", ""},
  };
  for (const ConsumerCase& c : cases) {
    const Result r = RunTypogen(c.args, c.input);
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.out, c.output) << testing::PrintToString(c.args) << " of "
                               << testing::PrintToString(c.input);
  }
}

// The Excel dialect sorts within -S like the others: its byte order mark comes once, first,
// whether the records were sorted in memory or merged from runs.
TEST(TypogenConsumers, ExcelDialectMergedFromRunsAsInMemory) {
  std::string words;
  for (char a = 'a'; a <= 'z'; ++a)
    for (char b = 'a'; b <= 'h'; ++b) words += std::string("ki;") + a + b + "\n";
  const Result memory = RunTypogen({"combo", "-u", "-f", "csv-excel"}, words);
  const Result runs = RunTypogen({"combo", "-u", "-f", "csv-excel", "-S", "64K"}, words);
  ASSERT_EQ(memory.rc, 0) << memory.err;
  ASSERT_EQ(runs.rc, 0) << runs.err;
  EXPECT_TRUE(runs.out == memory.out);  // not EXPECT_EQ: a diff of megabytes
  EXPECT_TRUE(memory.out.starts_with(kBom + "variant;"));
  EXPECT_EQ(memory.out.find(kBom, 1), std::string::npos);
}

}  // namespace
