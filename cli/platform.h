// What typogen does differently on Windows, in one place: binary standard streams and UTF-8 on
// the console and in the catalogs, where the program, the temporary folder and the dictionaries
// are, how paths are written and files opened, the memory limits the system sets, and the parts
// of --help that say so.
#pragma once

#include <fcntl.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "typo/temp_file.h"
#include "typo/variant_writer.h"

namespace typogen {

// Flags for open(): files are read as bytes and not passed on to child processes.
#ifdef _WIN32
inline constexpr int kOpenFlags = O_BINARY | O_NOINHERIT;
#else
inline constexpr int kOpenFlags = O_CLOEXEC;
#endif

// Standard input and output pass bytes unchanged (no CRLF for LF on Windows), and a Windows
// console shows the UTF-8 written to it. Does nothing elsewhere.
void SetUpStandardStreams();

// Messages of `textDomain` come in UTF-8 on Windows, whose locales name legacy code pages (typogen
// writes UTF-8 everywhere); elsewhere in the locale's character set, as gettext gives them.
void SetUpMessageCharset(const char* textDomain);

// The folder of the running program, or "" where the system does not tell.
std::string ProgramFolder();

// The folder for temporary files without -T: $TMPDIR when set and not empty, else /tmp; on
// Windows the user's temporary folder (%TEMP%).
std::string SystemTemporaryDirectory();

// The separator of the folders in DICPATH: ';' on Windows, whose paths hold ':', else ':'.
#ifdef _WIN32
inline constexpr char kPathListSeparator = ';';
#else
inline constexpr char kPathListSeparator = ':';
#endif

// The characters that separate the folders of a path: '/', and '\' on Windows, whose own is
// the last.
#ifdef _WIN32
inline constexpr std::string_view kPathSeparators = "/\\";
#else
inline constexpr std::string_view kPathSeparators = "/";
#endif

// The folders that hold the system's dictionaries, after DICPATH's; on Windows, the
// "dictionaries" folder beside the program.
std::vector<std::string> SystemDictionaryFolders();

// Whether the system bounds a process's memory by control groups and resource limits, which the
// functions below read (Windows has neither: they give 0 there).
#ifdef _WIN32
inline constexpr bool kHasMemoryLimits = false;
#else
inline constexpr bool kHasMemoryLimits = true;
#endif
// The lower of RLIMIT_AS and RLIMIT_DATA; 0 for none.
std::uint64_t AddressSpaceLimit();
// The process's address space now; 0 where unknown.
std::uint64_t AddressSpaceInUse();
// The stack a new thread gets: RLIMIT_STACK's, unless that is unlimited; 0 where unknown.
std::uint64_t NewThreadStack();

// The parts of --help that differ, in the user's language: where temporary files go without -T
// ("$TMPDIR, else /tmp"), and the end of --drop-words' explanation, from where a dictionary's
// name is looked up, as whole lines.
std::string TemporaryDirectoryHelp();
std::string DictionaryPlacesHelp();

// Where a workbook for standard output is written before it is copied there: a file in `folder`
// that nothing outlives.
class WorkbookFile {
 public:
  // Throws TempFolderError.
  explicit WorkbookFile(const std::string& folder);
  ~WorkbookFile();
  WorkbookFile(const WorkbookFile&) = delete;
  WorkbookFile& operator=(const WorkbookFile&) = delete;

  // The name to write the workbook to.
  const std::string& Path() const { return path_; }
  // The workbook written there, to `out`.
  void CopyTo(typo::BlockSink& out);

 private:
  std::string folder_;
#ifdef _WIN32
  int fd_ = -1;
#else
  std::unique_ptr<typo::TempFile> file_;
#endif
  std::string path_;
};

}  // namespace typogen
