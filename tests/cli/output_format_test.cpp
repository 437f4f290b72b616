// typogen's output formats: records checked byte for byte against hand-made ones, the escaping
// of each format, and the synonym map's merging. test_read_back.py reads the same formats back
// with real CSV and JSON parsers.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "cli/output_format.h"
#include "cli/typogen_main.h"
#include "run_typogen.h"

namespace {

struct FormatCase {
  Args args;
  std::string input;
  std::string output;
};

TEST(OutputFormat, RecordsAsHandChecked) {
  const FormatCase cases[] = {
      {{"missing", "-f", "lines"}, "ab\n", "b\na\n"},
      {{"missing", "-f", "csv"}, "ab\n",
       "variant,word,kind,position,key\r\nb,ab,missing,1,\r\na,ab,missing,2,\r\n"},
      // Only the fields that hold a quote or a comma are quoted.
      {{"missing", "--format=csv"}, "\"a\n",
       "variant,word,kind,position,key\r\n"
       "a,\"\"\"a\",missing,1,\r\n"
       "\"\"\"\",\"\"\"a\",missing,2,\r\n"},
      // The comma is a neighbour of i.
      {{"wrong-key", "-f", "csv"}, "i\n",
       "variant,word,kind,position,key\r\n"
       "ı,i,wrong-key,1,ı\r\nş,i,wrong-key,1,ş\r\n\",\",i,wrong-key,1,\",\"\r\n"
       "ğ,i,wrong-key,1,ğ\r\nü,i,wrong-key,1,ü\r\n.,i,wrong-key,1,.\r\n"},
      {{"swapped", "-f", "jsonl"}, "ab\n",
       R"({"variant":"ba","word":"ab","kind":"swapped","position":1,"key":null})" "\n"},
      {{"-f", "jsonl", "extra-key"}, "Ab\n",
       R"({"variant":"Abv","word":"Ab","kind":"extra-key","position":2,"key":"v"})" "\n"
       R"({"variant":"Avb","word":"Ab","kind":"extra-key","position":2,"key":"v"})" "\n"
       R"({"variant":"Abn","word":"Ab","kind":"extra-key","position":2,"key":"n"})" "\n"
       R"({"variant":"Anb","word":"Ab","kind":"extra-key","position":2,"key":"n"})" "\n"
       R"({"variant":"Abg","word":"Ab","kind":"extra-key","position":2,"key":"g"})" "\n"
       R"({"variant":"Agb","word":"Ab","kind":"extra-key","position":2,"key":"g"})" "\n"
       R"({"variant":"Abh","word":"Ab","kind":"extra-key","position":2,"key":"h"})" "\n"
       R"({"variant":"Ahb","word":"Ab","kind":"extra-key","position":2,"key":"h"})" "\n"},
      // Backslash and tab escaped; a character outside the BMP is one position, written as is.
      {{"doubled", "-f", "jsonl"}, "\\\t\n",
       R"({"variant":"\\\\\t","word":"\\\t","kind":"doubled","position":1,"key":null})" "\n"
       R"({"variant":"\\\t\t","word":"\\\t","kind":"doubled","position":2,"key":null})" "\n"},
      {{"missing", "-f", "jsonl"}, "\xF0\x9F\x98\x80" "a\"\n",
       R"({"variant":"a\"","word":"😀a\"","kind":"missing","position":1,"key":null})" "\n"
       R"({"variant":"😀\"","word":"😀a\"","kind":"missing","position":2,"key":null})" "\n"
       R"({"variant":"😀a","word":"😀a\"","kind":"missing","position":3,"key":null})" "\n"},
      // One line per distinct variant, words in order of first appearance; "aa" swapped is
      // "aa" again and maps nothing.
      {{"missing,swapped", "-f", "synonyms"}, "ab\nba\naa\n",
       "b => ab, ba\na => ab, ba, aa\nba => ab\nab => ba\n"},
      {{"missing", "-f", "synonyms"}, "#=,\\\n",
       "\\=\\,\\\\ => \\#\\=\\,\\\\\n\\#\\,\\\\ => \\#\\=\\,\\\\\n"
       "\\#\\=\\\\ => \\#\\=\\,\\\\\n\\#\\=\\, => \\#\\=\\,\\\\\n"},
      // A variant of white space alone would be trimmed to nothing by the parsers, and "a" is
      // "a\t" trimmed.
      {{"missing", "-f", "synonyms"}, "a\t\n", ""},
      {{"missing", "-f", "synonyms"}, "a\n", ""},
      // -u: sorted, the first record of each group of variants that differ only in case.
      {{"missing", "-u", "-f", "csv"}, "Ab\nab\n",
       "variant,word,kind,position,key\r\nA,Ab,missing,2,\r\nb,Ab,missing,1,\r\n"},
      {{"missing", "-u", "-f", "jsonl"}, "Ab\nab\n",
       R"({"variant":"A","word":"Ab","kind":"missing","position":2,"key":null})" "\n"
       R"({"variant":"b","word":"Ab","kind":"missing","position":1,"key":null})" "\n"},
      // -u with synonyms merges a group under its first variant, with the union of its words.
      {{"missing", "-u", "-f", "synonyms"}, "aB\nAb\nab\n", "a => aB, Ab, ab\nB => aB, Ab, ab\n"},
      {{"missing", "-f", "synonyms"}, "aA\n", "A => aA\na => aA\n"},
      {{"missing", "-f", "synonyms", "-u"}, "aA\n", "A => aA\n"},
      {{"combo", "-f", "csv"}, "", "variant,word,kind,position,key\r\n"},
      {{"combo", "-f", "jsonl"}, "", ""},
  };
  for (const FormatCase& c : cases) {
    const Result r = RunTypogen(c.args, c.input);
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.out, c.output) << c.args[0] << " " << c.args[1] << " " << c.args.back() << " of "
                               << c.input;
  }
}

