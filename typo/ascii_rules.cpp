// What ICU's transliterators say, kept apart from the table's code so that
// scripts/make_ascii_table.cpp, built from this file alone, can write the table.
#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <stdexcept>
#include <utility>

#include "typo/ascii_table.h"

namespace typo {

std::string SpellIn(const icu::Transliterator& rules, icu::UnicodeString text, std::int32_t begin,
                    std::int32_t end) {
  const std::int32_t length = text.length();
  // The whole text is the context, so rules can look at the neighbours, but only [begin, end) is
  // rewritten.
  UTransPosition at{0, length, begin, end};
  rules.finishTransliteration(text, at);
  std::string out;
  // The end moves by the change in length: ß at [1, 2) of "aßb" becomes ss, the text grows from 3
  // to 4 units, and [1, 3) is read.
  text.tempSubStringBetween(begin, end + (text.length() - length)).toUTF8String(out);
  return out;
}

std::unique_ptr<icu::Transliterator> MakeAsciiTransliterator(AsciiRules rules) {
  const char* id = rules == AsciiRules::German ? "de-ASCII" : "Latin-ASCII";
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::Transliterator> made(
      icu::Transliterator::createInstance(id, UTRANS_FORWARD, status));
  if (U_FAILURE(status) || !made)
    throw std::runtime_error(std::string("ICU has no transliterator ") + id);
  return made;
}

AskedSpelling AskTransliterator(const icu::Transliterator& rules, char32_t c) {
  const auto spell = [&](std::u16string_view before, std::u16string_view after) {
    icu::UnicodeString text(before.data(), static_cast<std::int32_t>(before.size()));
    const std::int32_t begin = text.length();
    text.append(static_cast<UChar32>(c));
    // Taken from the length, not as begin + 1, since a code point above U+FFFF takes two UTF-16
    // units.
    const std::int32_t end = text.length();
    text.append(after.data(), static_cast<std::int32_t>(after.size()));
    return SpellIn(rules, std::move(text), begin, end);
  };
  AskedSpelling asked;
  std::string alone = spell(u"", u"");
  for (const auto& [before, after] :
       {std::pair<std::u16string_view, std::u16string_view>{u"", u"A"},
        {u"", u" "},
        {u"a", u""},
        {u"A", u""},
        {u" ", u""}}) {
    // One differing neighbour settles it: the letter is InWord, and its spellings stay empty.
    if (spell(before, after) != alone) {
      asked.fold = AsciiFold::InWord;
      return asked;
    }
  }
  std::string lower = spell(u"", u"a");
  std::string original;
  icu::UnicodeString(static_cast<UChar32>(c)).toUTF8String(original);
  // Compared first, so that a letter changed only before a lower-case one is not lost as Same.
  // German Ä gives AE alone but Ae before a: ByNext.
  if (lower != alone) {
    asked.fold = AsciiFold::ByNext;
    asked.spelling = std::move(alone);
    asked.beforeLower = std::move(lower);
  } else if (alone != original) {
    asked.fold = AsciiFold::One;
    asked.spelling = std::move(alone);
  }
  return asked;
}

}  // namespace typo
