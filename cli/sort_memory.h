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
  std::uint64_t physical = 0;  // the machine's memory
  std::uint64_t cgroup = 0;    // the lowest memory limit of the process's cgroup and its parents
  std::uint64_t addressSpace = 0;  // the lower of RLIMIT_AS and RLIMIT_DATA
  std::uint64_t inUse = 0;         // the address space the process holds already
  std::uint64_t threadStack = 0;   // the address space a new thread's stack takes
};

// Where the process's control groups are read: its /proc/PID/cgroup, the root of the unified
// hierarchy (cgroup v2) and that of cgroup v1's memory controller.
struct CgroupPlaces {
  std::string procSelfCgroup = "/proc/self/cgroup";
  std::string v2Root = "/sys/fs/cgroup";
  std::string v1MemoryRoot = "/sys/fs/cgroup/memory";
};

// The limits of this process, its cgroups read at `places`. A cgroup limit at or above the
// machine's memory (cgroup v1 writes "none" as a number near 2^63) counts as none.
MemoryLimits ProcessMemoryLimits(const CgroupPlaces& places = {});

// The lowest memory limit on the way from the process's cgroups up to their hierarchies' roots:
// memory.max of cgroup v2, memory.limit_in_bytes of v1's memory controller (a system may mount
// both); 0 for none.
std::uint64_t CgroupMemoryMax(const CgroupPlaces& places = {});

// How many threads a sort may run on, of `cores`: all of them, but under an address space limit
// only as many as a quarter of the room left holds, each with its stack and scratch memory. At
// least one: the calling thread.
std::size_t SortThreads(const MemoryLimits& limits, std::size_t cores);

// The buffer without -S for a sort on `threads` threads: a share of the memory the limits leave
// once the threads have theirs, at least kMinBufferSize.
std::size_t DefaultBufferSize(const MemoryLimits& limits = ProcessMemoryLimits(),
                              std::size_t threads = 1);

// Under an address space limit, glibc's malloc gives each new thread a heap of its own, which
// reserves 64 MiB of address space (and 128 MiB on the way): more than such a limit leaves, and
// more or fewer as the threads happen to meet. There, the threads share the main heap instead.
void ShareOneHeapUnderAddressLimit(const MemoryLimits& limits);

// The folder without -T: SystemTemporaryDirectory() ($TMPDIR, else /tmp; %TEMP% on Windows).
std::string DefaultTemporaryDirectory();

}  // namespace typogen
