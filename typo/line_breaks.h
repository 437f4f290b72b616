// Where lines end. Text arrives with LF, CRLF or a lone CR ending each line (files of any system,
// pasted text); the generators and the command line work on LF-terminated lines. The rule is kept
// here only: normalizing text to LF and counting line numbers both follow it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace typo {

// Calls f(line) for each LF-terminated line of `text` (a final line without LF counts too).
template <class F>
void ForEachLine(std::string_view text, F&& f) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) {
      f(text.substr(pos));
      return;
    }
    f(text.substr(pos, end - pos));
    pos = end + 1;
  }
}

// Line breaks CRLF and a lone CR become LF, as when text is pasted into a box.
std::string NormalizeLineEnds(std::string_view text);

// The line number in text read a piece at a time: LF, CRLF and a lone CR each end a line, also
// when a piece ends between the CR and the LF of a CRLF.
class LineCounter {
 public:
  // Moves past the line breaks of `text`, the bytes that follow those counted so far.
  void Count(std::string_view text);
  // The line (from 1) of the next byte.
  std::uint64_t line() const noexcept { return line_; }

 private:
  std::uint64_t line_ = 1;
  bool afterCr_ = false;  // the last byte counted was a CR: an LF next ends no line
};

}  // namespace typo
