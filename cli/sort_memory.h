// How much memory typogen sorts in (-S, --buffer-size) and where its sorted runs go when that is
// not enough (-T, --temporary-directory), read as GNU sort reads them. Without -S the size is
// kept within what the machine, the process's resource limits and its control group allow.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace typogen {

// The least memory a sort is given, whatever -S says: enough for a merge of many runs to read
// each in blocks large enough to stream, and for runs of thousands of lines.
inline constexpr std::size_t kMinBufferSize = std::size_t{1} << 20;

// A number with an optional suffix, as GNU sort reads -S: KiB without one; b for bytes; K, M, G,
// T, P, E (also k, m, g, t) for powers of 1024; % for that share of `physicalMemory`. Nothing for
// anything else or a size past what the machine can address. The result may be below
// kMinBufferSize: the floor is the caller's to apply.
std::optional<std::size_t> ParseBufferSize(std::string_view text, std::uint64_t physicalMemory);

// What bounds the memory a process can use; 0 where there is no bound or it is unknown.
struct MemoryLimits {
  std::uint64_t physical = 0;      // the machine's memory
  std::uint64_t cgroup = 0;        // the lowest memory.max of the process's cgroup and its parents
  std::uint64_t addressSpace = 0;  // the lower of RLIMIT_AS and RLIMIT_DATA
  std::uint64_t inUse = 0;         // the address space the process holds already
};

// The limits of this process.
MemoryLimits ProcessMemoryLimits();

// The lowest memory.max (cgroup v2) on the way from the cgroup that `procSelfCgroup` names (a
// /proc/PID/cgroup file) up to the hierarchy's root, mounted at `cgroupRoot`; 0 for none.
std::uint64_t CgroupMemoryMax(const std::string& procSelfCgroup = "/proc/self/cgroup",
                              const std::string& cgroupRoot = "/sys/fs/cgroup");

// The buffer without -S: a share of the memory the limits leave, at least kMinBufferSize.
std::size_t DefaultBufferSize(const MemoryLimits& limits = ProcessMemoryLimits());

// The folder without -T: SystemTemporaryDirectory() ($TMPDIR, else /tmp; %TEMP% on Windows).
std::string DefaultTemporaryDirectory();

}  // namespace typogen
