// Where a Hunspell dictionary is found (DICPATH, then the system's folders), the Debian package
// that brings it, and reading its files.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace typogen {

// A dictionary cannot be found or read; the message names it (and, for a name, the Debian
// package that usually brings it).
class DictionaryError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A dictionary's two files.
struct DictionaryFiles {
  std::string aff;
  std::string dic;
};

// The folders searched for a dictionary name, in order: those of `dicpath` (the DICPATH
// variable, colon-separated, semicolon-separated on Windows; null or empty for none), then the
// system's.
std::vector<std::string> DictionaryFolders(const char* dicpath);

// The Debian package that usually brings the dictionary `name` ("tr_TR": "hunspell-tr").
std::string DebianPackageFor(std::string_view name);

// Finds `dict`: a path to a .dic file (anything holding a '/' or ending in ".dic"; ".dic" is
// added when missing) with its .aff beside it, or a name looked up in `folders`. Throws
// DictionaryError when it is not there, naming the dictionaries of `folders` it likely meant
// ("tr" or "tr_TR.dic" where no such file is: tr_TR). Whether the files can be read is seen
// when they are.
DictionaryFiles FindDictionary(std::string_view dict, const std::vector<std::string>& folders);

// The whole file `path` of a dictionary, without a byte order mark. Throws DictionaryError.
std::string ReadDictionaryFile(const std::string& path);

}  // namespace typogen
