// Temporary files on Windows: opened delete-on-close under a fresh name, so that the system
// removes them when the last handle goes, however the process ends (Ctrl+C and crashes
// included). Reads and writes give their offset, as pread and pwrite do elsewhere.
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <string>

#include "typo/temp_file.h"

namespace typo {
namespace {

std::wstring Wide(const std::string& utf8) {
  if (utf8.empty()) return {};
  const int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                                      nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
  return wide;
}

// The errno value closest to a Windows error, for the same messages as elsewhere.
int ErrnoOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
      return EACCES;
    case ERROR_DIRECTORY:
      return ENOTDIR;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    default:
      return EIO;
  }
}

HANDLE Handle(int fd) {
  return reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
}

// A C runtime descriptor on a new delete-on-close file in `folder`, or -1 with errno set.
int CreateUnnamed(const std::string& folder) {
  static std::atomic<unsigned> counter{0};
  std::wstring base = Wide(folder);
  if (!base.empty() && base.back() != L'\\' && base.back() != L'/') base += L'\\';
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::wstring name = base + L"typogen-" + std::to_wstring(::GetCurrentProcessId()) +
                              L"-" + std::to_wstring(counter++) + L"-" +
                              std::to_wstring(::GetTickCount64()) + L".tmp";
    const HANDLE h = ::CreateFileW(
        name.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_NEW,
        FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
      const DWORD error = ::GetLastError();
      if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) continue;
      errno = ErrnoOf(error);
      return -1;
    }
    const int fd = ::_open_osfhandle(reinterpret_cast<std::intptr_t>(h), 0);
    if (fd < 0) {
      ::CloseHandle(h);
      errno = EMFILE;
    }
    return fd;
  }
  errno = EEXIST;
  return -1;
}

OVERLAPPED At(std::uint64_t offset) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return at;
}

}  // namespace

TempFile::TempFile(const std::string& folder) : folder_(folder), fd_(CreateUnnamed(folder)) {
  if (fd_ < 0) throw TempFolderError(folder_, errno);
}

TempFile::~TempFile() {
  ::_close(fd_);
}

void TempFile::Write(std::string_view block, std::uint64_t /*lines*/) {
  const char* p = block.data();
  std::size_t left = block.size();
  while (left > 0) {
    OVERLAPPED at = At(written_);
    DWORD n = 0;
    const auto chunk = static_cast<DWORD>(std::min<std::size_t>(left, std::size_t{1} << 30));
    if (!::WriteFile(Handle(fd_), p, chunk, &n, &at))
      throw TempFolderError(folder_, ErrnoOf(::GetLastError()));
    if (n == 0) throw TempFolderError(folder_, ENOSPC);
    p += n;
    left -= n;
    written_ += n;
  }
}

std::size_t TempFile::Read(char* buf, std::size_t size) {
  OVERLAPPED at = At(read_);
  DWORD n = 0;
  const auto chunk = static_cast<DWORD>(std::min<std::size_t>(size, std::size_t{1} << 30));
  if (!::ReadFile(Handle(fd_), buf, chunk, &n, &at)) {
    const DWORD error = ::GetLastError();
    if (error != ERROR_HANDLE_EOF) throw TempFolderError(folder_, ErrnoOf(error));
    n = 0;
  }
  read_ += n;
  return n;
}

}  // namespace typo
