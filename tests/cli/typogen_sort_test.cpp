// typogen's sorting in bounded memory: -S and -T, the same output through temporary files, the
// input read a block at a time.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "cli/input_text.h"
#include "cli/sort_memory.h"
#include "cli/typogen_main.h"
#include "temp_dir.h"
#include "typo/external_merge.h"

namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

// Standard input from a string, handed over `block` bytes at a time.
class BlockInput : public typogen::InputSource {
 public:
  BlockInput(std::string text, std::size_t block) : text_(std::move(text)), block_(block) {}
  bool ReadBlocks(const std::string&, const std::function<void(std::string_view)>& block,
                  std::uint64_t& sizeHint, std::string&) override {
    sizeHint = text_.size();
    for (std::size_t i = 0; i < text_.size(); i += block_)
      block(std::string_view(text_).substr(i, block_));
    return true;
  }

 private:
  std::string text_;
  std::size_t block_;
};

struct Result {
  int rc;
  std::string out, err;
};

Result RunBlocks(const Args& args, const std::string& input, std::size_t block = 1 << 20) {
  BlockInput in(input, block);
  typo::StringSink out;
  Result r;
  r.rc = typogen::TypogenMain(args, in, out, r.err);
  r.out = out.text;
  return r;
}

TEST(Typogen, BadBufferSizesAreUsageErrors) {
  for (const Args& args :
       {Args{"dedupe", "-S", "x"}, Args{"dedupe", "--buffer-size=1Z"},
        Args{"combo", "-u", "-S1.5M"}, Args{"dedupe", "-S"}, Args{"dedupe", "-T", ""}}) {
    const Result r = RunBlocks(args, "a\n");
    EXPECT_EQ(r.rc, typogen::kExitUsage) << args.back();
    EXPECT_TRUE(r.err.starts_with("typogen: ")) << r.err;
    EXPECT_EQ(r.out, "");
  }
  EXPECT_EQ(RunBlocks({"dedupe", "-S", "x"}, "").err,
            "typogen: invalid buffer size 'x'\nTry 'typogen --help' for more information.\n");
}

class TypogenSort : public TempDirTest {};

// Sorted runs written through a whole program run.
std::size_t SortedRuns() {
  return typo::ExternalMerge::SortedRunsInProcess();
}

TEST_F(TypogenSort, GivesTheSameOutputThroughTemporaryFiles) {
  // Words whose variants, in every format, take several times the least sort size (1 MiB).
  std::string words;
  for (int i = 0; i < 2000; ++i)
    words += (i % 3 ? "kitap" : "KİTAP") + std::to_string(i % 700) + (i % 2 ? "çı\n" : "ı\n");
  const std::string variants = RunBlocks({"combo"}, words).out + words;
  const std::string tmp = dir_.string();
  for (const Args& args :
       {Args{"dedupe"}, Args{"combo", "-u"}, Args{"wrong-key,missing", "-u"},
        Args{"combo", "-u", "-f", "csv"}, Args{"missing,extra-key", "-u", "--format=jsonl"},
        Args{"combo", "-u", "-f", "synonyms"}}) {
    const std::string& input = args[0] == "dedupe" ? variants : words;
    const Result inMemory = RunBlocks(args, input);
    ASSERT_EQ(inMemory.rc, 0) << inMemory.err;
    Args bounded = args;
    bounded.insert(bounded.end(), {"-S", "8K", "--temporary-directory=" + tmp});
    const std::size_t runsBefore = SortedRuns();
    const Result external = RunBlocks(bounded, input, 7);
    EXPECT_GE(SortedRuns() - runsBefore, 2u) << args[0] << " " << args.back() << " spilled";
    EXPECT_EQ(external.rc, 0) << external.err;
    EXPECT_TRUE(external.out == inMemory.out) << args[0] << " " << args.back();
    EXPECT_TRUE(fs::is_empty(dir_));
  }
}

