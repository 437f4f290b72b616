#include "cli/input_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using typogen::InputDecoder;

InputDecoder Open(const std::string& encoding) {
  std::optional<InputDecoder> d = InputDecoder::Open(encoding);
  EXPECT_TRUE(d.has_value()) << encoding;
  return std::move(*d);
}

// The text of `bytes` handed over in blocks of `blockSize` bytes (all at once for 0).
struct Decoded {
  bool ok;
  std::string text;
};
Decoded DecodeInBlocks(InputDecoder& d, const std::string& bytes, std::size_t blockSize) {
  Decoded r{true, {}};
  const std::size_t step = blockSize == 0 ? bytes.size() + 1 : blockSize;
  for (std::size_t at = 0; r.ok; at += step) {
    const bool end = at + step >= bytes.size();
    r.ok = d.Decode(std::string_view(bytes).substr(std::min(at, bytes.size()), step), end, r.text);
    if (end) break;
  }
  return r;
}

std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (const int v : values) s += static_cast<char>(v);
  return s;
}

// ğ ı İ ş, a line break, then an emoji (a surrogate pair in UTF-16) in the UTF-16 cases.
const std::string kTurkish = "\xC4\x9F\xC4\xB1\xC4\xB0\xC5\x9F\n";
const std::string kTurkishEmoji = kTurkish + "\xF0\x9F\x98\x80\r\n";

// kTurkishEmoji in UTF-16, in both byte orders.
const std::string kUtf16LeWithBom =
    Bytes({0xFF, 0xFE, 0x1F, 0x01, 0x31, 0x01, 0x30, 0x01, 0x5F, 0x01,
           0x0A, 0,    0x3D, 0xD8, 0x00, 0xDE, 0x0D, 0,    0x0A, 0});
const std::string kUtf16Be = Bytes({0x01, 0x1F, 0x01, 0x31, 0x01, 0x30, 0x01, 0x5F, 0, 0x0A, 0xD8,
                                    0x3D, 0xDE, 0x00, 0, 0x0D, 0, 0x0A});
const std::string kUtf16Le = kUtf16LeWithBom.substr(2);

struct EncodingCase {
  std::string encoding;
  std::string bytes;
  std::string utf8;
};

class Encodings : public ::testing::TestWithParam<EncodingCase> {};

// Whole, and cut at every byte: a block's end may split a multi-byte sequence or a surrogate pair.
TEST_P(Encodings, GiveTheSameUtf8HoweverTheBlocksFall) {
  const EncodingCase& c = GetParam();
  InputDecoder d = Open(c.encoding);
  for (std::size_t blockSize = 0; blockSize <= c.bytes.size(); ++blockSize) {
    d.Restart();
    const Decoded r = DecodeInBlocks(d, c.bytes, blockSize);
    EXPECT_TRUE(r.ok) << "blocks of " << blockSize << ": " << d.errorBytes();
    EXPECT_EQ(r.text, c.utf8) << "blocks of " << blockSize;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Decoder, Encodings,
    ::testing::Values(
        EncodingCase{"windows-1254", "\xF0\xFD\xDD\xFE\n", kTurkish},
        EncodingCase{"ISO-8859-9", "\xF0\xFD\xDD\xFE\n", kTurkish},
        // UTF-16 takes its byte order from the BOM, and without one from its bytes.
        EncodingCase{"utf-16", kUtf16LeWithBom, kTurkishEmoji},
        EncodingCase{"UTF-16", kUtf16Be, kTurkishEmoji},
        EncodingCase{"utf-16", kUtf16Le, kTurkishEmoji},
        EncodingCase{"utf16", "\xFE\xFF" + kUtf16Be, kTurkishEmoji},
        // The byte-order-specific names keep a BOM as text: it is dropped all the same.
        EncodingCase{"utf-16le", kUtf16LeWithBom, kTurkishEmoji},
        EncodingCase{"UTF-16BE", kUtf16Be, kTurkishEmoji},
        EncodingCase{"utf-16be", "\xFE\xFF" + kUtf16Be, kTurkishEmoji},
        EncodingCase{"utf-8", "\xEF\xBB\xBF" + kTurkishEmoji, kTurkishEmoji},
        // Only the first BOM is a mark; one later on is text. Line breaks stay as they are.
        EncodingCase{"utf-16le", Bytes({0xFF, 0xFE, 0xFF, 0xFE, 'a', 0, 0x0D, 0, 'b', 0}),
                     "\xEF\xBB\xBF"
                     "a\rb"},
        EncodingCase{"windows-1254", "", ""}));

// ICU's converter hands over its units a buffer at a time: pairs fall across every boundary.
TEST(InputDecoder, KeepsSurrogatePairsWholeInLongInput) {
  std::string bytes, utf8;
  for (int i = 0; i < 40000; ++i) {
    bytes += Bytes({0x3D, 0xD8, 0x00, 0xDE, 'a', 0});
    utf8 +=
        "\xF0\x9F\x98\x80"
        "a";
  }
  InputDecoder d = Open("UTF-16LE");
  for (const std::size_t blockSize : {std::size_t{0}, std::size_t{4099}}) {
    d.Restart();
    const Decoded r = DecodeInBlocks(d, bytes, blockSize);
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(r.text == utf8) << "blocks of " << blockSize;
  }
}

// The line of the bad bytes is tested where the input is read (StreamInput), from the text before
// them.
struct BadCase {
  std::string encoding;
  std::string bytes;
  std::string errorBytes;
  std::string before;  // the text decoded before them
};

class BadInput : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadInput, StopsAtTheBadBytes) {
  const BadCase& c = GetParam();
  InputDecoder d = Open(c.encoding);
  for (const std::size_t blockSize : {std::size_t{0}, std::size_t{1}, std::size_t{2}}) {
    d.Restart();
    const Decoded r = DecodeInBlocks(d, c.bytes, blockSize);
    EXPECT_FALSE(r.ok) << "blocks of " << blockSize;
    EXPECT_EQ(d.errorBytes(), c.errorBytes) << "blocks of " << blockSize;
    EXPECT_EQ(r.text, c.before) << "blocks of " << blockSize;
  }
}

