// How a record of each record format is written: CSV (RFC 4180, or the dialect Excel opens
// where ';' separates lists) and JSON Lines, with their escaping. What a record holds of its word
// and kind is made once per word (BeginWord); Format puts a record at p (at most Bound(v) bytes)
// and returns its end. Inline: they run for every variant.
#pragma once

#include <charconv>
#include <cstring>
#include <string>
#include <string_view>

#include "cli/kinds.h"
#include "typo/annotated_variants.h"
#include "typo/variant_writer.h"

namespace typogen {

inline bool CsvNeedsQuotes(std::string_view s, char separator) {
  for (const char c : s)
    if (c == separator || c == '"' || c == '\r' || c == '\n') return true;
  return false;
}

// Whether a spreadsheet would take a field starting so for a formula (OWASP's list for CSV
// injection): =, +, -, @, tab and CR.
inline bool StartsFormula(std::string_view s) {
  if (s.empty()) return false;
  switch (s.front()) {
    case '=':
    case '+':
    case '-':
    case '@':
    case '\t':
    case '\r':
      return true;
    default:
      return false;
  }
}

inline bool JsonNeedsEscapes(std::string_view s) {
  for (const char c : s)
    if (c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20) return true;
  return false;
}

inline char* PutBytes(char* p, std::string_view s) {
  std::memcpy(p, s.data(), s.size());
  return p + s.size();
}

// A quoted CSV field: at most 2 * size + 3 bytes. With `textMark`, a single quote first inside the
// quotes, which keeps a field that starts like a formula text in a spreadsheet, as OWASP advises.
inline char* PutQuotedCsv(char* p, std::string_view s, bool textMark = false) {
  *p++ = '"';
  if (textMark) *p++ = '\'';
  for (const char c : s) {
    if (c == '"') *p++ = '"';
    *p++ = c;
  }
  *p++ = '"';
  return p;
}

// Whether the Excel dialect (';' between fields) marks a field that starts like a formula.
constexpr bool MarksFormulas(char separator) {
  return separator == ';';
}

// A text field: the empty text quoted, so that it is not taken for a missing value; in the Excel
// dialect, one that starts like a formula with its text mark.
inline char* PutCsvField(char* p, std::string_view s, char separator) {
  if (MarksFormulas(separator) && StartsFormula(s)) return PutQuotedCsv(p, s, true);
  return s.empty() || CsvNeedsQuotes(s, separator) ? PutQuotedCsv(p, s) : PutBytes(p, s);
}

// The inside of a JSON string: at most 6 * size bytes. UTF-8 passes as it is.
inline char* PutJsonChars(char* p, std::string_view s) {
  static constexpr char kHex[] = "0123456789abcdef";
  for (const char c : s) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      *p++ = '\\';
      *p++ = c;
    } else if (u >= 0x20) {
      *p++ = c;
    } else {
      *p++ = '\\';
      switch (c) {
        case '\b':
          *p++ = 'b';
          break;
        case '\f':
          *p++ = 'f';
          break;
        case '\n':
          *p++ = 'n';
          break;
        case '\r':
          *p++ = 'r';
          break;
        case '\t':
          *p++ = 't';
          break;
        default:
          p = PutBytes(p, "u00");
          *p++ = kHex[u >> 4];
          *p++ = kHex[u & 0xF];
      }
    }
  }
  return p;
}

// CSV: quoted when it holds the separator, a double quote, CR or LF, with its quotes doubled;
// the empty text as "", since an empty field without quotes means no value at all (the key of
// a kind that strikes none), as PostgreSQL's COPY reads it. With ';' (the Excel dialect), a
// field that starts like a formula is quoted after a single quote.
inline void AppendCsvField(std::string& out, std::string_view field, char separator = ',') {
  const std::size_t old = out.size();
  out.resize(old + 2 * field.size() + 3);
  out.resize(
      static_cast<std::size_t>(PutCsvField(out.data() + old, field, separator) - out.data()));
}

// JSON: a string in double quotes; quote, backslash and control characters escaped.
inline void AppendJsonString(std::string& out, std::string_view s) {
  const std::size_t old = out.size();
  out.resize(old + 6 * s.size() + 2);
  char* p = out.data() + old;
  *p++ = '"';
  p = PutJsonChars(p, s);
  *p++ = '"';
  out.resize(static_cast<std::size_t>(p - out.data()));
}

