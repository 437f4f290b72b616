// --drop-words' shortcut on any text: a line that the alphabet says cannot be a word is never
// one that Hunspell accepts, for the Turkish dictionary and for a small one with its own IGNORE,
// BREAK, affix and compound rules. Each line of the input is one candidate (as a variant is).
#include <hunspell/hunspell.hxx>

#include <stdlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "cli/drop_words.h"
#include "fuzz_utf8.h"

namespace {

struct Dictionary {
  typogen::WordAlphabet alphabet;
  Hunspell hunspell;
  explicit Dictionary(const typogen::DictionaryFiles& f)
      : alphabet(f), hunspell(f.aff.c_str(), f.dic.c_str()) {}
};

// A dictionary that exercises what tr_TR lacks, written once to a temporary folder.
typogen::DictionaryFiles SmallDictionary() {
  char dir[] = "/tmp/drop_words_fuzzer_XXXXXX";
  if (::mkdtemp(dir) == nullptr) std::abort();
  const std::string base = std::string(dir) + "/small";
  auto write = [](const std::string& path, std::string_view text) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) std::abort();
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  };
  write(base + ".aff",
        "SET UTF-8\nLANG de_DE\nCHECKSHARPS\nIGNORE \xC2\xAD\nBREAK 2\nBREAK /\nBREAK ^'\n"
        "COMPOUNDFLAG C\nPFX P Y 1\nPFX P 0 un .\nSFX S Y 2\nSFX S 0 s .\nSFX S e \xC3\xA9s e\n"
        "CHECKCOMPOUNDPATTERN 1\nCHECKCOMPOUNDPATTERN o b z\n");
  write(base + ".dic", "5\nfu\xC3\x9F/S\nhaus/CPS\nboot/CS\nfoo/C\nbar/C\n");
  return {base + ".aff", base + ".dic"};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Dictionary turkish({"/usr/share/hunspell/tr_TR.aff", "/usr/share/hunspell/tr_TR.dic"});
  static Dictionary small(SmallDictionary());
  std::string_view text(reinterpret_cast<const char*>(data), size);
  // Variants are well-formed UTF-8, as typogen's input is checked before anything runs.
  if (!fuzz::IsValid(text)) return 0;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    const std::string line(text.substr(0, end));
    text.remove_prefix(std::min(end + 1, text.size()));
    // Hunspell reads a word up to a NUL and takes its XML marker for a word, even as a part
    // split off at a break point: typogen never asks it about either.
    if (line.find('\0') != std::string::npos || line.find(SPELL_XML) != std::string::npos) continue;
    // Break points at the start of a word cost Hunspell time exponential in their number:
    // seconds for a hundred apostrophes with the small dictionary. Typos of words are shorter.
    if (line.size() > 48) continue;
    for (Dictionary* d : {&turkish, &small})
      if (!d->alphabet.MayBeWord(line)) FUZZ_CHECK(!d->hunspell.spell(line));
  }
  return 0;
}
