#include "cli/dictionary_files.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "cli/input_source.h"
#include "cli/messages.h"
#include "cli/platform.h"

namespace typogen {
namespace {

// Debian splits these languages' dictionaries by country: hunspell-en-us, hunspell-de-at...
constexpr std::string_view kLanguagesByCountry[] = {"de", "en", "pt"};

bool IsRegularFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// What `name` likely meant, as "'--drop-words=tr_TR'" joined by commas: the dictionaries of
// `folders` of that name in another case, or of that language ("tr": tr_TR); empty for none.
std::string LikelyDictionaries(std::string_view name, const std::vector<std::string>& folders) {
  const std::string lower = Lower(name);
  std::vector<std::string> found;
  for (const std::string& folder : folders) {
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
      const std::string file = it->path().filename().string();
      if (!file.ends_with(".dic")) continue;
      const std::string stem = file.substr(0, file.size() - 4);
      const std::string lowerStem = Lower(stem);
      const bool language = lowerStem.size() > lower.size() && lowerStem.starts_with(lower) &&
                            (lowerStem[lower.size()] == '_' || lowerStem[lower.size()] == '-');
      if ((lowerStem == lower || language) && IsRegularFile(it->path().string()) &&
          IsRegularFile((it->path().parent_path() / (stem + ".aff")).string()))
        found.push_back(stem);
    }
  }
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end()), found.end());
  std::string joined;
  for (const std::string& stem : found)
    joined += (joined.empty() ? "'" : ", '") + ("--drop-words=" + stem) + "'";
  return joined;
}

}  // namespace

std::string ReadDictionaryFile(const std::string& path) {
  std::string data, error;
  if (!ReadWholeFile(path, data, error))
    throw DictionaryError(
        Format(_("cannot read the dictionary file %s: %s"), path.c_str(), error.c_str()));
  if (std::string_view(data).starts_with("\xEF\xBB\xBF")) data.erase(0, 3);
  return data;
}

std::vector<std::string> DictionaryFolders(const char* dicpath) {
  std::vector<std::string> folders;
  for (std::string_view rest = dicpath ? dicpath : ""; !rest.empty();) {
    const std::size_t end = std::min(rest.find(kPathListSeparator), rest.size());
    if (end > 0) folders.emplace_back(rest.substr(0, end));
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
  for (std::string& system : SystemDictionaryFolders()) folders.push_back(std::move(system));
  return folders;
}

std::string DebianPackageFor(std::string_view name) {
  const std::size_t sep = std::min(name.find_first_of("_-"), name.size());
  const std::string language = Lower(name.substr(0, sep));
  std::string_view rest = sep < name.size() ? name.substr(sep + 1) : std::string_view();
  const std::string country =
      Lower(rest.substr(0, std::min(rest.find_first_of("_-.@"), rest.size())));
  if (!country.empty() && std::find(std::begin(kLanguagesByCountry), std::end(kLanguagesByCountry),
                                    language) != std::end(kLanguagesByCountry))
    return "hunspell-" + language + "-" + country;
  return "hunspell-" + language;
}

DictionaryFiles FindDictionary(std::string_view dict, const std::vector<std::string>& folders) {
  // A name with a folder in it is a path: on Windows with either slash. A name is looked up in
  // the folders, joined with the system's own slash (the last).
  const bool path = dict.find_first_of(kPathSeparators) != std::string_view::npos;
  if (path || dict.ends_with(".dic")) {
    std::string base(dict);
    if (base.ends_with(".dic")) base.resize(base.size() - 4);
    // "tr_TR.dic" where there is no such file: the name of a dictionary, likely.
    if (!path && !std::filesystem::exists(std::filesystem::path(dict)))
      if (const std::string likely = LikelyDictionaries(base, folders); !likely.empty())
        throw DictionaryError(Format(_("no dictionary file %s here; did you mean %s?"),
                                     std::string(dict).c_str(), likely.c_str()));
    return {base + ".aff", base + ".dic"};
  }
  std::string where;
  if (!dict.empty()) {
    for (const std::string& folder : folders) {
      const std::string base = folder + kPathSeparators.back() + std::string(dict);
      if (IsRegularFile(base + ".dic") && IsRegularFile(base + ".aff"))
        return {base + ".aff", base + ".dic"};
    }
  }
  for (const std::string& folder : folders) where += (where.empty() ? "" : ", ") + folder;
  // A dictionary of that language, or in other capitals, is there: its package is installed.
  if (const std::string likely = dict.empty() ? "" : LikelyDictionaries(dict, folders);
      !likely.empty())
    throw DictionaryError(Format(_("no Hunspell dictionary named '%s' in %s; did you mean %s?"),
                                 std::string(dict).c_str(), where.c_str(), likely.c_str()));
  throw DictionaryError(Format(_("no Hunspell dictionary named '%s' in %s (DICPATH adds "
                                 "folders); the Debian package %s usually brings it"),
                               std::string(dict).c_str(), where.c_str(),
                               DebianPackageFor(dict).c_str()));
}

}  // namespace typogen