inline char* PutNumber(char* p, std::size_t n) {
  return std::to_chars(p, p + 20, n).ptr;
}

// A ranked record's score as every format writes it: fixed, six decimals (0.000123, 0.883712,
// 1.000000), from its millionths (AnnotatedVariant::score). kScoreBytes bytes.
inline constexpr std::size_t kScoreBytes = 8;
inline char* PutScore(char* p, std::uint32_t millionths) {
  const bool one = millionths >= 1000000;
  std::uint32_t rest = one ? 0 : millionths;
  p[0] = one ? '1' : '0';
  p[1] = '.';
  for (int i = 7; i >= 2; --i) {
    p[i] = static_cast<char>('0' + rest % 10);
    rest /= 10;
  }
  return p + kScoreBytes;
}

// Whether every character of a variant of `kind` is the word's or the key's. ascii writes
// characters of its own (ʺ as ", ß as ss), which the word did not hold, and dotless ı and I for
// i and İ (dotless-part too); so do the two-step kinds. other-key and other-extra write a letter,
// their key.
constexpr bool TakesOnlyWordAndKey(typo::KindStep kind) {
  return kind.then == typo::TypoStep::None &&
         (typo::IsTypingKind(kind.kind) || kind.kind == typo::TypoKind::OtherKey ||
          kind.kind == typo::TypoKind::OtherExtra);
}

// Whether no piece of `v` holds a character that `needs` escaping.
template <class Needs>
inline bool PiecesPlain(const typo::AnnotatedVariant& v, Needs needs) {
  for (const std::string_view piece : v.pieces)
    if (needs(piece)) return false;
  return true;
}

// The first byte of the variant, or none.
inline std::string_view FirstByte(const typo::AnnotatedVariant& v) {
  for (const std::string_view piece : v.pieces)
    if (!piece.empty()) return piece.substr(0, 1);
  return {};
}

// A record format: what a record holds of its word and kind is made once per word (BeginWord);
// Format puts a record at p (at most Bound(v) bytes) and returns its end. Scored, each record
// ends with its score (ranked records), and the header names it.
class RecordFormat {
 protected:
  explicit RecordFormat(bool scored) : scored_(scored) {}
  bool scored_;
  // The word needs no escaping, so neither do the pieces its variants take from it; the pieces
  // a generator makes itself are looked at apart (the key, and ascii's letters).
  bool wordPlain_ = true;
  bool onlyWordAndKey_ = true;  // TakesOnlyWordAndKey of the word's kind
  std::string middle_;          // what comes between the variant and the position
  std::string variant_;         // scratch
};

