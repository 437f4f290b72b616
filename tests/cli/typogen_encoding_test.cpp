// --input-encoding: files in legacy Turkish encodings and UTF-16 give what their UTF-8 gives.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "run_typogen.h"
#include "temp_dir.h"

namespace {

// Checks that text in another encoding gives the same output as its UTF-8, and that bytes which
// don't decode end the run with an exact message. The tests write inputs to a temporary folder,
// run the program on them and compare exit status, output and errors with a UTF-8 run or a fixed
// text. Two parameterized fixtures build on this one, for readable files and for bad bytes. Most
// runs go through RunTypogen; one test feeds TypogenMain its own input class, and the last starts
// the built binary in a shell.
class InputEncoding : public TempDirTest {
 protected:
  // Names a file without creating it, unlike File: the shell command writes these.
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
};

// Appends value by value, so zero bytes stay in; a string literal turned into a std::string would
// end at the first one.
std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (const int v : values) s += static_cast<char>(v);
  return s;
}

// "ağı\nİş\n" in UTF-8, the reference, and in each encoding (CRLF in the UTF-16 ones).
const std::string kUtf8 = "a\xC4\x9F\xC4\xB1\nI\xC4\xB0\xC5\x9F\n";

// The name as given to the option, and the raw content of the file.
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
    // The file goes last, as in the plain run, so the two differ in the option and the file alone.
    encoded.insert(encoded.end(), {option, legacy});
    const Result expected = RunTypogen(plain);
    // Without a good reference the comparisons below would mean nothing, so the test stops here.
    ASSERT_EQ(expected.rc, 0) << expected.err;
    const Result r = RunTypogen(encoded);
    EXPECT_EQ(r.rc, 0) << verb[0] << ": " << r.err;
    // Decoding must not add messages of its own.
    EXPECT_EQ(r.err, expected.err) << verb[0];
    EXPECT_EQ(r.out, expected.out) << verb[0];
    // Standard input too, and the option before the verb.
    Args fromStdin = {"--input-encoding", c.encoding};
    // No file is named, so the bytes come from standard input; here the option's value is a
    // separate argument.
    fromStdin.insert(fromStdin.end(), verb.begin(), verb.end());
    const Result s = RunTypogen(fromStdin, c.bytes);
    EXPECT_EQ(s.rc, 0) << verb[0] << ": " << s.err;
    EXPECT_EQ(s.out, expected.out) << verb[0];
  }
}

// The same two lines in each row. U+011F is 0x1F 0x01 with the low byte first and 0x01 0x1F with
// the high byte first. The UTF-16LE row breaks its lines with CR alone, and the last row has a
// mark although its name already gives the order: the mark must not become part of the first word.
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
        // Without a byte order mark, as Windows tools write it: the zero high bytes tell.
        EncodedFile{"utf-16", Bytes({'a', 0, 0x1F, 0x01, 0x31, 0x01, 0x0D, 0, 0x0A, 0,
                                     'I', 0, 0x30, 0x01, 0x5F, 0x01, 0x0D, 0, 0x0A, 0})},
        EncodedFile{"UTF-16LE", Bytes({'a', 0, 0x1F, 0x01, 0x31, 0x01, 0x0D, 0, 'I', 0, 0x30, 0x01,
                                       0x5F, 0x01, 0x0D, 0})},
        EncodedFile{"utf-16be", Bytes({0xFE, 0xFF, 0, 'a', 0x01, 0x1F, 0x01, 0x31, 0, 0x0A, 0, 'I',
                                       0x01, 0x30, 0x01, 0x5F, 0, 0x0A})}));

// Both files carry their own mark, so it has to be dropped at the start of each. b.txt has no line
// break at its end, yet its word must not run into the next file's "a".
TEST_F(InputEncoding, ReadsEachFileInIt) {
  const std::string a = File("a.txt", Bytes({0xFF, 0xFE, 'a', 0, 0x0A, 0}));
  const std::string b = File("b.txt", Bytes({0xFF, 0xFE, 'b', 0}));
  const Result r = RunTypogen({"dedupe", "--input-encoding=utf-16", a, b, a});
  EXPECT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(r.out, "a\nb\n");
}

