// --input-encoding: files in legacy Turkish encodings and UTF-16 give what their UTF-8 gives.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "run_typogen.h"
#include "temp_dir.h"

namespace {

class InputEncoding : public TempDirTest {
 protected:
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
};

std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (const int v : values) s += static_cast<char>(v);
  return s;
}

// "ağı\nİş\n" in UTF-8, the reference, and in each encoding (CRLF in the UTF-16 ones).
const std::string kUtf8 = "a\xC4\x9F\xC4\xB1\nI\xC4\xB0\xC5\x9F\n";

struct EncodedFile {
  std::string encoding;
  std::string bytes;
};

class EncodedWords : public InputEncoding, public ::testing::WithParamInterface<EncodedFile> {};

TEST_P(EncodedWords, GiveWhatTheirUtf8Gives) {
  const EncodedFile& c = GetParam();
  const std::string utf8 = File("utf8.txt", kUtf8);
  const std::string legacy = File("legacy.txt", c.bytes);
  const std::string option = "--input-encoding=" + c.encoding;
  for (const Args& verb :
       {Args{"missing"}, Args{"dedupe"}, Args{"combo", "-u"}, Args{"swapped", "-f", "csv"}}) {
    Args plain = verb, encoded = verb;
    plain.push_back(utf8);
    encoded.insert(encoded.end(), {option, legacy});
    const Result expected = RunTypogen(plain);
    ASSERT_EQ(expected.rc, 0) << expected.err;
    const Result r = RunTypogen(encoded);
    EXPECT_EQ(r.rc, 0) << verb[0] << ": " << r.err;
    EXPECT_EQ(r.err, expected.err) << verb[0];
    EXPECT_EQ(r.out, expected.out) << verb[0];
    // Standard input too, and the option before the verb.
    Args fromStdin = {"--input-encoding", c.encoding};
    fromStdin.insert(fromStdin.end(), verb.begin(), verb.end());
    const Result s = RunTypogen(fromStdin, c.bytes);
    EXPECT_EQ(s.rc, 0) << verb[0] << ": " << s.err;
    EXPECT_EQ(s.out, expected.out) << verb[0];
  }
}

INSTANTIATE_TEST_SUITE_P(
    Typogen, EncodedWords,
    ::testing::Values(
        EncodedFile{"windows-1254", "a\xF0\xFD\nI\xDD\xFE\n"},
        EncodedFile{"ISO-8859-9", "a\xF0\xFD\nI\xDD\xFE"},  // no break after the last line
        EncodedFile{"cp1254", "a\xF0\xFD\r\nI\xDD\xFE\r\n"},
        EncodedFile{"utf-16",
                    Bytes({0xFF, 0xFE, 'a', 0,    0x1F, 0x01, 0x31, 0x01, 0x0D, 0,    0x0A,
                           0,    'I',  0,   0x30, 0x01, 0x5F, 0x01, 0x0D, 0,    0x0A, 0})},
        EncodedFile{"utf-16", Bytes({0, 'a', 0x01, 0x1F, 0x01, 0x31, 0, 0x0D, 0, 0x0A,
                                     0, 'I', 0x01, 0x30, 0x01, 0x5F, 0, 0x0D, 0, 0x0A})},
        EncodedFile{"UTF-16LE", Bytes({'a', 0, 0x1F, 0x01, 0x31, 0x01, 0x0D, 0, 'I', 0, 0x30, 0x01,
                                       0x5F, 0x01, 0x0D, 0})},
        EncodedFile{"utf-16be", Bytes({0xFE, 0xFF, 0, 'a', 0x01, 0x1F, 0x01, 0x31, 0, 0x0A, 0, 'I',
                                       0x01, 0x30, 0x01, 0x5F, 0, 0x0A})}));

