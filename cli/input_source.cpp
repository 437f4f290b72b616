#include "cli/input_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "cli/platform.h"

namespace typogen {
namespace {

// Opens the file `name` to read; -1, with the reason in `error`, when it cannot be opened.
int OpenToRead(const std::string& name, std::string& error) {
  int fd;
  do {
    fd = ::open(name.c_str(), O_RDONLY | kOpenFlags);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) error = std::strerror(errno);
  return fd;
}

// Reads `fd` to its end, a block at a time; false, with the reason in `error`, when a read fails.
bool ReadLoop(int fd, const BlockFn& block, std::string& error) {
  // As much as a pipe holds: a block then stays in the processor's cache while it is checked,
  // counted and copied on, where one of 1 MiB went out to memory and back (5 ms more on a
  // million words). Not zero-filled: a short input then touches only the pages it needs.
  constexpr std::size_t kBlock = std::size_t{64} << 10;
  const std::unique_ptr<char[]> buf(new char[kBlock]);
  for (;;) {
    const ssize_t n = ::read(fd, buf.get(), kBlock);
    if (n > 0) {
      block(std::string_view(buf.get(), static_cast<std::size_t>(n)));
    } else if (n == 0) {
      return true;
    } else if (errno != EINTR) {
      error = std::strerror(errno);
      return false;
    }
  }
}

// Reads the file `name`, or `stdinFd` for "-", closing what it opened however it ends.
bool ReadNamed(const std::string& name, int stdinFd, const BlockFn& block, std::uint64_t& sizeHint,
               std::string& error) {
  const int fd = name == "-" ? stdinFd : OpenToRead(name, error);
  if (fd < 0 && name != "-") return false;  // a bad standard input fails in read(), with its reason
  struct stat st;
  sizeHint =
      ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? static_cast<std::uint64_t>(st.st_size) : 0;
  bool ok;
  try {
    ok = ReadLoop(fd, block, error);
  } catch (...) {
    if (fd != stdinFd) ::close(fd);
    throw;
  }
  if (fd != stdinFd) ::close(fd);
  return ok;
}

}  // namespace

bool SystemInput::ReadBlocks(const std::string& name, const BlockFn& block, std::uint64_t& sizeHint,
                             std::string& error) {
  return ReadNamed(name, stdinFd_, block, sizeHint, error);
}

bool ReadWholeFile(const std::string& path, std::string& data, std::string& error) {
  std::uint64_t size = 0;
  bool first = true;
  return ReadNamed(
      path, -1,
      [&](std::string_view block) {
        if (first && size > 0) data.reserve(data.size() + static_cast<std::size_t>(size));
        first = false;
        data.append(block);
      },
      size, error);
}

}  // namespace typogen