// Hands standard input over a byte at a time, as a slow pipe may.
class ByteByByteInput : public typogen::SystemInput {
 public:
  explicit ByteByByteInput(std::string bytes) : bytes_(std::move(bytes)) {}
  // Only standard input, named "-", is split up; other names take the usual path.
  bool ReadBlocks(const std::string& name, const std::function<void(std::string_view)>& block,
                  std::uint64_t& sizeHint, std::string& error) override {
    if (name != "-") return SystemInput::ReadBlocks(name, block, sizeHint, error);
    // Gives no length ahead, so the reader can't count on one.
    sizeHint = 0;
    // A reference, so the view points into bytes_ and not at a copy that ends with the step.
    for (const char& c : bytes_) block(std::string_view(&c, 1));
    return true;
  }

 private:
  std::string bytes_;
};

// A file that starts with a UTF-16 byte order mark is UTF-16 without the option, file by file.
TEST_F(InputEncoding, Utf16ByteOrderMarkNeedsNoOption) {
  const std::string utf8 = File("utf8.txt", kUtf8);
  const std::string le = Bytes({0xFF, 0xFE, 'a', 0,    0x1F, 0x01, 0x31, 0x01, 0x0D, 0,    0x0A,
                                0,    'I',  0,   0x30, 0x01, 0x5F, 0x01, 0x0D, 0,    0x0A, 0});
  // LF alone here and CRLF in the other, so the line breaks differ as well as the byte order.
  const std::string be = Bytes(
      {0xFE, 0xFF, 0, 'a', 0x01, 0x1F, 0x01, 0x31, 0, 0x0A, 0, 'I', 1, 0x30, 0x01, 0x5F, 0, 0x0A});
  const std::string leFile = File("le.txt", le), beFile = File("be.txt", be);
  for (const Args& verb : {Args{"missing"}, Args{"dedupe"}, Args{"combo", "-u", "-f", "csv"}}) {
    // Builds a fresh argument list each time and leaves the verb's own unchanged.
    const auto with = [&](std::initializer_list<std::string> files) {
      Args args = verb;
      args.insert(args.end(), files);
      return args;
    };
    const Result once = RunTypogen(with({utf8}));
    ASSERT_EQ(once.rc, 0) << once.err;
    const Result twice = RunTypogen(with({utf8, utf8}));
    // Refers to once or twice instead of copying their output; both are declared earlier in the
    // same loop body and outlive the cases.
    struct Case {
      Args args;
      std::string stdinBytes;
      const Result& expected;
    };
    const Case cases[] = {
        {with({leFile}), "", once},
        {with({beFile}), "", once},
        {with({leFile, utf8}), "", twice},  // and the next file is UTF-8 again
        {with({"-"}), le, once},
    };
    for (const Case& c : cases) {
      const Result r = RunTypogen(c.args, c.stdinBytes);
      EXPECT_EQ(r.rc, 0) << c.args.back() << ": " << r.err;
      EXPECT_EQ(r.out, c.expected.out) << c.args.back();
    }
    // The mark may come a byte at a time.
    for (const std::string& bytes : {le, be, kUtf8, "\xEF\xBB\xBF" + kUtf8}) {
      // TypogenMain is called directly so that it reads from this input. The first block holds
      // just 0xFF or 0xFE, too little to tell a mark, so the decision has to wait for more bytes.
      ByteByByteInput in(bytes);
      typo::StringSink out;
      std::string err;
      EXPECT_EQ(typogen::TypogenMain(verb, in, out, err), 0) << err;
      EXPECT_EQ(out.text, once.out) << testing::PrintToString(bytes);
    }
  }
  // UTF-32's mark begins with UTF-16's: such a file is no UTF-16, and no UTF-8 either.
  const std::string utf32 = File("utf32.txt", Bytes({0xFF, 0xFE, 0, 0, 'a', 0, 0, 0}));
  const Result r = RunTypogen({"missing", utf32});
  EXPECT_EQ(r.rc, 65);
  // Compares the start alone, since the message goes on after these words.
  EXPECT_TRUE(r.err.starts_with("typogen: " + utf32 + ":1: invalid UTF-8")) << r.err;
}

// The message starts with the line number, counted within the bad file.
struct BadBytes {
  std::string encoding;
  std::string bytes;
  std::string message;  // after "typogen: FILE:"
};

class EncodingErrors : public InputEncoding, public ::testing::WithParamInterface<BadBytes> {};

