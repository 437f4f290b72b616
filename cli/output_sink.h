// Where typogen's output goes: standard output (a file descriptor) or the file of -o, written
// whole, a block at a time.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "typo/variant_writer.h"

namespace typogen {

// Writing the output failed; `error` is the errno value.
class WriteError : public std::runtime_error {
 public:
  explicit WriteError(int error);
  // Writing the file `path` failed.
  WriteError(int error, const std::string& path);
  int error;
};

// Writes `block` whole to `fd`; returns 0 or the errno value.
int WriteAll(int fd, std::string_view block);

// Writes every block to a file descriptor with write(2), whole; throws WriteError on failure.
class FdSink : public typo::BlockSink {
 public:
  explicit FdSink(int fd) : fd_(fd) {}
  void Write(std::string_view block, std::uint64_t lines) override;

 private:
  int fd_;
};

// The file of -o: created (or emptied) at the first block, or by Close when there is none, so
// that it is not touched before the input has been read (it may be an input file too), nor
// when the run fails first. Throws WriteError naming the file.
class FileSink : public typo::BlockSink {
 public:
  explicit FileSink(std::string path) : path_(std::move(path)) {}
  ~FileSink() override;
  FileSink(const FileSink&) = delete;
  FileSink& operator=(const FileSink&) = delete;
  void Write(std::string_view block, std::uint64_t lines) override;
  void Close();

 private:
  void Open();
  std::string path_;
  int fd_ = -1;
};

}  // namespace typogen
