#include "cli/likely_meant.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <system_error>
#include <vector>

#include "cli/dictionary_files.h"
#include "cli/kinds.h"
#include "cli/messages.h"
#include "cli/platform.h"

namespace typogen {
namespace {

bool Exists(std::string_view name) {
  std::error_code error;
  return std::filesystem::exists(std::filesystem::path(name), error) || error;
}

// The names of `kinds` joined by commas, the five of combo (or of ascii+combo, dotless+combo)
// written so when they come together in its order.
std::string JoinedNames(std::span<const typo::KindStep> kinds) {
  static constexpr std::size_t kCombo = std::size(typo::kComboOrder);
  std::string joined;
  for (std::size_t i = 0; i < kinds.size();) {
    if (!joined.empty()) joined += ',';
    const typo::TypoStep then = kinds[i].then;
    bool combo = kinds.size() - i >= kCombo;
    for (std::size_t k = 0; combo && k < kCombo; ++k)
      combo = kinds[i + k] == typo::KindStep{typo::kComboOrder[k], then};
    if (combo) {
      joined += then == typo::TypoStep::None    ? "combo"
                : then == typo::TypoStep::Ascii ? "ascii+combo"
                                                : "dotless+combo";
      i += kCombo;
    } else {
      joined += KindName(kinds[i++]);
    }
  }
  return joined;
}

// The kinds given, then every kind named as a file, once each, joined by commas; empty when
// `missing` is no further kind.
std::string JoinedKinds(std::span<const typo::KindStep> kinds, std::span<const std::string> files,
                        std::string_view missing) {
  const auto among = [](std::span<const typo::KindStep> these,
                        const std::vector<typo::KindStep>& named) {
    return std::any_of(named.begin(), named.end(), [&](const typo::KindStep& k) {
      return std::find(these.begin(), these.end(), k) != these.end();
    });
  };
  const std::vector<typo::KindStep> named = KindsNamed(missing);
  if (named.empty() || kinds.empty() || among(kinds, named)) return {};
  std::string joined = JoinedNames(kinds);
  std::vector<typo::KindStep> added;
  for (const std::string& file : files) {
    const std::vector<typo::KindStep> k = KindsNamed(file);
    if (k.empty() || among(kinds, k) || among(added, k) || Exists(file)) continue;
    added.insert(added.end(), k.begin(), k.end());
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

std::string MissingFileHints(std::span<const typo::KindStep> kinds,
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

namespace {

// A kind's name as it is compared: lower case, without hyphens and underscores.
std::string Folded(std::string_view name) {
  std::string out;
  for (const char c : name) {
    if (c == '-' || c == '_') continue;
    out += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return out;
}

// Edits (a letter left out, added, replaced, or two neighbours exchanged) from `a` to `b`.
std::size_t Edits(std::string_view a, std::string_view b) {
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      d[i][j] = std::min(
          {d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[a.size()][b.size()];
}

// The one name of `names` that `name` most likely meant: the same but for case, hyphens and
// underscores ("Wrong_Key"), one begun or continued ("swap", "missing-letter"), or one or two
// slips away ("mising"); empty when none, or more than one, is that close.
std::string_view NearestName(std::string_view name, const std::vector<std::string_view>& names) {
  const std::string given = Folded(name);
  const auto only = [&](auto close) {
    std::string_view found;
    for (const std::string_view n : names) {
      if (!close(Folded(n))) continue;
      if (!found.empty()) return std::string_view();
      found = n;
    }
    return found;
  };
  if (const auto same = only([&](const std::string& n) { return n == given; }); !same.empty())
    return same;
  if (given.size() >= 3)
    if (const auto begun = only(
            [&](const std::string& n) { return n.starts_with(given) || given.starts_with(n); });
        !begun.empty())
      return begun;
  const std::size_t most = given.size() <= 4 ? 1 : 2;
  std::size_t best = most + 1;
  for (const std::string_view n : names) best = std::min(best, Edits(given, Folded(n)));
  if (best > most) return {};
  return only([&](const std::string& n) { return Edits(given, n) == best; });
}

// Whether the argument `arg` is rather a file: one that is there (a folder is none), or a path
// or a file name with an extension (kinds hold no dot).
bool NamesFile(std::string_view arg) {
  std::error_code error;
  const auto status = std::filesystem::status(std::filesystem::path(arg), error);
  return arg.find_first_of(kPathSeparators) != std::string_view::npos ||
         arg.find('.') != std::string_view::npos ||
         (std::filesystem::exists(status) && !std::filesystem::is_directory(status));
}

}  // namespace

std::string UnknownKindMessage(std::string_view name, std::string_view list) {
  std::vector<std::string_view> names = KindNames();
  names.insert(names.end(), {"combo", "all", "dedupe"});
  std::string all;
  for (const std::string_view n : names) all += (all.empty() ? "" : ", ") + std::string(n);
  // The two-step kinds are not listed, but a name joined by "+" meant one of them; one without
  // did not ("ascii+typo" meant no ascii).
  if (name.find('+') != std::string_view::npos) {
    names = TwoStepNames();
    names.insert(names.end(), {"ascii+combo", "dotless+combo"});
  }
  const std::string unknown(name);
  if (name == list && NamesFile(name))
    return Format(_("unknown kind '%s': the kind comes first, then the files: 'typogen KIND %s' "
                    "(kinds: %s)"),
                  unknown.c_str(), unknown.c_str(), all.c_str());
  if (const std::string_view likely = NearestName(name, names); !likely.empty())
    return Format(_("unknown kind '%s'; did you mean '%s'? (kinds: %s)"), unknown.c_str(),
                  std::string(likely).c_str(), all.c_str());
  return Format(_("unknown kind '%s' (kinds: %s)"), unknown.c_str(), all.c_str());
}

}  // namespace typogen
