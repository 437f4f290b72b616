// Where typogen's output goes: standard output (a file descriptor), written whole, a block at a
// time.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "typo/variant_writer.h"

namespace typogen {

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

}  // namespace typogen
