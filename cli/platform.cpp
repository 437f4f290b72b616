#include "cli/platform.h"

#include <libintl.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "cli/messages.h"

#ifdef _WIN32
#include <io.h>
#include <stdio.h>
#include <windows.h>

#include <atomic>
#else
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <fstream>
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

std::wstring Wide(const std::string& utf8) {
  if (utf8.empty()) return {};
  const int n =
      ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
  return wide;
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

void SetUpMessageCharset(const char* textDomain) {
  ::bind_textdomain_codeset(textDomain, "UTF-8");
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

std::uint64_t AddressSpaceLimit() {
  return 0;
}

std::uint64_t AddressSpaceInUse() {
  return 0;
}

std::uint64_t NewThreadStack() {
  return 0;
}

std::string TemporaryDirectoryHelp() {
  return "%TEMP%";
}

std::string DictionaryPlacesHelp() {
  return _(
      // TRANSLATORS: the end of the help of --drop-words, from where a dictionary name is looked
      // up (indented as the lines before it). DICPATH, dictionaries and typogen.exe are names and
      // stay as they are.
      "                           in DICPATH and in the folder dictionaries beside\n"
      "                           typogen.exe, or a path to a .dic file) and those equal to\n"
      "                           an input line\n");
}

// Windows opens no delete-on-close file a second time: the workbook goes to a file of its own
// name in the folder, removed once copied or given up.
WorkbookFile::WorkbookFile(const std::string& folder) : folder_(folder) {
  { typo::TempFile probe(folder_); }
  static std::atomic<unsigned> counter{0};
  path_ = folder_;
  if (!path_.empty() && path_.back() != '\\' && path_.back() != '/') path_ += '\\';
  path_ += "typogen-" + std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(counter++) +
           "-" + std::to_string(::GetTickCount64()) + ".xlsx";
}

WorkbookFile::~WorkbookFile() {
  if (fd_ >= 0) ::_close(fd_);
  ::_wunlink(Wide(path_).c_str());
}

void WorkbookFile::CopyTo(typo::BlockSink& out) {
  fd_ = ::_wopen(Wide(path_).c_str(), _O_RDONLY | _O_BINARY);
  if (fd_ < 0) throw typo::TempFolderError(folder_, errno);
  std::vector<char> block(std::size_t{1} << 20);
  for (;;) {
    const int n = ::_read(fd_, block.data(), static_cast<unsigned>(block.size()));
    if (n < 0) throw typo::TempFolderError(folder_, errno);
    if (n == 0) return;
    out.Write(std::string_view(block.data(), static_cast<std::size_t>(n)), 0);
  }
}

#else

void SetUpStandardStreams() {}

void SetUpMessageCharset(const char*) {}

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

namespace {

std::uint64_t ResourceLimit(int resource) {
  rlimit limit{};
  if (::getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 0;
  return static_cast<std::uint64_t>(limit.rlim_cur);
}

}  // namespace

std::uint64_t AddressSpaceLimit() {
  const std::uint64_t as = ResourceLimit(RLIMIT_AS), data = ResourceLimit(RLIMIT_DATA);
  if (as == 0) return data;
  if (data == 0) return as;
  return std::min(as, data);
}

// The first field of /proc/self/statm, in pages.
std::uint64_t AddressSpaceInUse() {
  std::ifstream statm("/proc/self/statm");
  std::uint64_t pages = 0;
  const long pageSize = ::sysconf(_SC_PAGESIZE);
  if (!(statm >> pages) || pageSize <= 0) return 0;
  return pages * static_cast<std::uint64_t>(pageSize);
}

std::uint64_t NewThreadStack() {
  pthread_attr_t attr;
  if (::pthread_attr_init(&attr) != 0) return 0;
  std::size_t size = 0;
  if (::pthread_attr_getstacksize(&attr, &size) != 0) size = 0;
  ::pthread_attr_destroy(&attr);
  return size;
}

std::string TemporaryDirectoryHelp() {
  // TRANSLATORS: the folder of temporary files without -T, in its help (a line too long there
  // goes on after a line break and the help's indent); $TMPDIR and /tmp stay as they are.
  return _("$TMPDIR, else /tmp");
}

std::string DictionaryPlacesHelp() {
  return _(
      // TRANSLATORS: the end of the help of --drop-words, from where a dictionary name is looked
      // up (indented as the lines before it). DICPATH and /usr/share/hunspell are names and stay as
      // they are.
      "                           in DICPATH and /usr/share/hunspell, or a path to a .dic\n"
      "                           file) and those equal to an input line\n");
}

// An unnamed file, which the library opens again by its descriptor's name in /proc: the system
// frees it however the process ends.
WorkbookFile::WorkbookFile(const std::string& folder)
    : folder_(folder),
      file_(std::make_unique<typo::TempFile>(folder)),
      path_("/proc/self/fd/" + std::to_string(file_->Descriptor())) {}

WorkbookFile::~WorkbookFile() = default;

void WorkbookFile::CopyTo(typo::BlockSink& out) {
  std::vector<char> block(std::size_t{1} << 20);
  for (;;) {
    const std::size_t n = file_->Read(block.data(), block.size());
    if (n == 0) return;
    out.Write(std::string_view(block.data(), n), 0);
  }
}

#endif

}  // namespace typogen
