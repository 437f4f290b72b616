// What typogen does differently on Windows, in one place: binary standard streams and UTF-8 on
// the console, where the program, the temporary folder and the dictionaries are, and how files
// are opened.
#pragma once

#include <fcntl.h>

#include <string>
#include <vector>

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

// The folders that hold the system's dictionaries, after DICPATH's; on Windows, the
// "dictionaries" folder beside the program.
std::vector<std::string> SystemDictionaryFolders();

}  // namespace typogen
