#include "cli/input_text.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "cli/exit_codes.h"
#include "cli/input_decoder.h"
#include "cli/messages.h"
#include "cli/utf8_check.h"
#include "typo/big_buffer.h"
#include "typo/line_breaks.h"

namespace typogen {
namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

// How many bytes at the end of `s` start a character that the next block completes.
std::size_t IncompleteTail(std::string_view s) {
  const std::size_t n = s.size();
  for (std::size_t back = 1; back <= std::min<std::size_t>(3, n); ++back) {
    const auto c = static_cast<unsigned char>(s[n - back]);
    if ((c & 0xC0) == 0x80) continue;  // a continuation byte: look further back
    const std::size_t need = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    return need > back ? back : 0;
  }
  return 0;
}

// One file's text, block by block.
class FileStream {
 public:
  FileStream(std::string shown, std::size_t longest,
             const std::function<void(std::string_view)>& emit)
      : shown_(std::move(shown)), longest_(longest), emit_(emit) {}

  // Takes the next block (`end`: the file has ended, `data` may be empty). False on an error,
  // with the message in error().
  bool Block(std::string_view data, bool end) {
    std::string joined;
    if (!held_.empty()) {
      joined = std::move(held_);
      held_.clear();
      joined += data;
      data = joined;
    }
    if (!started_) {
      if (!end && data.size() < kBom.size() && kBom.starts_with(data)) {
        held_.assign(data);
        return true;
      }
      if (data.starts_with(kBom)) data.remove_prefix(kBom.size());  // a BOM is no text
      started_ = true;
    }
    if (!end) {
      // A character cut by the block's end, or a CR that an LF may follow, waits for the next.
      std::size_t keep = IncompleteTail(data);
      if (keep == 0 && !data.empty() && data.back() == '\r') keep = 1;
      held_.assign(data.substr(data.size() - keep));
      data.remove_suffix(keep);
    }
    if (const std::size_t bad = FirstInvalidByte(data); bad != std::string_view::npos)
      return Fail(LineAfter(data.substr(0, bad)),
                  _("invalid UTF-8; if the file is in another encoding, give it with "
                    "--input-encoding=NAME"));
    std::string normalized;
    if (data.find('\r') != std::string_view::npos) {
      normalized = typo::NormalizeLineEnds(data);
      data = normalized;
    }
    if (!CountLines(data)) return false;
    if (!data.empty()) {
      emit_(data);
      endsWithLf_ = data.back() == '\n';
    }
    // A last line without a line break still ends with its file.
    if (end && !endsWithLf_) emit_("\n");
    return true;
  }
  const std::string& error() const { return error_; }

  // The file's bytes are not what `decoder` can decode; `before` is the text it decoded from
  // the bytes of this block before them.
  void DecodingFailed(const InputDecoder& decoder, const std::string& encoding,
                      std::string_view before) {
    const std::string& bytes = decoder.errorBytes();
    typo::LineCounter at = lines_;
    at.Count(held_);
    at.Count(before);
    if (decoder.unknownByteOrder()) {
      Fail(1, _("UTF-16 without a byte order mark, whose bytes show no byte order; give "
                "--input-encoding=utf-16le or --input-encoding=utf-16be"));
    } else if (bytes.empty()) {
      // TRANSLATORS: %s is the encoding's name as the user gave it (windows-1254).
      Fail(at.line(), Format(_("invalid %s"), encoding.c_str()));
    } else {
      // TRANSLATORS: the encoding's name as the user gave it (windows-1254), then the bytes it
      // does not allow, in hexadecimal (0x00 0xD8).
      Fail(at.line(), Format(_("invalid %s: %s"), encoding.c_str(), bytes.c_str()));
    }
  }

 private:
  bool Fail(std::uint64_t line, const std::string& what) {
    error_ = "typogen: " + shown_ + ":" + std::to_string(line) + ": " + what + "\n";
    return false;
  }

  // The line of the byte after `text`, the bytes that follow those counted.
  std::uint64_t LineAfter(std::string_view text) const {
    typo::LineCounter at = lines_;
    at.Count(text);
    return at.line();
  }

  // Keeps the line number and the current line's length; false for a line too long.
  bool CountLines(std::string_view data) {
    if (lineLength_ + data.size() <= longest_) {  // no line here can be too long
      const std::size_t last = data.rfind('\n');
      lineLength_ =
          last == std::string_view::npos ? lineLength_ + data.size() : data.size() - last - 1;
    } else {
      for (std::size_t pos = 0;;) {
        const std::size_t nl = data.find('\n', pos);
        lineLength_ += (nl == std::string_view::npos ? data.size() : nl) - pos;
        if (lineLength_ > longest_)
          return Fail(LineAfter(data.substr(0, pos)),
                      Format(_("line too long to sort (more than %s bytes)"),
                             std::to_string(longest_).c_str()));
        if (nl == std::string_view::npos) break;
        lineLength_ = 0;
        pos = nl + 1;
      }
    }
    lines_.Count(data);
    return true;
  }

