// Letters written without their marks, as on a phone or a foreign keyboard: ç as c, İ as I, and
// with the German rules ä as ae. The mapping is ICU's transliterator (Latin-ASCII, or de-ASCII),
// applied to one letter at a time in its word, so that rules that look at the next letter (Ä
// before a lower-case letter gives Ae, else AE) see the word.
#pragma once

#include <unicode/uversion.h>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

U_NAMESPACE_BEGIN
class Transliterator;
U_NAMESPACE_END

namespace typo {

enum class AsciiRules {
  Latin,  // Latin-ASCII: ç→c, ğ→g, ı→i, İ→I, ö→o, ş→s, ü→u, ä→a, ß→ss, ...
  German,  // de-ASCII: ä→ae, ö→oe, ü→ue (Ä→Ae or AE), ß→ss, the rest as Latin
};

// One letter of a word that its ASCII spelling changes.
struct AsciiChange {
  std::size_t offset;       // byte offset of the letter in the word
  std::size_t length;       // its UTF-8 length
  std::size_t position;     // its 1-based character position
  std::string replacement;  // what it is written as (UTF-8)
};

class AsciiFolding {
 public:
  // Throws std::runtime_error when ICU lacks the transliterator.
  explicit AsciiFolding(AsciiRules rules = AsciiRules::Latin);
  ~AsciiFolding();
  AsciiFolding(const AsciiFolding&) = delete;
  AsciiFolding& operator=(const AsciiFolding&) = delete;

  // The letters of `word` (outside ASCII) that the rules change, from left to right, into
  // `changes` (cleared first). Malformed UTF-8 is never a letter.
  void Changes(std::string_view word, std::vector<AsciiChange>& changes) const;

 private:
  std::unique_ptr<icu::Transliterator> transliterator_;
};

}  // namespace typo
