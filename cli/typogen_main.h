// typogen, the command-line companion of the window: one verb per button. The whole program runs
// through TypogenMain, so that tests can drive it in-process with their own input and output.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "typo/variant_writer.h"

namespace typogen {

// Exit codes, after sysexits.h.
inline constexpr int kExitOk = 0;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitDataErr = 65;      // invalid UTF-8 in the input
inline constexpr int kExitNoInput = 66;      // an input file is missing or unreadable
inline constexpr int kExitSoftware = 70;     // anything unexpected (out of memory, ICU failure)
inline constexpr int kExitIoErr = 74;        // writing the output failed
inline constexpr int kExitBrokenPipe = 141;  // the reader went away: as if killed by SIGPIPE

// The name error messages give standard input.
inline constexpr std::string_view kStdinName = "<stdin>";

// Where the input comes from: files by name, standard input for "-".
class InputSource {
 public:
  virtual ~InputSource() = default;
  // Reads all of `name` ("-" is standard input) into `data`. On failure returns false and sets
  // `error` to the reason ("No such file or directory").
  virtual bool Read(const std::string& name, std::string& data, std::string& error) = 0;
};

// The file system, and standard input from a file descriptor (0 by default).
class SystemInput : public InputSource {
 public:
  explicit SystemInput(int stdinFd = 0) : stdinFd_(stdinFd) {}
  bool Read(const std::string& name, std::string& data, std::string& error) override;

 private:
  int stdinFd_;
};

// Writing the output failed; `error` is the errno value.
class WriteError : public std::runtime_error {
 public:
  explicit WriteError(int error);
  int error;
};

// Writes every block to a file descriptor with write(2), whole; throws WriteError on failure.
class FdSink : public typo::BlockSink {
 public:
  explicit FdSink(int fd) : fd_(fd) {}
  void Write(std::string_view block, std::uint64_t lines) override;

 private:
  int fd_;
};

// The usage text that --help prints.
std::string Usage();
// The line that follows an argument error.
inline constexpr std::string_view kTryHelp = "Try 'typogen --help' for more information.\n";

// Runs typogen with `args` (without the program name). Output goes to `out`; a failure leaves
// one line starting "typogen: " in `err` (followed by kTryHelp for argument errors) and, unless
// the output itself failed, nothing in `out`; a warning leaves such a line too. Returns the exit
// code.
int TypogenMain(const std::vector<std::string>& args, InputSource& in, typo::BlockSink& out,
                std::string& err);

}  // namespace typogen