  std::string shown_;
  std::size_t longest_;
  const std::function<void(std::string_view)>& emit_;
  std::string held_;  // bytes held back for the next block
  bool started_ = false;
  bool endsWithLf_ = true;
  typo::LineCounter lines_;     // of the bytes passed on, the held ones not yet
  std::size_t lineLength_ = 0;  // bytes of the current line so far
  std::string error_;
};

}  // namespace

int StreamInput(const std::vector<std::string>& files, const std::optional<std::string>& encoding,
                InputSource& in, std::size_t longestLine,
                const std::function<void(std::uint64_t)>& expect,
                const std::function<void(std::string_view)>& emit, std::string& err,
                std::string* unreadable) {
  static const std::vector<std::string> kStdinOnly = {"-"};
  std::optional<InputDecoder> decoder;
  if (encoding) {
    decoder = InputDecoder::Open(*encoding);
    if (!decoder) {  // the arguments have been checked: only a caller's mistake gets here
      err += "typogen: " + Format(_("unknown input encoding '%s'"), encoding->c_str()) + "\n";
      return kExitUsage;
    }
  }
  std::optional<InputDecoder> utf16;  // for the files that start with a UTF-16 byte order mark
  std::string decoded;                // one block's text, when it needs decoding
  for (const std::string& name : files.empty() ? kStdinOnly : files) {
    FileStream file(name == "-" ? std::string(kStdinName) : name, longestLine, emit);
    if (decoder) decoder->Restart();
    // Without --input-encoding a file is UTF-8, or UTF-16 when its first bytes are the mark.
    InputDecoder* fileDecoder = decoder ? &*decoder : nullptr;
    std::string fileEncoding = encoding.value_or("");
    bool markSeen = decoder.has_value();
    std::string head;  // the file's first bytes, until they tell whether the mark is there
    std::uint64_t size = 0;
    bool expected = false;
    // Text the file's next bytes give; false, with the message in the file, on bytes that are not.
    const auto block = [&](std::string_view bytes, bool end) {
      if (!markSeen) {
        if (!head.empty() || bytes.size() < 4) {
          head += bytes;
          if (head.size() < 4 && !end) return true;
          bytes = head;
        }
        markSeen = true;
        if (InputDecoder::StartsWithUtf16Mark(bytes)) {
          if (!utf16) utf16 = InputDecoder::Open("UTF-16");
          utf16->Restart();
          fileDecoder = &*utf16;
          fileEncoding = "UTF-16";
        }
      }
      if (!std::exchange(expected, true) && size > 0)
        expect(fileDecoder ? fileDecoder->MostUtf8Bytes(size) : size);
      if (!fileDecoder) return file.Block(bytes, end);
      decoded.clear();
      if (fileDecoder->Decode(bytes, end, decoded)) return file.Block(decoded, end);
      file.DecodingFailed(*fileDecoder, fileEncoding, decoded);
      return false;
    };
    bool failed = false;
    std::string error;
    const bool read = in.ReadBlocks(
        name,
        [&](std::string_view bytes) {
          if (!failed && !block(bytes, false)) failed = true;
        },
        size, error);
    if (!read) {
      err += "typogen: " + (name == "-" ? std::string(kStdinName) : name) + ": " + error + "\n";
      if (unreadable) *unreadable = name;
      return kExitNoInput;
    }
    if (failed || !block({}, true)) {
      err += file.error();
      return kExitDataErr;
    }
  }
  return kExitOk;
}

int ReadInput(const std::vector<std::string>& files, const std::optional<std::string>& encoding,
              InputSource& in, std::string& text, std::string& err, std::string* unreadable) {
  return StreamInput(
      files, encoding, in, std::string_view::npos,
      // A file's size is known up front: the text then lands in one allocation, never moved.
      [&](std::uint64_t size) {
        typo::ReserveLarge(text, text.size() + static_cast<std::size_t>(size) + 1);
      },
      [&](std::string_view piece) {
        if (text.capacity() - text.size() < piece.size())
          typo::ReserveLarge(text, 2 * text.capacity() + piece.size());
        text += piece;
      },
      err, unreadable);
}

}  // namespace typogen
