// Large buffers (whole texts, one entry per line) are filled once and read a few times. At that
// size a page fault every 4 KiB costs more than the work itself, so they ask the kernel for
// transparent huge pages before they are first written.
#pragma once

#include <cstddef>
#include <cstdint>

namespace typo {

// Advises huge pages for the whole pages inside [p, p + bytes); nothing below a few MiB, and a
// refusal is ignored: it only changes how fast the memory is first touched.
void AdviseHugePages(const void* p, std::size_t bytes) noexcept;

// Physical memory in bytes, or 0 where the system does not tell.
std::uint64_t PhysicalMemory() noexcept;

// c.reserve(n), with the new storage advised for huge pages. For std::string and std::vector.
template <class Container>
void ReserveLarge(Container& c, std::size_t n) {
  if (n <= c.capacity()) return;
  c.reserve(n);
  AdviseHugePages(c.data(), c.capacity() * sizeof(*c.data()));
}

}  // namespace typo
