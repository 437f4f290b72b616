// Temporary files for sorted runs. Each is created without a name (or loses it at once), or on
// Windows delete-on-close, so the system frees it when it is closed or the process ends by any
// means: nothing is left in the folder after an error, a signal or a crash.
#pragma once

#include <cstddef>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

#include "typo/variant_writer.h"

namespace typo {

// The temporary folder cannot be used: missing, not writable, full. `error` is the errno value.
class TempFolderError : public std::runtime_error {
 public:
  TempFolderError(const std::string& where, int e)
      : std::runtime_error("cannot use the temporary folder '" + where + "': " + std::strerror(e)),
        folder(where),
        error(e) {}
  std::string folder;
  int error;
};

// A file in `folder` that is written once, then read from its start. A BlockSink for writing.
class TempFile : public BlockSink {
 public:
  // Throws TempFolderError.
  explicit TempFile(const std::string& folder);
  ~TempFile() override;
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  // Appends `block` whole; throws TempFolderError (a full folder: ENOSPC).
  void Write(std::string_view block, std::uint64_t lines) override;
  // Up to `size` bytes from where reading stands, 0 at the end. The first read starts at the
  // beginning of the file. Throws TempFolderError.
  std::size_t Read(char* buf, std::size_t size);
  std::uint64_t Size() const noexcept { return written_; }
  // The file's descriptor, for a writer that opens the file again by it (/proc/self/fd/N).
  int Descriptor() const noexcept { return fd_; }

 private:
  std::string folder_;
  int fd_ = -1;
  std::uint64_t written_ = 0;
  std::uint64_t read_ = 0;
};

}  // namespace typo
