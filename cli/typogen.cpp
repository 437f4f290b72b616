// typogen: standard input, output and error wired to the in-process core.
#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "cli/message_catalogs.h"
#include "cli/output_sink.h"
#include "cli/platform.h"
#include "cli/typogen_main.h"

int main(int argc, char** argv) {
  typogen::SetUpStandardStreams();
  typogen::SetUpMessages();
  const std::vector<std::string> args(argv + 1, argv + argc);
  typogen::SystemInput in(STDIN_FILENO);
  // A 1 MiB block fills the default 64 KiB pipe sixteen times over, with a wake-up of the reader
  // each time: a pipe as large as a block halves the time spent passing output on. A refusal
  // (not a pipe, or over the system's limit) changes nothing.
#ifdef F_SETPIPE_SZ
  ::fcntl(STDOUT_FILENO, F_SETPIPE_SZ, 1 << 20);
#endif
  typogen::FdSink out(STDOUT_FILENO);
  std::string err;
  const int rc = typogen::TypogenMain(args, in, out, err, ::isatty(STDOUT_FILENO) != 0);
  typogen::WriteAll(STDERR_FILENO, err);  // nothing more to do if standard error fails
  return rc;
}
