// The size of a result in lines and bytes, the share of it a buffer holds, and the refusal of a
// result too large to hold.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace typo {

// Size of a block of lines: the number of lines and their UTF-8 bytes, line breaks included.
struct OutputSize {
  std::uint64_t lines = 0;
  std::uint64_t bytes = 0;
  OutputSize& operator+=(const OutputSize& o) {
    lines += o.lines;
    bytes += o.bytes;
    return *this;
  }
  friend bool operator==(const OutputSize&, const OutputSize&) = default;
};

// The share of a result of `size` that fits `budget` bytes at `perLine` bytes a line besides its
// text: what a buffer that holds at most `budget` is set aside for.
inline OutputSize FittingShare(const OutputSize& size, std::uint64_t budget,
                               std::uint64_t perLine) {
  const std::uint64_t whole = size.bytes + perLine * size.lines;
  if (whole <= budget) return size;
  const double part = static_cast<double>(budget) / static_cast<double>(whole);
  return {static_cast<std::uint64_t>(static_cast<double>(size.lines) * part) + 1,
          static_cast<std::uint64_t>(static_cast<double>(size.bytes) * part) + 1};
}

// The refusal of a result of `size` that would take about `memory` bytes `where`:
// "Not enough memory: the result would have 184,000,000 lines (1.3 GB of text, about 24 GB in
// the text box)". Both figures are given: what does not fit is often the cost of holding the
// lines, not the text itself.
std::string OversizeMessage(const OutputSize& size, std::uint64_t memory, std::string_view where);

}  // namespace typo
