#include "typo/ascii_folding.h"

#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <stdexcept>

#include "typo/utf8.h"

namespace typo {

AsciiFolding::AsciiFolding(AsciiRules rules) {
  const char* id = rules == AsciiRules::German ? "de-ASCII" : "Latin-ASCII";
  UErrorCode status = U_ZERO_ERROR;
  transliterator_.reset(icu::Transliterator::createInstance(id, UTRANS_FORWARD, status));
  if (U_FAILURE(status) || !transliterator_)
    throw std::runtime_error(std::string("ICU has no transliterator ") + id);
}

AsciiFolding::~AsciiFolding() = default;

void AsciiFolding::Changes(std::string_view word, std::vector<AsciiChange>& changes) const {
  changes.clear();
  // Nothing to do in a word of ASCII alone, the common case.
  bool ascii = true;
  for (const char c : word) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (ascii) return;

  // The word in UTF-16 for ICU, and where each letter to try sits in both encodings.
  struct Letter {
    std::size_t offset, length, position;
    std::int32_t begin, end;  // UTF-16 indices
  };
  std::vector<Letter> letters;
  icu::UnicodeString text;
  std::size_t position = 0;
  for (std::size_t i = 0; i < word.size();) {
    const std::size_t len = CharLength(word, i);
    const char32_t c = CharAt(word, i, len);
    const std::int32_t begin = text.length();
    text.append(static_cast<UChar32>(c));
    ++position;
    if (c >= 0x80 && c != 0xFFFD && u_isalpha(static_cast<UChar32>(c)))
      letters.push_back({i, len, position, begin, text.length()});
    i += len;
  }
  for (const Letter& l : letters) {
    icu::UnicodeString changed(text);
    UTransPosition at{0, changed.length(), l.begin, l.end};
    transliterator_->finishTransliteration(changed, at);
    const std::int32_t end = l.end + (changed.length() - text.length());
    if (changed.compare(l.begin, end - l.begin, text, l.begin, l.end - l.begin) == 0) continue;
    std::string replacement;
    changed.tempSubStringBetween(l.begin, end).toUTF8String(replacement);
    changes.push_back({l.offset, l.length, l.position, std::move(replacement)});
  }
}

}  // namespace typo
