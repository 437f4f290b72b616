#include "cli/sort_memory.h"

#include <limits>

#include "cli/platform.h"
#include "typo/big_buffer.h"

namespace typogen {

std::optional<std::size_t> ParseBufferSize(std::string_view text) {
  std::size_t digits = 0;
  while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
  if (digits == 0 || text.size() - digits > 1) return std::nullopt;
  int shift = 0;
  if (digits < text.size()) {
    switch (text.back()) {
      case 'K':
      case 'k':
        shift = 10;
        break;
      case 'M':
      case 'm':
        shift = 20;
        break;
      case 'G':
      case 'g':
        shift = 30;
        break;
      default:
        return std::nullopt;
    }
  }
  constexpr std::size_t kMax = std::numeric_limits<std::size_t>::max();
  std::size_t value = 0;
  for (std::size_t i = 0; i < digits; ++i) {
    const auto digit = static_cast<std::size_t>(text[i] - '0');
    if (value > (kMax - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  if (value == 0 || value > (kMax >> shift)) return std::nullopt;
  return value << shift;
}

std::size_t DefaultBufferSize() {
  // The text, its sorted copy and the per-line entries in half the physical memory: that is the
  // text plus its line costs in a sixth. Unknown memory sets no bound, as before.
  const std::uint64_t physical = typo::PhysicalMemory();
  if (physical == 0) return std::numeric_limits<std::size_t>::max() / 2;
  return static_cast<std::size_t>(physical / 6);
}

std::string DefaultTemporaryDirectory() {
  return SystemTemporaryDirectory();
}

}  // namespace typogen
