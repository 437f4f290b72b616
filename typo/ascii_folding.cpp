#include "typo/ascii_folding.h"

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <cstring>
#include <stdexcept>

#include "typo/utf8.h"

namespace typo {

namespace {

// What a code point is to the letters and to the rules.
enum Flag : std::uint8_t {
  kLetter = 1,     // a letter (general category L)
  kMark = 2,       // a combining mark (M): part of the letter before it
  kSmall = 4,      // a lower-case letter with a capital of its own (ç, ı, but not ß)
  kCapital = 8,    // an upper-case letter
  kLowercase = 16  // ICU's Lowercase property, which de-ASCII's rules look at after Ä
};

// How a letter is spelled, once asked.
enum Fold : std::uint8_t {
  kUnknown,
  kSame,    // as it is (ASCII, not a letter, or a letter the rules keep)
  kOne,     // `spelling` wherever it stands
  kByNext,  // `beforeLower` before a lower-case letter, else `spelling`
  kInWord,  // by what stands around it: asked in its word each time
};

// A context that rules may look at, on either side of a letter: up to this many bytes (a few
// characters), more than any of ICU's Latin rules reads.
constexpr std::size_t kContextBytes = 32;

// The character at `i` of `s` and its length: two-byte characters (Latin, Greek and Cyrillic
// letters, the combining marks) are decoded here, the rest as CharLength and CharAt step.
inline char32_t Decode(std::string_view s, std::size_t i, std::size_t& len) {
  const auto lead = static_cast<unsigned char>(s[i]);
  if (lead >= 0xC2 && lead <= 0xDF && i + 1 < s.size()) {
    const auto next = static_cast<unsigned char>(s[i + 1]);
    if ((next & 0xC0) == 0x80) {
      len = 2;
      return static_cast<char32_t>(((lead & 0x1F) << 6) | (next & 0x3F));
    }
  }
  len = CharLength(s, i);
  return CharAt(s, i, len);
}

bool IsContinuation(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Whether `s` holds a letter that has a capital: ASCII a-z, or anything outside ASCII (ICU says).
bool MayHaveSmall(std::string_view s) {
  for (const char c : s)
    if ((c >= 'a' && c <= 'z') || static_cast<unsigned char>(c) >= 0x80) return true;
  return false;
}

void ToCapitals(std::string& s) {
  bool ascii = true;
  for (const char c : s) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (ascii) {
    for (char& c : s)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return;
  }
  std::string upper;
  icu::UnicodeString::fromUTF8(s).toUpper(icu::Locale::getRoot()).toUTF8String(upper);
  s = std::move(upper);
}

// The spelling of the characters at [begin, end) of `text` (UTF-16 indices), the rest of `text`
// its context.
std::string Spell(const icu::Transliterator& rules, icu::UnicodeString text, std::int32_t begin,
                  std::int32_t end) {
  const std::int32_t length = text.length();
  UTransPosition at{0, length, begin, end};
  rules.finishTransliteration(text, at);
  std::string out;
  text.tempSubStringBetween(begin, end + (text.length() - length)).toUTF8String(out);
  return out;
}

}  // namespace

AsciiFolding::AsciiFolding(AsciiRules rules) {
  const char* id = rules == AsciiRules::German ? "de-ASCII" : "Latin-ASCII";
  UErrorCode status = U_ZERO_ERROR;
  transliterator_.reset(icu::Transliterator::createInstance(id, UTRANS_FORWARD, status));
  if (U_FAILURE(status) || !transliterator_)
    throw std::runtime_error(std::string("ICU has no transliterator ") + id);
  // The pages of the Latin, Greek and Cyrillic letters and of the combining marks, ready.
  for (char32_t c = 0; c < 0x800; c += 0x100) MakePage(c);
}

AsciiFolding::~AsciiFolding() {
  for (auto& page : pages_) delete page.load(std::memory_order_relaxed);
}

// A page is filled in once, under the lock, and published whole.
AsciiFolding::CodePoint& AsciiFolding::MakePage(char32_t c) const {
  std::atomic<Page*>& slot = pages_[(c >> 8) % kPages];
  Page* page = nullptr;
  {
    const std::lock_guard lock(mutex_);
    page = slot.load(std::memory_order_relaxed);
    if (!page) {
      auto made = std::make_unique<Page>();
      const char32_t first = c & ~char32_t{0xFF};
      for (char32_t i = 0; i < 256; ++i) {
        const auto cp = static_cast<UChar32>(first + i);
        CodePoint& info = made->at[i];
        if (u_isalpha(cp)) {
          info.flags |= kLetter;
          if (u_toupper(cp) != cp) info.flags |= kSmall;
          if (u_isupper(cp)) info.flags |= kCapital;
        }
        if (U_GET_GC_MASK(cp) & U_GC_M_MASK) info.flags |= kMark;
        if (u_hasBinaryProperty(cp, UCHAR_LOWERCASE)) info.flags |= kLowercase;
        // ASCII stays; U+FFFD also stands for malformed bytes, which are no letter.
        if (cp < 0x80 || cp == 0xFFFD || !(info.flags & kLetter)) info.fold = kSame;
      }
      page = made.release();
      slot.store(page, std::memory_order_release);
    }
  }
  return page->at[c & 0xFF];
}

const AsciiFolding::CodePoint& AsciiFolding::Folded(char32_t c) const {
  CodePoint& info = Info(c);
  if (info.fold.load(std::memory_order_acquire) == kUnknown) {
    const std::lock_guard lock(mutex_);
    if (info.fold.load(std::memory_order_relaxed) == kUnknown) Fold(c, info);
  }
  return info;
}

// Asks the rules for `c` alone and beside other letters: a letter spelled the same in all of
// them is spelled so everywhere; one that changes only before a lower-case letter is kept with
// both spellings.
void AsciiFolding::Fold(char32_t c, CodePoint& info) const {
  const auto spell = [&](std::u16string_view before, std::u16string_view after) {
    icu::UnicodeString text(before.data(), static_cast<std::int32_t>(before.size()));
    const std::int32_t begin = text.length();
    text.append(static_cast<UChar32>(c));
    const std::int32_t end = text.length();
    text.append(after.data(), static_cast<std::int32_t>(after.size()));
    return Spell(*transliterator_, std::move(text), begin, end);
  };
  const std::string alone = spell(u"", u"");
  for (const auto& [before, after] :
       {std::pair<std::u16string_view, std::u16string_view>{u"", u"A"},
        {u"", u" "},
        {u"a", u""},
        {u"A", u""},
        {u" ", u""}}) {
    if (spell(before, after) != alone) {
      info.fold.store(kInWord, std::memory_order_release);
      return;
    }
  }
  const std::string lower = spell(u"", u"a");
  std::string original;
  icu::UnicodeString(static_cast<UChar32>(c)).toUTF8String(original);
  info.spelling = alone;
  if (lower != alone) {
    info.beforeLower = lower;
    info.fold.store(kByNext, std::memory_order_release);
  } else {
    info.fold.store(alone == original ? kSame : kOne, std::memory_order_release);
  }
}

// A letter with marks is the letter its marks make: it is composed first (c + U+0327 is ç), and
// asked on its own, with a lower-case letter after it when one follows, so that its spelling is
// the same wherever it stands and can be kept.
std::string AsciiFolding::Marked(std::string_view letter, bool lowerFollows) const {
  std::string key(letter);
  key.push_back(lowerFollows ? '1' : '0');
  {
    const std::lock_guard lock(mutex_);
    if (const auto it = marked_.find(key); it != marked_.end()) return it->second;
  }
  icu::UnicodeString text = Composed(letter);
  const icu::UnicodeString composed = text;
  const std::int32_t end = text.length();
  if (lowerFollows) text.append(u'a');
  std::string out = Spell(*transliterator_, text, 0, end);
  // A letter the rules keep stays as it was written.
  if (icu::UnicodeString::fromUTF8(out) == composed) out = letter;
  // Text may hold letters with any marks; enough of them are kept for any real language.
  const std::lock_guard lock(mutex_);
  if (marked_.size() < 65536) marked_.emplace(std::move(key), out);
  return out;
}

// Whether a letter with marks is a capital, or has one: as its composed form (w + U+030A is ẘ,
// which has none).
std::uint8_t AsciiFolding::MarkedFlags(std::string_view letter) const {
  return Info(static_cast<char32_t>(Composed(letter).char32At(0))).flags;
}

// The spelling of the letter at [begin, end) of `word`, asked in the characters around it.
std::string AsciiFolding::InWord(std::string_view word, std::size_t begin, std::size_t end) const {
  std::size_t from = begin > kContextBytes ? begin - kContextBytes : 0;
  while (from < begin && IsContinuation(word[from])) ++from;
  std::size_t to = std::min(word.size(), end + kContextBytes);
  while (to < word.size() && IsContinuation(word[to])) ++to;
  icu::UnicodeString text = icu::UnicodeString::fromUTF8(word.substr(from, begin - from));
  const std::int32_t letterBegin = text.length();
  text.append(icu::UnicodeString::fromUTF8(word.substr(begin, end - begin)));
  const std::int32_t letterEnd = text.length();
  text.append(icu::UnicodeString::fromUTF8(word.substr(end, to - end)));
  return Spell(*transliterator_, std::move(text), letterBegin, letterEnd);
}

icu::UnicodeString AsciiFolding::Composed(std::string_view letter) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
  icu::UnicodeString text = icu::UnicodeString::fromUTF8(letter);
  if (U_FAILURE(status)) return text;
  icu::UnicodeString composed = nfc->normalize(text, status);
  return U_SUCCESS(status) ? composed : text;
}

void AsciiFolding::Changes(std::string_view word, AsciiChanges& out) const {
  std::vector<AsciiChange>& changes = out.list;
  changes.clear();
  if (!out.spelled.empty()) out.spelled.clear();
  // ASCII is passed over eight bytes at a time: most words hold none or a letter or two else.
  const std::size_t n = word.size();
  std::size_t i = 0;
  for (std::uint64_t eight; i + 8 <= n; i += 8) {
    std::memcpy(&eight, word.data() + i, 8);
    if (eight & 0x8080808080808080u) break;
  }
  while (i < n && static_cast<unsigned char>(word[i]) < 0x80) ++i;
  if (i == n) return;
  // The character before may be a letter that the marks from here on belong to.
  if (i > 0) --i;

  // The flags of the character at `i`, its length in `len`.
  const auto flagsAt = [&](std::size_t i, std::size_t& len) {
    return Info(Decode(word, i, len)).flags;
  };
  // The end of the marks after [i, end).
  const auto marksEnd = [&](std::size_t end) {
    while (end < n && static_cast<unsigned char>(word[end]) >= 0x80) {
      std::size_t l = 0;
      if (!(flagsAt(end, l) & kMark)) break;
      end += l;
    }
    return end;
  };
  // A spelling made for this word alone.
  const auto keep = [&](std::string s) -> std::string_view {
    return out.spelled.emplace_back(std::move(s));
  };
  bool capitals = false;     // whether some change may need the capitals of its word
  std::size_t position = i;  // the characters before are ASCII, one each
  while (i < n) {
    // ASCII stays, unless marks follow it.
    if (static_cast<unsigned char>(word[i]) < 0x80 &&
        (i + 1 == n || static_cast<unsigned char>(word[i + 1]) < 0x80)) {
      ++position;
      ++i;
      continue;
    }
    std::size_t len = 0;
    const char32_t c = Decode(word, i, len);
    const std::size_t at = ++position;
    const CodePoint& info = Info(c);
    if (!(info.flags & kLetter)) {
      i += len;
      continue;
    }
    const std::size_t end = marksEnd(i + len);
    const bool marked = end != i + len;
    if (marked) position += CharCount(word.substr(i + len, end - i - len));
    const auto lowerFollows = [&] {
      std::size_t l = 0;
      return end < n && (flagsAt(end, l) & kLowercase);
    };
    const std::string_view letter = word.substr(i, end - i);
    std::string_view spelled = letter;
    if (marked) {
      std::string s = Marked(letter, lowerFollows());
      if (s != letter) spelled = keep(std::move(s));
    } else if (std::uint8_t fold = info.fold.load(std::memory_order_acquire); fold != kSame) {
      if (fold == kUnknown) fold = Folded(c).fold.load(std::memory_order_acquire);
      switch (fold) {
        case kOne:
          spelled = info.spelling;
          break;
        case kByNext:
          spelled = lowerFollows() ? info.beforeLower : info.spelling;
          break;
        case kInWord:
          spelled = keep(InWord(word, i, end));
          break;
        default:
          break;
      }
    }
    if (spelled != letter) {
      const std::uint8_t flags = marked ? MarkedFlags(letter) : info.flags;
      capitals = capitals || (!(flags & kSmall) && MayHaveSmall(spelled));
      changes.push_back({i, end - i, at, spelled});
    }
    i = end;
  }
  if (!capitals) return;

  // The words (runs of letters), each of capitals or not; the changes in words of capitals are
  // written in capitals.
  auto change = changes.begin();
  bool small = false, capital = false;
  std::size_t start = 0;
  for (std::size_t i = 0; change != changes.end();) {
    std::size_t end = i;
    std::uint8_t flags = 0;
    if (i < n) {
      std::size_t len = 0;
      flags = flagsAt(i, len);
      end = i + len;
      if (flags & kLetter) {
        end = marksEnd(end);
        if (end != i + len) flags = MarkedFlags(word.substr(i, end - i));
      }
    }
    if (flags & kLetter) {
      small = small || (flags & kSmall);
      capital = capital || (flags & kCapital);
    } else {
      for (; change != changes.end() && change->offset < i; ++change) {
        if (change->offset >= start && capital && !small) {
          std::string upper(change->replacement);
          ToCapitals(upper);
          if (upper != change->replacement) change->replacement = keep(std::move(upper));
        }
      }
      small = capital = false;
      if (i == n) break;
      start = end;
    }
    i = end;
  }
}

}  // namespace typo
