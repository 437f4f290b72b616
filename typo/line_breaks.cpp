#include "typo/line_breaks.h"

#include <algorithm>

#include "typo/big_buffer.h"

namespace typo {
namespace {

// The bytes of the line break that the CR at text[cr] starts: 2 for a CRLF, 1 for a lone CR (also
// at the end of `text`, where a piece that follows may still bring the LF).
std::size_t CrBreakBytes(std::string_view text, std::size_t cr) {
  return cr + 1 < text.size() && text[cr + 1] == '\n' ? 2 : 1;
}

}  // namespace

std::string NormalizeLineEnds(std::string_view text) {
  std::string out;
  ReserveLarge(out, text.size());
  // Whole runs up to the next CR at a time: most texts have none, or one per line.
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t cr = std::min(text.find('\r', i), text.size());
    out.append(text.substr(i, cr - i));
    if (cr == text.size()) break;
    out += '\n';
    i = cr + CrBreakBytes(text, cr);
  }
  return out;
}

void LineCounter::Count(std::string_view text) {
  if (text.empty()) return;
  // Every LF and every CR ends a line, but for the LF of a CRLF.
  line_ += static_cast<std::uint64_t>(std::count(text.begin(), text.end(), '\n'));
  if (afterCr_ && text.front() == '\n') --line_;
  for (std::size_t cr = text.find('\r'); cr != std::string_view::npos; cr = text.find('\r', cr + 1))
    if (CrBreakBytes(text, cr) == 1) ++line_;
  afterCr_ = text.back() == '\r';
}

}  // namespace typo