TEST_F(InputEncoding, ReadsEachFileInIt) {
  const std::string a = File("a.txt", Bytes({0xFF, 0xFE, 'a', 0, 0x0A, 0}));
  const std::string b = File("b.txt", Bytes({0xFF, 0xFE, 'b', 0}));
  const Result r = RunTypogen({"dedupe", "--input-encoding=utf-16", a, b, a});
  EXPECT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(r.out, "a\nb\n");
}

struct BadBytes {
  std::string encoding;
  std::string bytes;
  std::string message;  // after "typogen: FILE:"
};

class EncodingErrors : public InputEncoding, public ::testing::WithParamInterface<BadBytes> {};

TEST_P(EncodingErrors, Exit65NamingFileAndLine) {
  const BadBytes& c = GetParam();
  const std::string good = File("good.txt", "kitap\n");
  const std::string bad = File("bad.txt", c.bytes);
  for (const std::string verb : {"missing", "combo", "dedupe"}) {
    const Result r = RunTypogen({verb, "--input-encoding=" + c.encoding, good, bad});
    EXPECT_EQ(r.rc, 65) << verb;
    EXPECT_EQ(r.out, "") << verb;
    EXPECT_EQ(r.err, "typogen: " + bad + ":" + c.message + "\n") << verb;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Typogen, EncodingErrors,
    ::testing::Values(BadBytes{"us-ascii", "ok\r\nok\rb\xAA\n", "3: invalid us-ascii: 0xAA"},
                      BadBytes{"utf-16le", Bytes({'a', 0, 0x0A, 0, 0x0A, 0, 0x00, 0xD8, 'b', 0}),
                               "3: invalid utf-16le: 0x00 0xD8"},
                      BadBytes{"UTF-16", Bytes({0xFF, 0xFE, 'a', 0, 0x0A, 0, 'b'}),
                               "2: invalid UTF-16: 0x62"}));

TEST(InputEncodingOption, UnknownNameIsAUsageError) {
  for (const Args& args : {Args{"missing", "--input-encoding=klingon"},
                           Args{"dedupe", "--input-encoding", "klingon"}}) {
    const Result r = RunTypogen(args, "a\n");
    EXPECT_EQ(r.rc, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
              "typogen: unknown input encoding 'klingon'\n"
              "Try 'typogen --help' for more information.\n");
  }
  const Result r = RunTypogen({"missing", "--input-encoding="}, "a\n");
  EXPECT_EQ(r.rc, 2);
  EXPECT_EQ(r.err,
            "typogen: option '--input-encoding=' needs an encoding after '='\n"
            "Try 'typogen --help' for more information.\n");
}

// The real binary reads in blocks: a long UTF-16 file, surrogate pairs included, read from a pipe.
TEST_F(InputEncoding, BinaryDecodesALongPipe) {
  std::string utf16, utf8;
  for (int i = 0; i < 150000; ++i) {
    const std::string n = std::to_string(i % 9973);
    for (const char d : n) utf16 += Bytes({d, 0});
    utf16 += Bytes({0x3D, 0xD8, 0x00, 0xDE, 0x0D, 0, 0x0A, 0});
    utf8 += n + "\xF0\x9F\x98\x80\n";
  }
  const std::string in = File("in.txt", utf16);
  const std::string reference = File("ref.txt", utf8);
  for (const std::string verb : {"missing", "dedupe"}) {
    const std::string bin = std::string("'") + TYPOGEN_BINARY + "' " + verb;
    const std::string cmd = "cat '" + in + "' | " + bin + " --input-encoding=utf-16le > '" +
                            Path("out") + "' && " + bin + " '" + reference + "' > '" +
                            Path("expected") + "'";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << verb;
    std::ifstream out(Path("out"), std::ios::binary), expected(Path("expected"), std::ios::binary);
    const std::string got{std::istreambuf_iterator<char>(out), {}};
    const std::string want{std::istreambuf_iterator<char>(expected), {}};
    EXPECT_FALSE(want.empty());
    EXPECT_TRUE(got == want) << verb;
  }
}

}  // namespace
