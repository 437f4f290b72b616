// typogen's command line, parsed into a plain Options value before anything runs. Arguments are
// taken as GNU tools take them: options before or after the kinds and the files, "--" ends them.
#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/format_names.h"
#include "typo/generators.h"

namespace typogen {

struct Options {
  enum class Action { Generate, Dedupe, Help, Version, ListKeyboards };
  enum class Order { Window, Likely };
  Action action = Action::Generate;
  std::vector<typo::KindStep> kinds;              // Generate: the stages, in the order given
  bool removeDuplicates = false;                  // -u; Dedupe always does
  std::vector<std::string> files;                 // in order; none means standard input
  OutputFormat format = OutputFormat::Lines;      // -f: kinds only; dedupe writes lines
  std::optional<std::size_t> bufferSize;          // -S: memory to sort in (dedupe, -u)
  std::optional<std::string> temporaryDirectory;  // -T: where sorted runs go when it is full
  std::optional<std::string> dropWords;           // --drop-words: the dictionary's name or path
  std::optional<std::string> keyboard;            // -k: wrong-key and extra-key's layout
  bool lettersOnly = false;                       // --letters-only: keys typing letters for letters
  std::optional<typo::AsciiRules> asciiRules;     // --ascii: how ascii writes letters
  bool bareDropWords = false;                     // --drop-words given without "=DICT"
  std::optional<std::string> inputEncoding;       // --input-encoding: when the input is not UTF-8
  std::optional<std::string> output;              // -o: the file to write instead of stdout
  std::optional<std::size_t> top;                 // --top: each word's N most likely variants
  std::optional<double> minScore;                 // --min-score: only those at least this likely
  std::optional<Order> order;                     // --order

  // Whether the variants are ranked: any of --top, --min-score, --order.
  bool Ranked() const { return top || minScore || order; }
};

// A command line that cannot be run; what() is the one-line problem, without the program name.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Parses `args` (without the program name). --help, --version and --list-keyboards win over
// everything after them. Throws UsageError.
Options ParseArguments(const std::vector<std::string>& args);

}  // namespace typogen
