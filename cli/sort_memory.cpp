#include "cli/sort_memory.h"

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <string_view>

#include "cli/platform.h"
#include "typo/big_buffer.h"

namespace typogen {
namespace {

constexpr std::uint64_t kNoLimit = 0;

// What a sorting thread holds besides its stack: its key makers, its bucket counters (512 KiB),
// the heap's cache for it. Its share of the lines' scratch is counted with the lines.
constexpr std::uint64_t kThreadScratch = std::uint64_t{1} << 20;

// The smaller of two bounds, either of which may be kNoLimit.
std::uint64_t Lower(std::uint64_t a, std::uint64_t b) {
  if (a == kNoLimit) return b;
  if (b == kNoLimit) return a;
  return std::min(a, b);
}

// a - b, or 0 where b is larger.
std::uint64_t Less(std::uint64_t a, std::uint64_t b) {
  return a > b ? a - b : 0;
}

// A cgroup's memory limit: a byte count, or "max" (cgroup v2) for none.
std::uint64_t ReadMemoryLimit(const std::string& path) {
  std::ifstream file(path);
  std::string value;
  if (!(file >> value) || value.empty() || value == "max") return kNoLimit;
  std::uint64_t bytes = 0;
  for (const char c : value) {
    if (c < '0' || c > '9' || bytes > (std::numeric_limits<std::uint64_t>::max() - 9) / 10)
      return kNoLimit;
    bytes = bytes * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return bytes;
}

// The lowest of `file`'s limits from the cgroup at `path` up to the root of its hierarchy,
// mounted at `root`: a parent's limit holds for all below it.
std::uint64_t LowestUpToRoot(std::string path, const std::string& root, const char* file) {
  std::uint64_t lowest = kNoLimit;
  for (;;) {
    lowest = Lower(lowest, ReadMemoryLimit(root + path + "/" + file));
    if (path == "/") return lowest;
    path.resize(std::max<std::size_t>(path.rfind('/'), 1));
  }
}

// Whether the comma-separated `controllers` of a cgroup v1 hierarchy include `name`.
bool HasController(std::string_view controllers, std::string_view name) {
  for (std::size_t start = 0;;) {
    const std::size_t comma = controllers.find(',', start);
    if (controllers.substr(start, comma - start) == name) return true;
    if (comma == std::string_view::npos) return false;
    start = comma + 1;
  }
}

}  // namespace

std::optional<std::size_t> ParseBufferSize(std::string_view text, std::uint64_t physicalMemory) {
  std::size_t digits = 0;
  while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
  if (digits == 0 || text.size() - digits > 1) return std::nullopt;
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < digits; ++i) {
    const auto digit = static_cast<std::uint64_t>(text[i] - '0');
    if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  const char suffix = digits < text.size() ? text.back() : 'K';
  std::uint64_t bytes;
  if (suffix == '%') {
    if (physicalMemory == 0 || value > std::numeric_limits<std::uint64_t>::max() / physicalMemory)
      return std::nullopt;
    bytes = physicalMemory * value / 100;
  } else {
    // Powers of 1024 from b; GNU takes the lower case for k, m, g and t only.
    static constexpr std::string_view kUpper = "bKMGTPE", kLower = "bkmgt";
    std::size_t power = kUpper.find(suffix);
    if (power == std::string_view::npos) power = kLower.find(suffix);
    if (power == std::string_view::npos) return std::nullopt;
    const int shift = 10 * static_cast<int>(power);
    if (value > (std::numeric_limits<std::uint64_t>::max() >> shift)) return std::nullopt;
    bytes = value << shift;
  }
  if (bytes > std::numeric_limits<std::size_t>::max()) return std::nullopt;
  return static_cast<std::size_t>(bytes);
}

std::uint64_t CgroupMemoryMax(const CgroupPlaces& places) {
  // A line per hierarchy, "ID:controllers:/path": cgroup v2's is "0::/path"; one of v1's names
  // "memory" among its controllers.
  std::ifstream file(places.procSelfCgroup);
  std::uint64_t lowest = kNoLimit;
  for (std::string line; std::getline(file, line);) {
    const std::size_t first = line.find(':');
    const std::size_t second = first == std::string::npos ? first : line.find(':', first + 1);
    if (second == std::string::npos || line.compare(second + 1, 1, "/") != 0) continue;
    const std::string path = line.substr(second + 1);
    if (line.starts_with("0::"))
      lowest = Lower(lowest, LowestUpToRoot(path, places.v2Root, "memory.max"));
    else if (HasController(std::string_view(line).substr(first + 1, second - first - 1), "memory"))
      lowest = Lower(lowest, LowestUpToRoot(path, places.v1MemoryRoot, "memory.limit_in_bytes"));
  }
  return lowest;
}

MemoryLimits ProcessMemoryLimits(const CgroupPlaces& places) {
  MemoryLimits limits;
  limits.physical = typo::PhysicalMemory();
  if (!kHasMemoryLimits) return limits;  // Windows has neither cgroups nor these limits
  limits.cgroup = CgroupMemoryMax(places);
  if (limits.physical != kNoLimit && limits.cgroup >= limits.physical) limits.cgroup = kNoLimit;
  limits.addressSpace = AddressSpaceLimit();
  if (limits.addressSpace != kNoLimit) limits.inUse = AddressSpaceInUse();
  limits.threadStack = NewThreadStack();
  return limits;
}

std::size_t SortThreads(const MemoryLimits& limits, std::size_t cores) {
  if (cores <= 1 || limits.addressSpace == kNoLimit) return std::max<std::size_t>(cores, 1);
  const std::uint64_t room = Less(limits.addressSpace, limits.inUse);
  const std::uint64_t fit = room / 4 / (limits.threadStack + kThreadScratch);
  return 1 + static_cast<std::size_t>(std::min<std::uint64_t>(cores - 1, fit));
}

std::size_t DefaultBufferSize(const MemoryLimits& limits, std::size_t threads) {
  const std::uint64_t others = threads > 1 ? threads - 1 : 0;
  std::optional<std::uint64_t> size;  // none while nothing bounds it
  // Sorting keeps the text, its index, its keys and their order: about three times the buffer in
  // resident memory. Half the memory for that leaves the rest to the system and other programs;
  // the other threads' scratch comes out of that half.
  if (const std::uint64_t memory = Lower(limits.physical, limits.cgroup); memory != kNoLimit)
    size = Less(memory / 2, others * kThreadScratch) / 3;
  // Under an address space limit the program itself (libraries, ICU's data) holds its share
  // already. Of the room left, a fifth stays free for the heap's own reserves and the output's
  // buffers; the other threads' stacks and scratch come out of the rest, and the sort reserves up
  // to four times its buffer (the text's, and room for the index and keys at their largest).
  if (limits.addressSpace != kNoLimit) {
    const std::uint64_t room = Less(limits.addressSpace, limits.inUse);
    const std::uint64_t sortRoom =
        Less(room / 5 * 4, others * (limits.threadStack + kThreadScratch));
    size = std::min(size.value_or(sortRoom / 4), sortRoom / 4);
  }
  // Unknown memory and no limit set no bound, as before.
  if (!size) return std::numeric_limits<std::size_t>::max() / 2;
  return static_cast<std::size_t>(std::clamp<std::uint64_t>(
      *size, kMinBufferSize, std::numeric_limits<std::size_t>::max() / 2));
}

void ShareOneHeapUnderAddressLimit(const MemoryLimits& limits) {
#ifdef M_ARENA_MAX
  if (limits.addressSpace != kNoLimit) ::mallopt(M_ARENA_MAX, 1);
#else
  (void)limits;  // no per-thread heaps to share
#endif
}

std::string DefaultTemporaryDirectory() {
  return SystemTemporaryDirectory();
}

}  // namespace typogen
