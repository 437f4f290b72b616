// Input in an encoding other than UTF-8 (Windows-1254, ISO-8859-9, UTF-16...), turned into UTF-8
// a block at a time through ICU's converters, so that a file is never held twice.
#pragma once

#include <unicode/ucnv.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace typogen {

class InputDecoder {
 public:
  // A decoder for `encoding`, any name ICU's converters know (case, hyphens and underscores
  // ignored, as ICU does: "windows-1254", "ISO-8859-9", "utf-16le"); nothing for a name ICU does
  // not know. "utf-16" takes each file's byte order from Utf16ByteOrder.
  static std::optional<InputDecoder> Open(const std::string& encoding);

  enum class ByteOrder { Little, Big, Unknown };
  // How many bytes of a UTF-16 file tell its byte order.
  static constexpr std::size_t kByteOrderBytes = 4096;
  // The byte order of UTF-16 text starting with `head`: the byte order mark's; without one, the
  // order in which more characters have a zero high byte (Latin letters, digits and every line
  // break do), counting at most the first kByteOrderBytes; Unknown when neither has more. Empty
  // text is big-endian, Unicode's order for UTF-16 without a mark.
  static ByteOrder Utf16ByteOrder(std::string_view head);
  // Whether `head` starts with a UTF-16 byte order mark (and not UTF-32's).
  static bool StartsWithUtf16Mark(std::string_view head);

  // Starts a new file: no bytes held, a byte order mark allowed again.
  void Restart();

  // Appends the UTF-8 text of `block`, the next bytes of the file, to `out`; `end` says the file
  // ends after it. A sequence cut by the block's end waits for the next block. A byte order mark
  // at the start is dropped; line breaks are left as they are. Returns false at the first bytes
  // the encoding does not allow (or a sequence the file's end cuts short): `out` then holds the
  // text before them (its line breaks tell their line), and errorBytes() says what they are.
  bool Decode(std::string_view block, bool end, std::string& out);

  // The most bytes of UTF-8 that `bytes` bytes of input can give, for reserving room.
  std::uint64_t MostUtf8Bytes(std::uint64_t bytes) const;

  // Those bytes, as hexadecimal ("0x00 0xD8"); empty when ICU gave a lone surrogate instead.
  const std::string& errorBytes() const { return errorBytes_; }
  // Decode refused a "utf-16" file because its bytes show no byte order.
  bool unknownByteOrder() const { return unknownByteOrder_; }

 private:
  struct Closer {
    void operator()(UConverter* c) const { ucnv_close(c); }
  };
  explicit InputDecoder(UConverter* converter) : converter_(converter) {}

  // Decodes with the converter as it is (Decode, once the byte order is known).
  bool DecodeBytes(std::string_view block, bool end, std::string& out);
  // Opens the converter for the byte order `held_` shows; false when it shows none.
  bool ChooseByteOrder();

  // Appends the `count` units ICU has just given to `out` as UTF-8, dropping a byte order mark
  // at the file's start; a lead surrogate at the end waits for its trail. False at a surrogate
  // without its pair.
  bool Emit(std::size_t count, std::string& out);

  std::unique_ptr<UConverter, Closer> converter_;
  std::unique_ptr<char16_t[]> units_;  // ICU's output, before it becomes UTF-8
  std::unique_ptr<char[]> utf8_;       // their UTF-8
  char16_t lead_ = 0;                  // a lead surrogate whose trail is still to come
  bool started_ = false;               // some text of this file has been seen
  std::string errorBytes_;
  bool byteOrderPerFile_ = false;  // "utf-16": each file's bytes give its byte order
  bool byteOrderKnown_ = false;
  bool unknownByteOrder_ = false;
  std::string held_;  // a file's first bytes, until they tell its byte order
};

}  // namespace typogen
