#include "cli/platform.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#include <stdio.h>
#include <windows.h>
#endif

namespace typogen {

#ifdef _WIN32
namespace {

std::string Utf8(const wchar_t* wide, int length) {
  const int n = ::WideCharToMultiByte(CP_UTF8, 0, wide, length, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
  if (n > 0) ::WideCharToMultiByte(CP_UTF8, 0, wide, length, utf8.data(), n, nullptr, nullptr);
  return utf8;
}

UINT consoleOutputCodePage = 0;

void RestoreConsoleCodePage() {
  ::SetConsoleOutputCP(consoleOutputCodePage);
}

}  // namespace

void SetUpStandardStreams() {
  ::_setmode(_fileno(stdin), _O_BINARY);
  ::_setmode(_fileno(stdout), _O_BINARY);
  ::_setmode(_fileno(stderr), _O_BINARY);
  // The console's code page belongs to the console, shared with the shell: put it back after.
  consoleOutputCodePage = ::GetConsoleOutputCP();
  if (consoleOutputCodePage != 0 && consoleOutputCodePage != CP_UTF8 &&
      ::SetConsoleOutputCP(CP_UTF8))
    std::atexit(RestoreConsoleCodePage);
}

std::string ProgramFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return "";
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    path.resize(path.size() * 2);
  }
  const std::size_t slash = path.find_last_of(L"\\/");
  if (slash == std::wstring::npos) return "";
  return Utf8(path.data(), static_cast<int>(slash));
}

std::string SystemTemporaryDirectory() {
  wchar_t path[MAX_PATH + 1];
  DWORD n = ::GetTempPathW(MAX_PATH + 1, path);
  if (n == 0 || n > MAX_PATH) return ".";
  if (n > 3 && (path[n - 1] == L'\\' || path[n - 1] == L'/')) --n;  // "C:\" keeps its own
  return Utf8(path, static_cast<int>(n));
}

std::vector<std::string> SystemDictionaryFolders() {
  const std::string program = ProgramFolder();
  if (program.empty()) return {};
  return {program + "\\dictionaries"};
}

#else

void SetUpStandardStreams() {}

std::string ProgramFolder() {
  std::error_code ec;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? "" : program.parent_path().string();
}

std::string SystemTemporaryDirectory() {
  const char* dir = std::getenv("TMPDIR");
  return dir && *dir ? dir : "/tmp";
}

std::vector<std::string> SystemDictionaryFolders() {
  return {"/usr/share/hunspell", "/usr/share/myspell", "/usr/share/myspell/dicts"};
}

#endif

}  // namespace typogen