// A folder that is not there, or a file in its place, is refused before the input is read, also
// when nothing would spill.
TEST_F(TypogenSort, AMissingTemporaryFolderExits74) {
  const std::string missing = (dir_ / "missing").string();
  const std::string file = File("file", "").string();
  std::string lines;
  for (int i = 0; i < 60'000; ++i) lines += std::to_string(i) + "\n";  // over 1 MiB to sort
#ifdef _WIN32
  // Windows says of a path through a file that it is not there.
  const char* const notFolder = "No such file or directory";
#else
  const char* const notFolder = "Not a directory";
#endif
  const std::pair<std::string, std::string> folders[] = {{missing, "No such file or directory"},
                                                         {file, notFolder}};
  for (const auto& [folder, error] : folders) {
    for (const char* verb : {"dedupe", "combo", "missing"}) {
      Args args{verb, "-S", "1K", "-T", folder};
      if (args[0] != "dedupe")
        args.insert(args.end(), {"-u", "-f", verb[0] == 'c' ? "csv" : "synonyms"});
      for (const std::string& input : {lines, std::string("a\n")}) {
        const Result r = RunBlocks(args, input);
        EXPECT_EQ(r.rc, typogen::kExitIoErr) << verb;
        EXPECT_EQ(r.err,
                  "typogen: cannot use the temporary folder '" + folder + "': " + error + "\n");
        EXPECT_EQ(r.out, "");
      }
      // Before the input: a missing input file is not reached.
      args.push_back((dir_ / "no-such-input").string());
      EXPECT_EQ(RunBlocks(args, "").err,
                "typogen: cannot use the temporary folder '" + folder + "': " + error + "\n");
    }
  }
  // Without -u nothing is sorted, and -T is not looked at.
  EXPECT_EQ(RunBlocks({"missing", "-T", missing}, "ab\n").rc, 0);
}

// The words of a group met in different runs come together under the group's first variant.
TEST_F(TypogenSort, SynonymsUniteAGroupAcrossRuns) {
  // Between the group's first word and its others, more variants than the least sort size holds.
  std::string words = "kitap\n";
  for (int i = 0; i < 30'000; ++i) words += "ev" + std::to_string(i) + "\n";
  words += "Kitab\nkitap\nKitaS\n";
  const std::size_t runsBefore = SortedRuns();
  const Result r =
      RunBlocks({"missing", "-u", "-f", "synonyms", "-S", "2K", "-T", dir_.string()}, words);
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_GE(SortedRuns() - runsBefore, 2u) << "spilled";
  EXPECT_NE(r.out.find("\nkita => kitap, Kitab, KitaS\n"), std::string::npos);
  EXPECT_TRUE(fs::is_empty(dir_));
}

// The text as StreamInput hands it on, `block` bytes at a time, or its error.
std::string Streamed(const std::string& input, std::size_t block, std::size_t longest = 1000,
                     const std::optional<std::string>& encoding = std::nullopt,
                     const std::vector<std::string>& files = {}) {
  BlockInput in(input, block);
  std::string text, err;
  const int rc = typogen::StreamInput(
      files, encoding, in, longest, [](std::uint64_t) {}, [&](std::string_view s) { text += s; },
      err);
  return rc == 0 ? text : std::to_string(rc) + " " + err;
}

TEST(StreamInput, CleansTheTextWhereverTheBlocksEnd) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"\xEF\xBB\xBF", ""},
      {"\xEF\xBB\xBFkitap", "kitap\n"},
      {"a\r\nb\rc\n\r\n", "a\nb\nc\n\n"},
      {"çay\r", "çay\n"},
      {"ş\U0001F600\r\nı", "ş\U0001F600\nı\n"},
      {"ok\nok\r\nb\xC3\n",
       "65 typogen: <stdin>:3: invalid UTF-8; if the file is in another encoding, give it with "
       "--input-encoding=NAME\n"},
      {"ok\rçok uzun satır\n",
       "65 typogen: <stdin>:2: line too long to sort (more than 10 bytes)\n"},
      {"a\n\xF0\x9F\x98",
       "65 typogen: <stdin>:2: invalid UTF-8; if the file is in another encoding, give it with "
       "--input-encoding=NAME\n"},
  };
  for (const auto& [in, out] : cases)
    for (const std::size_t block : {std::size_t{1}, std::size_t{2}, std::size_t{3}, in.size() + 1})
      EXPECT_EQ(Streamed(in, block, 10), out) << in << ", blocks of " << block;
}

// Bytes an encoding does not allow are named with their line, counted as for invalid UTF-8: LF,
// CRLF and a lone CR end one line each, wherever the blocks (and so the decoder's output) end.
TEST(StreamInput, NamesTheLineOfBytesTheEncodingRefuses) {
  const std::string a0d0a0 = std::string("a\0\r\0\n\0", 6);
  const struct {
    std::string encoding;
    std::string bytes;
    std::string message;  // after "65 typogen: <stdin>:"
  } cases[] = {
      {"us-ascii", "a\nb\r\nc\rd\xAA\n", "4: invalid us-ascii: 0xAA"},
      {"us-ascii", "a\r\xAA", "2: invalid us-ascii: 0xAA"},
      {"us-ascii", "a\r\n\xAA", "2: invalid us-ascii: 0xAA"},
      {"us-ascii", "\r\r\n\n\xAA", "4: invalid us-ascii: 0xAA"},
      // A lead surrogate followed by no trail.
      {"utf-16le", a0d0a0 + std::string("\0\xD8", 2) + std::string("b\0", 2),
       "2: invalid utf-16le: 0x00 0xD8"},
      {"utf-16le", std::string("a\0\r\0\0\xD8", 6), "2: invalid utf-16le: 0x00 0xD8"},
      // The file ends inside a character, or after a lead surrogate.
      {"utf-16le", std::string("a\0\n\0b", 5), "2: invalid utf-16le: 0x62"},
      {"utf-16le", a0d0a0 + std::string("\0\xD8", 2), "2: invalid utf-16le: 0x00 0xD8"},
      {"utf-8", "\n\n\xC4", "3: invalid utf-8: 0xC4"},
      // UTF-16 with its mark, without the option.
      {"", std::string("\xFF\xFE", 2) + a0d0a0 + "b", "2: invalid UTF-16: 0x62"},
  };
  for (const auto& c : cases) {
    const std::optional<std::string> encoding =
        c.encoding.empty() ? std::nullopt : std::optional(c.encoding);
    const std::string expected = "65 typogen: <stdin>:" + c.message + "\n";
    for (const std::size_t block : {std::size_t{1}, std::size_t{2}, std::size_t{3}, c.bytes.size()})
      EXPECT_EQ(Streamed(c.bytes, block, 1000, encoding), expected)
          << c.encoding << " " << testing::PrintToString(c.bytes) << ", blocks of " << block;
    // Each file counts from line 1: the same bytes twice fail on the first file's line.
    EXPECT_EQ(Streamed(c.bytes, 2, 1000, encoding, {"-", "-"}), expected) << c.encoding;
  }
}

}  // namespace
