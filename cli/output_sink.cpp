/*
 * Both sinks send blocks through one write loop and throw the errno value it returns as a
 * WriteError; the file sink's Close must come last, since a Write or Close after it would open the
 * file again and empty it.
 */
#include "cli/output_sink.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "cli/messages.h"
#include "cli/platform.h"

namespace typogen {

WriteError::WriteError(int e)
    : std::runtime_error(Format(_("cannot write the output: %s"), std::strerror(e))), error(e) {}

WriteError::WriteError(int e, const std::string& path)
    : std::runtime_error(Format(_("cannot write '%s': %s"), path.c_str(), std::strerror(e))),
      error(e) {}

int WriteAll(int fd, std::string_view block) {
  const char* p = block.data();
  std::size_t left = block.size();
  while (left > 0) {
    // A block of 3 GiB takes at least three calls.
    const ssize_t n = ::write(fd, p, std::min<std::size_t>(left, std::size_t{1} << 30));
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    // Nothing written and no error: going on could loop forever.
    if (n == 0) return EIO;
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return 0;
}

void FdSink::Write(std::string_view block, std::uint64_t /*lines*/) {
  if (const int e = WriteAll(fd_, block)) throw WriteError(e);
}

FileSink::~FileSink() {
  if (fd_ >= 0) ::close(fd_);
}

void FileSink::Open() {
  do {
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | kOpenFlags, 0666);
  } while (fd_ < 0 && errno == EINTR);
  if (fd_ < 0) throw WriteError(errno, path_);
}

void FileSink::Write(std::string_view block, std::uint64_t /*lines*/) {
  if (fd_ < 0) Open();
  if (const int e = WriteAll(fd_, block)) throw WriteError(e, path_);
}

void FileSink::Close() {
  if (fd_ < 0) Open();
  const int fd = fd_;
  // Cleared before closing, so that the destructor does not close the descriptor again if this
  // throws.
  fd_ = -1;
  if (::close(fd) != 0 && errno != EINTR) throw WriteError(errno, path_);
}

}  // namespace typogen
