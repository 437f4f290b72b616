/*
 * Advises huge pages and reads the size of physical memory through the platform's own calls, doing
 * nothing or giving 0 where there are none.
 */
#include "typo/big_buffer.h"

#include <cstdint>

#if __has_include(<unistd.h>)
#include <unistd.h>
#endif
#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#endif
#ifdef _WIN32
#include <windows.h>
#endif

namespace typo {

void AdviseHugePages(const void* p, std::size_t bytes) noexcept {
#ifdef MADV_HUGEPAGE
  constexpr std::size_t kMin = std::size_t{4} << 20;
  constexpr std::uintptr_t kPage = 4096;
  if (!p || bytes < kMin) return;
  // madvise wants a page-aligned start, so the range shrinks inward to whole pages: a start of
  // 0x1010 becomes 0x2000.
  const auto begin = (reinterpret_cast<std::uintptr_t>(p) + kPage - 1) & ~(kPage - 1);
  const auto end = (reinterpret_cast<std::uintptr_t>(p) + bytes) & ~(kPage - 1);
  if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
  (void)p;  // no such advice here
  (void)bytes;
#endif
}

std::uint64_t PhysicalMemory() noexcept {
#if defined(_WIN32)
  MEMORYSTATUSEX status{};
  // Must be set before the call, which fails otherwise.
  status.dwLength = sizeof status;
  if (::GlobalMemoryStatusEx(&status)) return status.ullTotalPhys;
#elif defined(_SC_PHYS_PAGES)
  const long pages = ::sysconf(_SC_PHYS_PAGES), pageSize = ::sysconf(_SC_PAGESIZE);
  // sysconf gives -1 on failure. Both are widened before multiplying, as a 32-bit long would
  // overflow from 2 GiB.
  if (pages > 0 && pageSize > 0)
    return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
#endif
  return 0;
}

}  // namespace typo
