#include "cli/likely_meant.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "cli/dictionary_files.h"
#include "cli/kinds.h"
#include "cli/messages.h"

namespace typogen {
namespace {

bool Exists(std::string_view name) {
  std::error_code error;
  return std::filesystem::exists(std::filesystem::path(name), error) || error;
}

// The kinds given, then every kind named as a file, once each, joined by commas; empty when
// `missing` is no further kind.
std::string JoinedKinds(std::span<const typo::TypoKind> kinds, std::span<const std::string> files,
                        std::string_view missing) {
  const auto isGiven = [&](typo::TypoKind k) {
    return std::find(kinds.begin(), kinds.end(), k) != kinds.end();
  };
  const auto kind = KindByName(missing);
  if (!kind || kinds.empty() || isGiven(*kind)) return {};
  std::string joined;
  for (const typo::TypoKind k : kinds) {
    if (!joined.empty()) joined += ',';
    joined += KindName(k);
  }
  std::vector<typo::TypoKind> added;
  for (const std::string& file : files) {
    const auto k = KindByName(file);
    if (!k || isGiven(*k) || std::find(added.begin(), added.end(), *k) != added.end() ||
        Exists(file))
      continue;
    added.push_back(*k);
    joined += "," + file;
  }
  return joined;
}

bool Lower(char c) {
  return c >= 'a' && c <= 'z';
}
bool Upper(char c) {
  return c >= 'A' && c <= 'Z';
}

// Whether `name` is a dictionary's: one that --drop-words would find, or one shaped like the
// names dictionaries have ("de", "en_US"), whose package may just not be installed.
bool NamesDictionary(std::string_view name, const char* dicpath) {
  if (name.empty() || name.find('/') != std::string_view::npos || name.ends_with(".dic"))
    return false;
  const std::size_t language = std::min(name.find('_'), name.size());
  if ((language == 2 || language == 3) &&
      std::all_of(name.begin(), name.begin() + language, Lower) &&
      (language == name.size() ||
       (name.size() == language + 3 && Upper(name[language + 1]) && Upper(name[language + 2]))))
    return true;
  try {
    FindDictionary(name, DictionaryFolders(dicpath));
    return true;
  } catch (const DictionaryError&) {
    return false;
  }
}

}  // namespace

std::string MissingFileHints(std::span<const typo::TypoKind> kinds,
                             std::span<const std::string> files, std::string_view missing,
                             bool bareDropWords, const char* dicpath) {
  if (Exists(missing)) return {};  // there, but unreadable: no slip of the command line
  std::string hints;
  if (const std::string joined = JoinedKinds(kinds, files, missing); !joined.empty())
    hints += "typogen: " + Format(_("kinds are joined by commas: '%s'"), joined.c_str()) + "\n";
  if (bareDropWords && NamesDictionary(missing, dicpath))
    hints += "typogen: " +
             Format(_("the dictionary goes after '=': '--drop-words=%s'"),
                    std::string(missing).c_str()) +
             "\n";
  return hints;
}

std::string LikelyKeyboard(std::string_view asked, std::span<const std::string> names) {
  const auto lower = [](char c) { return Upper(c) ? static_cast<char>(c - 'A' + 'a') : c; };
  for (const std::string& name : names)
    if (name != asked && std::ranges::equal(name, asked, {}, lower, lower)) return name;
  return {};
}

}  // namespace typogen
