#include "cli/sort_memory.h"

#ifndef _WIN32
#include <sys/resource.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <limits>

#include "cli/platform.h"
#include "typo/big_buffer.h"

namespace typogen {
namespace {

constexpr std::uint64_t kNoLimit = 0;

// The smaller of two bounds, either of which may be kNoLimit.
std::uint64_t Lower(std::uint64_t a, std::uint64_t b) {
  if (a == kNoLimit) return b;
  if (b == kNoLimit) return a;
  return std::min(a, b);
}

// A cgroup v2 memory.max: a byte count, or "max" for none.
std::uint64_t ReadMemoryMax(const std::string& path) {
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

#ifndef _WIN32
std::uint64_t ResourceLimit(int resource) {
  rlimit limit{};
  if (::getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return kNoLimit;
  return static_cast<std::uint64_t>(limit.rlim_cur);
}

// The process's address space now: the first field of /proc/self/statm, in pages.
std::uint64_t AddressSpaceInUse() {
  std::ifstream statm("/proc/self/statm");
  std::uint64_t pages = 0;
  const long pageSize = ::sysconf(_SC_PAGESIZE);
  if (!(statm >> pages) || pageSize <= 0) return 0;
  return pages * static_cast<std::uint64_t>(pageSize);
}
#endif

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

std::uint64_t CgroupMemoryMax(const std::string& procSelfCgroup, const std::string& cgroupRoot) {
  // cgroup v2 has one line, "0::/path"; a mixed v1 and v2 system adds numbered v1 lines.
  std::ifstream file(procSelfCgroup);
  std::string line, path;
  while (std::getline(file, line))
    if (line.starts_with("0::/")) path = line.substr(3);
  if (path.empty()) return kNoLimit;
  // A parent's limit holds for all below it.
  std::uint64_t lowest = kNoLimit;
  for (;;) {
    lowest = Lower(lowest, ReadMemoryMax(cgroupRoot + path + "/memory.max"));
    if (path == "/") return lowest;
    path.resize(std::max<std::size_t>(path.rfind('/'), 1));
  }
}

MemoryLimits ProcessMemoryLimits() {
  MemoryLimits limits;
  limits.physical = typo::PhysicalMemory();
#ifndef _WIN32  // Windows has neither cgroups nor these limits
  limits.cgroup = CgroupMemoryMax();
  limits.addressSpace = Lower(ResourceLimit(RLIMIT_AS), ResourceLimit(RLIMIT_DATA));
  if (limits.addressSpace != kNoLimit) limits.inUse = AddressSpaceInUse();
#endif
  return limits;
}

std::size_t DefaultBufferSize(const MemoryLimits& limits) {
  // Sorting holds the text, its sorted copy and the per-line entries: about three times the
  // buffer. Half the memory for that leaves the rest to the system and other programs.
  std::uint64_t size = Lower(limits.physical, limits.cgroup) / 6;
  // Under an address space limit the program itself (libraries, ICU's data, thread stacks)
  // needs room too; what is left is shared the same way, with a margin for the heap's own
  // reserves.
  if (limits.addressSpace != kNoLimit) {
    const std::uint64_t room =
        limits.addressSpace > limits.inUse ? limits.addressSpace - limits.inUse : 0;
    size = Lower(size, std::max<std::uint64_t>(room / 4, 1));
  }
  // Unknown memory and no limit set no bound, as before.
  if (size == 0) return std::numeric_limits<std::size_t>::max() / 2;
  return static_cast<std::size_t>(
      std::clamp<std::uint64_t>(size, kMinBufferSize, std::numeric_limits<std::size_t>::max() / 2));
}

std::string DefaultTemporaryDirectory() {
  return SystemTemporaryDirectory();
}

}  // namespace typogen
