#include "cli/word_alphabet.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "cli/dictionary_encoding.h"
#include "cli/messages.h"
#include "typo/line_breaks.h"

namespace typogen {
namespace {

// Calls f(line) for each line of a dictionary file, without its LF or CR LF.
template <typename F>
void ForEachFileLine(std::string_view text, F f) {
  typo::ForEachLine(text, [&](std::string_view line) {
    if (line.ends_with('\r')) line.remove_suffix(1);
    f(line);
  });
}

std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) fields.push_back(line.substr(start, i - start));
  }
  return fields;
}

// A stem or an affix without its flags ("kitap/12,40": "kitap"); "\/" is a slash of the word.
std::string WithoutFlags(std::string_view s) {
  std::string word;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == '/') {
      word += '/';
      ++i;
    } else if (s[i] == '/') {
      break;
    } else {
      word += s[i];
    }
  }
  return word;
}

// The word of one .dic line: morphological fields follow a tab, or a space before "xx:".
std::string DicWord(std::string_view line) {
  line = line.substr(0, std::min(line.find('\t'), line.size()));
  if (line.find('/') == std::string_view::npos) {
    for (std::size_t i = 0; i + 3 < line.size(); ++i) {
      if (line[i] == ' ' && line[i + 1] != ' ' && line[i + 2] != ' ' && line[i + 3] == ':') {
        line = line.substr(0, i);
        break;
      }
    }
  }
  return WithoutFlags(line);
}

bool IsNumberChar(std::uint32_t c) {
  return (c >= '0' && c <= '9') || c == '.' || c == ',' || c == '-';
}

// The words Hunspell adds to the count for its table (5, and 1,000 of the user's).
constexpr int kHunspellExtraWords = 5 + 1000;
// Stems that tell whether Hunspell loaded the words.
constexpr std::size_t kProbes = 8;

// Whether the stem `word` of the .dic line `line` is sure to be accepted alone once Hunspell has
// loaded the words: it has no flags (which could forbid it or ask for an affix) and no
// morphological fields, is no number (Hunspell accepts those without a dictionary), and is
// shorter than the longest word Hunspell checks.
bool IsProbe(std::string_view line, std::string_view word) {
  return !word.empty() && word.size() < 100 && word == line &&
         word.find_first_of(" \t/") == std::string_view::npos && !word.ends_with('.') &&
         !std::all_of(word.begin(), word.end(), [](char c) { return IsNumberChar(c); });
}

}  // namespace

