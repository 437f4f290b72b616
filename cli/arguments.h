// typogen's command line, parsed into a plain Options value before anything runs. Arguments are
// taken as GNU tools take them: options before or after the kinds and the files, "--" ends them.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "typo/generators.h"

namespace typogen {

struct Options {
  enum class Action { Generate, Dedupe, Help, Version };
  Action action = Action::Generate;
  std::vector<typo::TypoKind> kinds;     // Generate: the stages, in the order given
  bool removeDuplicates = false;         // -u; Dedupe always does
  std::optional<std::string> dropWords;  // --drop-words: the dictionary's name or path
  std::vector<std::string> files;        // in order; none means standard input
};

// A command line that cannot be run; what() is the one-line problem, without the program name.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Parses `args` (without the program name). --help and --version win over everything after
// them. Throws UsageError.
Options ParseArguments(const std::vector<std::string>& args);

}  // namespace typogen