INSTANTIATE_TEST_SUITE_P(Decoder, BadInput,
                         ::testing::Values(
                             // LF, CRLF and a lone CR each end a line.
                             BadCase{"us-ascii", "a\nb\r\nc\rd\xAA\n", "0xAA", "a\nb\r\nc\rd"},
                             BadCase{"us-ascii", "a\r\xAA", "0xAA", "a\r"},
                             // A lead surrogate followed by no trail.
                             BadCase{"utf-16le",
                                     Bytes({'a', 0, 0x0D, 0, 0x0A, 0, 0x00, 0xD8, 'b', 0}),
                                     "0x00 0xD8", "a\r\n"},
                             // The file ends inside a character.
                             BadCase{"utf-16le", Bytes({'a', 0, 0x0A, 0, 'b'}), "0x62", "a\n"},
                             BadCase{"utf-8", "\n\n\xC4", "0xC4", "\n\n"}));

TEST(InputDecoder, StartsEachFileAfresh) {
  InputDecoder d = Open("utf-16le");
  std::string first;
  EXPECT_FALSE(d.Decode(Bytes({'a', 0, 0x0A, 0, 0x00, 0xD8, 0x0A, 0}), true, first));
  EXPECT_EQ(first, "a\n");
  d.Restart();
  std::string second;
  EXPECT_TRUE(d.Decode(Bytes({0xFF, 0xFE, 'b', 0}), true, second));
  EXPECT_EQ(second, "b");
}

TEST(InputDecoder, Utf16ByteOrderFromTheMarkOrTheZeroHighBytes) {
  using Order = InputDecoder::ByteOrder;
  struct Case {
    std::string head;
    Order order;
  };
  const std::string cjkLe = Bytes({0x2D, 0x4E, 0x87, 0x65});  // 中文, no zero byte
  const Case cases[] = {
      {Bytes({0xFF, 0xFE, 0, 'a'}), Order::Little},  // the mark outweighs the bytes
      {Bytes({0xFE, 0xFF, 'a', 0}), Order::Big},
      {Bytes({'k', 0, 'i', 0, 0x0D, 0, 0x0A, 0}), Order::Little},  // what Windows writes
      {Bytes({0, 'k', 0, 'i', 0, 0x0A}), Order::Big},
      {kUtf16Le, Order::Little},  // Turkish letters have a high byte of 1, line breaks of 0
      {kUtf16Be, Order::Big},
      {cjkLe + Bytes({0x0A, 0}), Order::Little},  // the line break tells
      {cjkLe, Order::Unknown},
      {Bytes({'a', 0, 0, 'a'}), Order::Unknown},
      {"", Order::Big},
      // Only the first bytes count.
      {std::string(InputDecoder::kByteOrderBytes, 'x') + Bytes({'a', 0}), Order::Unknown},
  };
  for (const Case& c : cases)
    EXPECT_EQ(InputDecoder::Utf16ByteOrder(c.head), c.order) << testing::PrintToString(c.head);
  EXPECT_TRUE(InputDecoder::StartsWithUtf16Mark(Bytes({0xFF, 0xFE, 'a', 0})));
  EXPECT_TRUE(InputDecoder::StartsWithUtf16Mark(Bytes({0xFE, 0xFF})));
  EXPECT_FALSE(InputDecoder::StartsWithUtf16Mark(Bytes({0xFF, 0xFE, 0, 0})));  // UTF-32's
  EXPECT_FALSE(
      InputDecoder::StartsWithUtf16Mark("\xEF\xBB\xBF"
                                        "a"));
}

// A UTF-16 file whose bytes show no byte order is refused, whichever way its blocks fall; the
// next file decides afresh.
TEST(InputDecoder, RefusesUtf16OfUnknownByteOrder) {
  InputDecoder d = Open("utf-16");
  for (const std::size_t blockSize : {std::size_t{0}, std::size_t{1}, std::size_t{3}}) {
    d.Restart();
    const Decoded r = DecodeInBlocks(d, Bytes({0x2D, 0x4E, 0x87, 0x65}), blockSize);
    EXPECT_FALSE(r.ok) << "blocks of " << blockSize;
    EXPECT_TRUE(d.unknownByteOrder());
    EXPECT_EQ(r.text, "");
  }
  d.Restart();
  EXPECT_FALSE(d.unknownByteOrder());
  const Decoded r = DecodeInBlocks(d, Bytes({0x2D, 0x4E, 0x0A, 0}), 1);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.text, "\xE4\xB8\xAD\n");  // U+4E2D
}

TEST(InputDecoder, KnowsOnlyTheNamesIcuKnows) {
  EXPECT_FALSE(InputDecoder::Open("windows-9999").has_value());
  EXPECT_FALSE(InputDecoder::Open("").has_value());  // not the system's default
  EXPECT_TRUE(InputDecoder::Open("cp1254").has_value());
  EXPECT_TRUE(InputDecoder::Open("latin5").has_value());
}

}  // namespace
