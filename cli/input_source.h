// Where typogen's input comes from: files by name, standard input for "-", read a block at a
// time by the one read loop of the program (the dictionary's files are read by it too).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace typogen {

// The name error messages give standard input.
inline constexpr std::string_view kStdinName = "<stdin>";

using BlockFn = std::function<void(std::string_view)>;

class InputSource {
 public:
  virtual ~InputSource() = default;
  // Hands the bytes of `name` ("-" is standard input) to `block`, a block at a time, so that a
  // large input need not be held whole. `sizeHint` gets the expected size, 0 if unknown. On
  // failure returns false and sets `error` to the reason ("No such file or directory").
  virtual bool ReadBlocks(const std::string& name, const BlockFn& block, std::uint64_t& sizeHint,
                          std::string& error) = 0;
};

// The file system, and standard input from a file descriptor (0 by default).
class SystemInput : public InputSource {
 public:
  explicit SystemInput(int stdinFd = 0) : stdinFd_(stdinFd) {}
  bool ReadBlocks(const std::string& name, const BlockFn& block, std::uint64_t& sizeHint,
                  std::string& error) override;

 private:
  int stdinFd_;
};

// The file `path` read whole into `data`; false, with the reason in `error`, when it cannot be.
bool ReadWholeFile(const std::string& path, std::string& data, std::string& error);

}  // namespace typogen