WordAlphabet::WordAlphabet(const DictionaryFiles& files)
    : letters_(kChars / 64), allowed_(kChars / 64) {
  // The .dic first: it is the file the user names.
  const std::string dic = ReadDictionaryFile(files.dic);
  const std::string aff = ReadDictionaryFile(files.aff);

  // Hunspell takes the first SET and calls any later one a second definition.
  bool sawSet = false;
  ForEachFileLine(aff, [&](std::string_view line) {
    const auto f = Fields(line);
    if (!sawSet && f.size() >= 2 && f[0] == "SET") {
      encoding_ = std::string(f[1]);
      sawSet = true;
    }
  });
  const Decoder decoder(encoding_, files.aff);
  std::vector<std::uint64_t> raw(kChars / 64);
  auto addAll = [&](std::vector<std::uint64_t>& set, std::string_view s) {
    decoder.ForEachChar(s, [&](std::uint32_t c) { Add(set, c); });
  };

  // Stems: the first line is their count, which sizes Hunspell's table. When Hunspell refuses
  // it, it silently loads no word, and every variant would pass as a typo. It reads the count
  // with atoi, as here, and takes from 1 to what its table's size in bytes leaves in an int.
  constexpr int kMostWords =
      (std::numeric_limits<int>::max() - 1 - kHunspellExtraWords) / int{sizeof(void*)} - 1;
  bool first = true, stems = false;
  int count = 0;
  ForEachFileLine(dic, [&](std::string_view line) {
    if (first) {
      count = std::atoi(std::string(line).c_str());
      first = false;
      return;
    }
    const std::string word = DicWord(line);
    stems = stems || !word.empty();
    addAll(raw, word);
    if (probes_.size() < kProbes && IsProbe(line, word)) probes_.push_back(word);
  });
  if (count <= 0)
    throw DictionaryError(
        Format(_("%s is no Hunspell dictionary: its first line is not the number of its words"),
               files.dic.c_str()));
  if (count > kMostWords)
    throw DictionaryError(Format(_("%s is no Hunspell dictionary: its first line counts more "
                                   "words than Hunspell takes (%s at most)"),
                                 files.dic.c_str(), std::to_string(kMostWords).c_str()));
  if (!stems)
    throw DictionaryError(
        Format(_("%s is no Hunspell dictionary: it holds no words"), files.dic.c_str()));

  // Affixes: a header "SFX flag Y|N count", then `count` rules "SFX flag strip add[/flags] ...".
  std::unordered_map<std::string, long> rulesLeft;
  bool sawBreak = false;
  long breaksLeft = -1;
  ForEachFileLine(aff, [&](std::string_view line) {
    const auto f = Fields(line);
    if (f.empty() || f[0].starts_with('#')) return;
    const std::string_view key = f[0];
    if ((key == "PFX" || key == "SFX") && f.size() >= 4) {
      long& left = rulesLeft[std::string(key) + " " + std::string(f[1])];
      if (left <= 0) {
        left = std::strtol(std::string(f[3]).c_str(), nullptr, 10);
      } else {
        --left;
        if (f[3] != "0") addAll(raw, WithoutFlags(f[3]));
      }
    } else if (key == "CHECKCOMPOUNDPATTERN" && f.size() >= 4) {
      addAll(raw, f[3]);  // a compound may show this text in place of the pattern's
    } else if (key == "IGNORE" && f.size() >= 2) {
      addAll(allowed_, f[1]);
      exact_ = false;
    } else if (key == "ICONV" && f.size() >= 3) {
      addAll(allowed_, f[1]);
      addAll(allowed_, f[2]);
      exact_ = false;
    } else if (key == "BREAK" && f.size() >= 2) {
      sawBreak = true;
      if (breaksLeft < 0) {
        breaksLeft = std::strtol(std::string(f[1]).c_str(), nullptr, 10);
      } else if (breaksLeft > 0) {
        --breaksLeft;
        breaks_.emplace_back(f[1]);
      }
    }
  });
  if (!sawBreak) breaks_ = {"-", "^-", "-$"};  // Hunspell's default
  // Hunspell splits at an anchored pattern at its end of the word, but also wherever the
  // pattern's text, anchor included, stands inside it ("kitap-$a" is two words): both count.
  for (std::size_t i = 0, n = breaks_.size(); i < n; ++i) {
    std::string core = breaks_[i];
    if (core.starts_with('^')) core.erase(0, 1);
    if (core.ends_with('$')) core.pop_back();
    if (!core.empty()) breaks_.push_back(core);
  }
  for (const std::string& pattern : breaks_) addAll(allowed_, pattern);

  // Hunspell looks a word up in lower case and capitalised too: every character whose upper,
  // lower, title or folded form is a letter is one, and so are those forms.
  auto isRaw = [&](UChar32 c) { return c >= 0 && c < static_cast<UChar32>(kChars) && Has(raw, c); };
  for (UChar32 c = 0; c < static_cast<UChar32>(kChars); ++c) {
    const UChar32 forms[] = {c, u_tolower(c), u_toupper(c), u_totitle(c),
                             u_foldCase(c, U_FOLD_CASE_DEFAULT)};
    if (std::any_of(std::begin(forms), std::end(forms), isRaw))
      for (const UChar32 form : forms) Add(letters_, static_cast<std::uint32_t>(form));
  }
  // Turkish and Azeri pair i with İ and ı with I; German matches SS with ß.
  constexpr std::uint32_t kIs[] = {'i', 'I', 0x130, 0x131};
  if (std::any_of(std::begin(kIs), std::end(kIs),
                  [&](std::uint32_t c) { return Has(letters_, c); }))
    for (const std::uint32_t c : kIs) Add(letters_, c);
  if (Has(letters_, 0xDF) || Has(letters_, 0x1E9E))
    for (const std::uint32_t c : {std::uint32_t{'s'}, std::uint32_t{'S'}, 0xDFu, 0x1E9Eu})
      Add(letters_, c);

  for (std::size_t i = 0; i < allowed_.size(); ++i) allowed_[i] |= letters_[i];
  for (std::uint32_t c = '0'; c <= '9'; ++c) Add(allowed_, c);
  for (const char c : {'.', ',', '-', ' '}) Add(allowed_, static_cast<std::uint32_t>(c));

  if (!decoder.utf8()) encoder_ = decoder.Encoder();
  if (!exact_) probes_.clear();  // Hunspell changes a word before it looks it up
}

bool WordAlphabet::MayBeWord(std::string_view word) const {
  // Hunspell passes over leading spaces and trailing dots before it looks a word up (and
  // accepts what is left of "", "..." or "  ").
  std::size_t begin = 0, end = word.size();
  while (begin < end && word[begin] == ' ') ++begin;
  while (end > begin && word[end - 1] == '.') --end;

  const auto* p = reinterpret_cast<const std::uint8_t*>(word.data());
  const auto n = static_cast<int32_t>(word.size());
  bool letters = true, number = true;
  for (int32_t i = 0; i < n;) {
    const auto at = static_cast<std::size_t>(i);
    UChar32 c;
    U8_NEXT(p, i, n, c);
    if (c < 0 || !Has(allowed_, static_cast<std::uint32_t>(c))) return false;
    if (at >= begin && at < end) {
      letters = letters && Has(letters_, static_cast<std::uint32_t>(c));
      number = number && IsNumberChar(static_cast<std::uint32_t>(c));
    }
  }
  if (!exact_ || letters || number) return true;
  // Otherwise only a break point ("kitap-kalem") can split it into words and numbers.
  return std::any_of(breaks_.begin(), breaks_.end(),
                     [&](const std::string& b) { return word.find(b) != std::string_view::npos; });
}

bool WordAlphabet::ToDictionaryEncoding(std::string_view word, std::string& out) const {
  if (encoder_.empty()) {
    out.assign(word);
    return true;
  }
  out.clear();
  const auto* p = reinterpret_cast<const std::uint8_t*>(word.data());
  const auto n = static_cast<int32_t>(word.size());
  for (int32_t i = 0; i < n;) {
    UChar32 c;
    U8_NEXT(p, i, n, c);
    const auto it = c < 0 ? encoder_.end() : encoder_.find(static_cast<std::uint32_t>(c));
    if (it == encoder_.end()) return false;
    out += it->second;
  }
  return true;
}

}  // namespace typogen
