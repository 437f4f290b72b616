// typogen with its work shared among a given number of threads, whatever the machine has: for
// tests of what many threads cost on a machine with few cores. Usage: typogen_on_threads N ARGS,
// with ARGS as typogen takes them.
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "cli/message_catalogs.h"
#include "cli/output_sink.h"
#include "cli/platform.h"
#include "cli/typogen_main.h"
#include "typo/worker_threads.h"

int main(int argc, char** argv) {
  if (argc < 2 || std::atoi(argv[1]) < 1) return 2;
  typo::SetWorkerThreads({static_cast<std::size_t>(std::atoi(argv[1])), nullptr});
  typogen::SetUpStandardStreams();
  typogen::SetUpMessages();
  const std::vector<std::string> args(argv + 2, argv + argc);
  typogen::SystemInput in(STDIN_FILENO);
  typogen::FdSink out(STDOUT_FILENO);
  std::string err;
  const int rc = typogen::TypogenMain(args, in, out, err);
  typogen::WriteAll(STDERR_FILENO, err);  // nothing more to do if standard error fails
  return rc;
}