TEST_P(EncodingErrors, Exit65NamingFileAndLine) {
  const BadBytes& c = GetParam();
  // A file that is good in the encoding comes first: "kitap\n" (UTF-16 with its mark).
  const bool utf16 = c.encoding == "utf-16" || c.encoding == "UTF-16";
  // The other encodings get plain "kitap\n". That is valid as utf-16le too: its six bytes make
  // three whole units, none of them a surrogate.
  const std::string good =
      File("good.txt", utf16 ? Bytes({0xFF, 0xFE, 'k', 0, 'i', 0, 't', 0, 'a', 0, 'p', 0, 0x0A, 0})
                             : "kitap\n");
  const std::string bad = File("bad.txt", c.bytes);
  for (const std::string verb : {"missing", "combo", "dedupe"}) {
    const Result r = RunTypogen({verb, "--input-encoding=" + c.encoding, good, bad});
    EXPECT_EQ(r.rc, 65) << verb;
    // The good file before it must not leave partial output behind.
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
                               "2: invalid UTF-16: 0x62"},
                      BadBytes{"utf-16", Bytes({0x2D, 0x4E, 0x87, 0x65}),  // no zero byte
                               "1: UTF-16 without a byte order mark, whose bytes show no byte "
                               "order; give --input-encoding=utf-16le or "
                               "--input-encoding=utf-16be"}));

TEST(InputEncodingOption, UnknownNameIsAUsageError) {
  for (const Args& args : {Args{"missing", "--input-encoding=klingon"},
                           Args{"dedupe", "--input-encoding", "klingon"}}) {
    const Result r = RunTypogen(args, "a\n");
    // A wrong option exits with 2, unlike bad data in a file, which exits with 65.
    EXPECT_EQ(r.rc, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
              "typogen: unknown input encoding 'klingon'\n"
              "Try 'typogen --help' for more information.\n");
  }
  // An empty name gets a message of its own and is not reported as an unknown encoding.
  const Result r = RunTypogen({"missing", "--input-encoding="}, "a\n");
  EXPECT_EQ(r.rc, 2);
  EXPECT_EQ(r.err,
            "typogen: option '--input-encoding=' needs an encoding after '='\n"
            "Try 'typogen --help' for more information.\n");
}

// The real binary reads in blocks: a long UTF-16 file, surrogate pairs included, read from a pipe.
TEST_F(InputEncoding, BinaryDecodesALongPipe) {
  std::string utf16, utf8;
  // The numbers have one to four digits, so line lengths vary and the surrogate pairs fall at
  // changing offsets.
  for (int i = 0; i < 150000; ++i) {
    const std::string n = std::to_string(i % 9973);
    for (const char d : n) utf16 += Bytes({d, 0});
    // The pair D83D DE00, low bytes first, is U+1F600, the four bytes F0 9F 98 80 below. CRLF here
    // must read like the LF there.
    utf16 += Bytes({0x3D, 0xD8, 0x00, 0xDE, 0x0D, 0, 0x0A, 0});
    utf8 += n + "\xF0\x9F\x98\x80\n";
  }
  const std::string in = File("in.txt", utf16);
  const std::string reference = File("ref.txt", utf8);
  for (const std::string verb : {"missing", "dedupe"}) {
    const std::string bin = std::string("'") + TYPOGEN_BINARY + "' " + verb;
    // cat makes the input a pipe and not a file. The && lets a failure of the decoding run show in
    // the status, which would otherwise be that of the reference run.
    const std::string cmd = "cat '" + in + "' | " + bin + " --input-encoding=utf-16le > '" +
                            Path("out") + "' && " + bin + " '" + reference + "' > '" +
                            Path("expected") + "'";
    const int status = std::system(cmd.c_str());
    // std::system returns a wait status here, so it has to be taken apart before the exit code can
    // be read.
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << verb;
    std::ifstream out(Path("out"), std::ios::binary), expected(Path("expected"), std::ios::binary);
    const std::string got{std::istreambuf_iterator<char>(out), {}};
    const std::string want{std::istreambuf_iterator<char>(expected), {}};
    // Two empty files would be equal as well.
    EXPECT_FALSE(want.empty());
    // Not EXPECT_EQ, which would print the long texts on failure.
    EXPECT_TRUE(got == want) << verb;
  }
}

}  // namespace
