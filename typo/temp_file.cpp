// Unnamed temporary files: O_TMPFILE where the file system has it, else mkstemp and an unlink
// right after, with signals held back in between so that none can leave the name behind.
#include "typo/temp_file.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace typo {
namespace {

int CreateUnnamed(const std::string& folder) {
  int fd;
#ifdef O_TMPFILE
  do {
    fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_EXCL | O_CLOEXEC, 0600);
  } while (fd < 0 && errno == EINTR);
  // Only a file system without unnamed files falls through; any other failure is the folder's.
  if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
#endif
  std::string name = folder;
  if (!name.empty() && name.back() != '/') name += '/';
  name += "typogen-XXXXXX";
  sigset_t all, old;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &old);
  fd = ::mkostemp(name.data(), O_CLOEXEC);
  const int error = errno;
  if (fd >= 0) ::unlink(name.c_str());
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  errno = error;
  return fd;
}

}  // namespace

TempFile::TempFile(const std::string& folder) : folder_(folder), fd_(CreateUnnamed(folder)) {
  if (fd_ < 0) throw TempFolderError(folder_, errno);
}

TempFile::~TempFile() {
  ::close(fd_);
}

void TempFile::Write(std::string_view block, std::uint64_t /*lines*/) {
  const char* p = block.data();
  std::size_t left = block.size();
  while (left > 0) {
    const ssize_t n = ::pwrite(fd_, p, std::min<std::size_t>(left, std::size_t{1} << 30),
                               static_cast<off_t>(written_));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw TempFolderError(folder_, n < 0 ? errno : ENOSPC);
    p += n;
    left -= static_cast<std::size_t>(n);
    written_ += static_cast<std::uint64_t>(n);
  }
}

std::size_t TempFile::Read(char* buf, std::size_t size) {
  for (;;) {
    const ssize_t n = ::pread(fd_, buf, size, static_cast<off_t>(read_));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw TempFolderError(folder_, errno);
    read_ += static_cast<std::uint64_t>(n);
    return static_cast<std::size_t>(n);
  }
}

}  // namespace typo