struct EscapeCase {
  std::string text, csv, json, synonym;
};

TEST(OutputFormat, EscapesEachCharacterItsFormatReserves) {
  const EscapeCase cases[] = {
      {"plain", "plain", R"("plain")", "plain"},
      {"a,b", R"("a,b")", R"("a,b")", R"(a\,b)"},
      {R"(say "hi")", R"("say ""hi""")", R"("say \"hi\"")", R"(say "hi")"},
      {R"(a\b)", R"(a\b)", R"("a\\b")", R"(a\\b)"},
      {"#1", "#1", R"("#1")", R"(\#1)"},
      {"a=>b", "a=>b", R"("a=>b")", R"(a\=>b)"},
      {"a\tb", "a\tb", R"("a\tb")", "a\tb"},
      {"a\r\nb", "\"a\r\nb\"", R"("a\r\nb")", "a\r\nb"},
      {std::string("\x01\x1f\b\f", 4), std::string("\x01\x1f\b\f", 4), R"("\u0001\u001f\b\f")",
       std::string("\x01\x1f\b\f", 4)},
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80", "\"\xF0\x9F\x98\x80\"", "\xF0\x9F\x98\x80"},
      {"", R"("")", R"("")", ""},
  };
  for (const EscapeCase& c : cases) {
    std::string csv, json, synonym;
    typogen::AppendCsvField(csv, c.text);
    typogen::AppendJsonString(json, c.text);
    typogen::AppendSynonymTerm(synonym, c.text);
    EXPECT_EQ(csv, c.csv) << c.text;
    EXPECT_EQ(json, c.json) << c.text;
    EXPECT_EQ(synonym, c.synonym) << c.text;
  }
}

TEST(OutputFormat, NamesRoundTrip) {
  for (const std::string_view name : typogen::kFormatNames)
    EXPECT_EQ(typogen::FormatName(typogen::ParseOutputFormat(name).value()), name);
  EXPECT_FALSE(typogen::ParseOutputFormat("CSV"));
  EXPECT_FALSE(typogen::ParseOutputFormat(""));
}

// Records stream in blocks of at most a mebibyte, like bare lines.
TEST(OutputFormat, RecordsStreamInBlocks) {
  struct Blocks : typo::BlockSink {
    void Write(std::string_view block, std::uint64_t lines) override {
      ++writes;
      largest = std::max(largest, block.size());
      records += lines;
    }
    std::size_t writes = 0, largest = 0;
    std::uint64_t records = 0;
  };
  for (const char* format : {"csv", "jsonl"}) {
    TestInput in(std::string(2000, 'a') + "\n");
    Blocks out;
    std::string err;
    ASSERT_EQ(typogen::TypogenMain({"missing", "-f", format}, in, out, err), 0) << err;
    EXPECT_GE(out.writes, 4u) << format;
    EXPECT_LE(out.largest, std::size_t{1} << 20) << format;
    EXPECT_EQ(out.records, std::string_view(format) == "csv" ? 2001u : 2000u);
  }
}

// The synonym map without -u holds the whole result: beyond memory, it refuses before writing
// anything. (With -u, what does not fit goes to temporary files.)
TEST(OutputFormat, SynonymsRefuseAResultBeyondMemory) {
  const Result r = RunTypogen({"combo", "-f", "synonyms"}, std::string(200'000, 'a') + "\n");
  EXPECT_EQ(r.rc, typogen::kExitSoftware);
  EXPECT_TRUE(r.err.starts_with("typogen: Not enough memory")) << r.err;
  EXPECT_EQ(r.out, "");
}

// A failed write ends every format the same way: 74 with a message, or quietly 141 when the
// reader went away.
TEST(OutputFormat, WriteErrorsEndEveryFormat) {
  struct Failing : typo::BlockSink {
    explicit Failing(int e) : error(e) {}
    void Write(std::string_view, std::uint64_t) override { throw typogen::WriteError(error); }
    int error;
  };
  // Words enough for more than one block of every format: the first write fails mid-run.
  std::string words;
  for (char a = 'a'; a <= 'z'; ++a)
    for (char b = 'a'; b <= 'z'; ++b)
      for (char c = 'a'; c <= 'c'; ++c) words += std::string("kit") + a + b + c + "\n";
  for (const Args& args : {Args{"combo", "-f", "csv"}, Args{"combo", "-f", "jsonl"},
                           Args{"combo", "-f", "synonyms"}, Args{"combo", "-u", "-f", "csv"},
                           Args{"combo", "-u", "-f", "synonyms"},
                           Args{"combo", "--order=likely", "-f", "csv"},
                           Args{"combo", "--top=50", "-f", "lines"}}) {
    for (const int error : {EPIPE, ENOSPC}) {
      TestInput in(words);
      Failing out(error);
      std::string err;
      const int rc = typogen::TypogenMain(args, in, out, err);
      EXPECT_EQ(rc, error == EPIPE ? typogen::kExitBrokenPipe : typogen::kExitIoErr)
          << args.back() << " " << args[1];
      EXPECT_EQ(err.empty(), error == EPIPE) << err;
    }
  }
}

}  // namespace
