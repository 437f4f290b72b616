// Parsing a Hunspell dictionary's .aff and .dic files for the characters its words can hold:
// what lets --drop-words skip Hunspell for most variants.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "cli/dictionary_files.h"

namespace typogen {

// The characters a word that the dictionary accepts can hold, read from its files: the letters
// of its stems and affixes, closed under upper and lower case (Turkish dotted and dotless i
// included), the characters of its IGNORE, ICONV and BREAK rules, and what Hunspell accepts
// around words: numbers (digits with '.', ',' or '-'), leading spaces and trailing dots.
class WordAlphabet {
 public:
  // Reads both files, the .dic first; throws DictionaryError when one cannot be read, the .dic
  // does not start with a word count Hunspell takes or holds no word, or the encoding (SET) is
  // not one Hunspell reads as such.
  explicit WordAlphabet(const DictionaryFiles& files);

  // False only when Hunspell cannot accept `word` (UTF-8): it holds a character outside the
  // alphabet, or, short of a break point, is neither a number nor made of word letters alone.
  bool MayBeWord(std::string_view word) const;

  // `word` (UTF-8) in the dictionary's encoding, as Hunspell takes it; false when the encoding
  // lacks one of its characters (then it is no word of the dictionary).
  bool ToDictionaryEncoding(std::string_view word, std::string& out) const;

  // A few stems of the .dic, in its encoding, that Hunspell accepts once it has loaded the
  // words (when it accepts none, it loaded none); empty when the dictionary has none that are
  // sure to be accepted.
  const std::vector<std::string>& probes() const { return probes_; }

 private:
  bool Has(const std::vector<std::uint64_t>& set, std::uint32_t c) const {
    return c < kChars && (set[c >> 6] >> (c & 63) & 1) != 0;
  }
  static void Add(std::vector<std::uint64_t>& set, std::uint32_t c) {
    if (c < kChars) set[c >> 6] |= std::uint64_t{1} << (c & 63);
  }

  static constexpr std::uint32_t kChars = 0x110000;
  std::string encoding_ = "UTF-8";
  std::vector<std::uint64_t> letters_;  // characters of the dictionary's words, any case
  std::vector<std::uint64_t> allowed_;  // letters plus every character Hunspell may look past
  std::vector<std::string> breaks_;     // BREAK patterns, as written and without ^ and $
  bool exact_ = true;  // no IGNORE or ICONV: the word's characters reach the lookup unchanged
  std::unordered_map<std::uint32_t, char> encoder_;  // one-byte encodings only
  std::vector<std::string> probes_;
};

}  // namespace typogen
