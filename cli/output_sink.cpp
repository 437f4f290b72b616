#include "cli/output_sink.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "cli/messages.h"

namespace typogen {

WriteError::WriteError(int e)
    : std::runtime_error(Format(_("cannot write the output: %s"), std::strerror(e))), error(e) {}

void FdSink::Write(std::string_view block, std::uint64_t /*lines*/) {
  const char* p = block.data();
  std::size_t left = block.size();
  while (left > 0) {
    const ssize_t n = ::write(fd_, p, std::min<std::size_t>(left, std::size_t{1} << 30));
    if (n < 0) {
      if (errno == EINTR) continue;
      throw WriteError(errno);
    }
    if (n == 0) throw WriteError(EIO);
    p += n;
    left -= static_cast<std::size_t>(n);
  }
}

}  // namespace typogen