// RFC 4180 with `Separator` ','; with ';', the dialect that Excel opens where the list
// separator is ';' (Turkish, German...), which needs the byte order mark to read UTF-8.
template <char Separator>
class CsvFormat : public RecordFormat {
 public:
  static constexpr std::string_view kHeader =
      Separator == ',' ? "variant,word,kind,position,key\r\n"
                       : "\xEF\xBB\xBFvariant;word;kind;position;key\r\n";
  static constexpr std::string_view kScoredHeader =
      Separator == ',' ? "variant,word,kind,position,key,score\r\n"
                       : "\xEF\xBB\xBFvariant;word;kind;position;key;score\r\n";
  explicit CsvFormat(bool scored = false) : RecordFormat(scored) {}
  static constexpr std::size_t kFieldBytes = 24;  // about, in a record besides variant and word
  // Written in place rather than appended piece by piece: sorted records begin a word each.
  void BeginWord(std::string_view word, typo::KindStep kind) {
    wordPlain_ = !CsvNeedsQuotes(word, Separator);
    onlyWordAndKey_ = TakesOnlyWordAndKey(kind);
    const std::string_view name = KindName(kind);
    middle_.resize(2 * word.size() + name.size() + 8);
    char* p = middle_.data();
    *p++ = Separator;
    p = PutCsvField(p, word, Separator);
    *p++ = Separator;
    p = PutBytes(p, name);
    *p++ = Separator;
    middle_.resize(static_cast<std::size_t>(p - middle_.data()));
  }
  std::size_t Bound(const typo::AnnotatedVariant& v) const {
    return 2 * v.VariantSize() + middle_.size() + 2 * v.key.size() + 32 + kScoreBytes;
  }
  char* Format(char* p, const typo::AnnotatedVariant& v) {
    const auto needsQuotes = [](std::string_view s) { return CsvNeedsQuotes(s, Separator); };
    // No key is an empty field; a key is never empty text.
    const bool keyMarked = MarksFormulas(Separator) && StartsFormula(v.key);
    const bool keyPlain = !needsQuotes(v.key) && !keyMarked;
    bool plain = wordPlain_ && keyPlain && v.VariantSize() != 0;
    if (plain && !onlyWordAndKey_) plain = PiecesPlain(v, needsQuotes);
    if (plain && MarksFormulas(Separator)) plain = !StartsFormula(FirstByte(v));
    if (plain) {
      for (const std::string_view piece : v.pieces) p = typo::PutPiece(p, piece);
    } else {
      variant_.clear();
      v.AppendVariant(variant_);
      p = PutCsvField(p, variant_, Separator);
    }
    p = typo::PutPiece(p, middle_);
    // Position 0 is no one character (ascii's variant with every letter changed): empty.
    if (v.position != 0) p = PutNumber(p, v.position);
    *p++ = Separator;
    p = keyPlain ? typo::PutPiece(p, v.key) : PutQuotedCsv(p, v.key, keyMarked);
    if (scored_) {
      *p++ = Separator;
      p = PutScore(p, v.score);
    }
    *p++ = '\r';
    *p++ = '\n';
    return p;
  }
};

class JsonlFormat : public RecordFormat {
 public:
  static constexpr std::string_view kHeader = "";
  static constexpr std::string_view kScoredHeader = "";
  static constexpr std::size_t kFieldBytes = 80;
  explicit JsonlFormat(bool scored = false) : RecordFormat(scored) {}
  void BeginWord(std::string_view word, typo::KindStep kind) {
    wordPlain_ = !JsonNeedsEscapes(word);
    onlyWordAndKey_ = TakesOnlyWordAndKey(kind);
    const std::string_view name = KindName(kind);
    middle_.resize(6 * word.size() + name.size() + 32);
    char* p = PutBytes(middle_.data(), "\",\"word\":\"");
    p = wordPlain_ ? PutBytes(p, word) : PutJsonChars(p, word);
    p = PutBytes(p, "\",\"kind\":\"");
    p = PutBytes(p, name);
    p = PutBytes(p, "\",\"position\":");
    middle_.resize(static_cast<std::size_t>(p - middle_.data()));
  }
  std::size_t Bound(const typo::AnnotatedVariant& v) const {
    return 6 * v.VariantSize() + middle_.size() + 6 * v.key.size() + 64 + kScoreBytes;
  }
  char* Format(char* p, const typo::AnnotatedVariant& v) {
    const bool keyPlain = !JsonNeedsEscapes(v.key);
    p = typo::PutPiece(p, "{\"variant\":\"");
    if (wordPlain_ && keyPlain && (onlyWordAndKey_ || PiecesPlain(v, [](std::string_view s) {
                                     return JsonNeedsEscapes(s);
                                   }))) {
      for (const std::string_view piece : v.pieces) p = typo::PutPiece(p, piece);
    } else {
      for (const std::string_view piece : v.pieces) p = PutJsonChars(p, piece);
    }
    p = typo::PutPiece(p, middle_);
    p = v.position != 0 ? PutNumber(p, v.position) : typo::PutPiece(p, "null");
    if (v.key.empty()) {
      p = typo::PutPiece(p, ",\"key\":null");
    } else {
      p = typo::PutPiece(p, ",\"key\":\"");
      p = PutJsonChars(p, v.key);
      *p++ = '"';
    }
    if (scored_) {
      p = typo::PutPiece(p, ",\"score\":");
      p = PutScore(p, v.score);
    }
    *p++ = '}';
    *p++ = '\n';
    return p;
  }
};

}  // namespace typogen
