#include "typo/line_breaks.h"

#include <algorithm>
#include <cstring>

#include "typo/big_buffer.h"

namespace typo {
namespace {

// The bytes of the line break that the CR at text[cr] starts: 2 for a CRLF, 1 for a lone CR (also
// at the end of `text`, where a piece that follows may still bring the LF).
std::size_t CrBreakBytes(std::string_view text, std::size_t cr) {
  return cr + 1 < text.size() && text[cr + 1] == '\n' ? 2 : 1;
}

// The LFs of `text`, eight bytes at a time: each LF becomes a 1 in its byte of `ones`, whose
// bytes are added up every 255 words, before one can overflow.
std::uint64_t CountLf(std::string_view text) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u, kLow7 = 0x7F7F7F7F7F7F7F7Fu;
  constexpr std::uint64_t kLowBytes = 0x00FF00FF00FF00FFu;
  const char* p = text.data();
  const std::size_t n = text.size();
  std::size_t i = 0;
  std::uint64_t count = 0;
  while (n - i >= 8) {
    std::uint64_t ones = 0;
    for (const std::size_t end = i + 8 * std::min<std::size_t>(255, (n - i) / 8); i < end; i += 8) {
      std::uint64_t eight;
      std::memcpy(&eight, p + i, 8);
      const std::uint64_t x = eight ^ (kOnes * '\n');  // an LF is a zero byte here
      // Bit 7 is set in each byte of x that is not zero, with no carry into the next byte.
      ones += (~(((x & kLow7) + kLow7) | x) >> 7) & kOnes;
    }
    // The eight sums, in four of sixteen bits, then added up in the top sixteen.
    const std::uint64_t pairs = (ones & kLowBytes) + ((ones >> 8) & kLowBytes);
    count += (pairs * 0x0001000100010001u) >> 48;
  }
  for (; i < n; ++i) count += p[i] == '\n';
  return count;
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
  line_ += CountLf(text);
  if (afterCr_ && text.front() == '\n') --line_;
  for (std::size_t cr = text.find('\r'); cr != std::string_view::npos; cr = text.find('\r', cr + 1))
    if (CrBreakBytes(text, cr) == 1) ++line_;
  afterCr_ = text.back() == '\r';
}

}  // namespace typo
