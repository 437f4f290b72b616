#include "typo/error_model.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string>

#include "typo/utf8.h"

namespace typo {

namespace detail {
// typo/error_model.tsv, made into a string by CMake (error_model_table.cpp.in).
extern const char kErrorModelTable[];
extern const std::size_t kErrorModelTableSize;
}  // namespace detail

namespace {

// The model's letters: Turkish lower case, one code point for one.
char32_t Lower(char32_t c) {
  if (c == U'I') return U'ı';
  if (c == U'İ') return U'i';
  if (c < 0x80) return c >= U'A' && c <= U'Z' ? c + 32 : c;
  return static_cast<char32_t>(u_tolower(static_cast<UChar32>(c)));
}

// The rows of the Turkish Q board (variants.py's ROWS), for whether a key is in its letter's row.
int RowOf(char32_t c) {
  static constexpr std::u32string_view kRows[] = {U"1234567890*-", U"qwertyuıopğü", U"asdfghjklşi,",
                                                  U"<zxcvbnmöç."};
  for (int r = 0; r < 4; ++r)
    if (kRows[r].find(c) != std::u32string_view::npos) return r;
  return -1;
}

// Kinds by index: none, the typing kinds, then the slips off the neighbours, as the table names
// them.
constexpr std::string_view kKindNames[] = {"-",       "missing",   "swapped",   "wrong-key",
                                           "doubled", "extra-key", "other-key", "other-extra"};
constexpr int kWrongKey = 3, kExtraKey = 5, kOtherKey = 6, kOtherExtra = 7;

int KindIndex(TypoKind kind) {
  switch (kind) {
    case TypoKind::MissingLetter:
      return 1;
    case TypoKind::SwappedLetter:
      return 2;
    case TypoKind::WrongKey:
      return 3;
    case TypoKind::DoubledLetter:
      return 4;
    case TypoKind::ExtraKey:
      return 5;
    case TypoKind::OtherKey:
      return 6;
    case TypoKind::OtherExtra:
      return 7;
    case TypoKind::Ascii:
    case TypoKind::Dotless:
    case TypoKind::AsciiPart:
    case TypoKind::DotlessPart:
      break;
  }
  return 0;
}

int LengthClass(std::size_t n) {
  return n <= 4 ? 0 : n <= 6 ? 1 : n <= 8 ? 2 : n <= 11 ? 3 : 4;
}

template <std::size_t N>
int IndexOf(const std::string_view (&names)[N], std::string_view name) {
  for (std::size_t i = 0; i < N; ++i)
    if (names[i] == name) return static_cast<int>(i);
  return -1;
}

constexpr std::string_view kPlaces[] = {"first", "middle", "last"};
constexpr std::string_view kRowNames[] = {"same", "other", "sign"};
constexpr std::string_view kSides[] = {"after", "before"};
constexpr std::string_view kStepNames[] = {"", "ascii", "dotless", "dotless+ascii"};
constexpr std::string_view kParts[] = {"all", "part"};
constexpr std::string_view kMarkNames[] = {"1", "2", "3", "4+"};
constexpr std::string_view kClassNames[] = {"1-4", "5-6", "7-8", "9-11", "12+"};
// The length group's second value: "slip" for a variant without a step, else the step.
constexpr std::string_view kLengthSteps[] = {"slip", "ascii", "dotless", "dotless+ascii"};

struct Row {
  std::size_t line;
  std::string_view group;
  std::string_view values[3];
  double weight;
};

[[noreturn]] void Fail(std::size_t line, const std::string& what) {
  throw std::runtime_error("error model table, line " + std::to_string(line) + ": " + what);
}

// The one code point of a letter or key value.
char32_t OneCodePoint(const Row& r, std::string_view s) {
  if (s.empty() || CharLength(s, 0) != s.size())
    Fail(r.line, "not one character: " + std::string(s));
  const char32_t c = CharAt(s, 0, s.size());
  if (c == 0xFFFD && s != "\xEF\xBF\xBD") Fail(r.line, "malformed UTF-8");
  return c;
}

}  // namespace

const ErrorModel& ErrorModel::Builtin() {
  static const ErrorModel model(
      std::string_view(detail::kErrorModelTable, detail::kErrorModelTableSize));
  return model;
}

std::uint16_t ErrorModel::Intern(char32_t c) {
  const auto [it, added] = symbols_.try_emplace(c, static_cast<std::uint16_t>(symbolCount_));
  if (added) ++symbolCount_;
  return it->second;
}

ErrorModel::ErrorModel(std::string_view table) {
  std::vector<Row> rows;
  bool hasBias = false;
  std::size_t line = 0;
  while (!table.empty()) {
    const std::size_t eol = table.find('\n');
    std::string_view text = table.substr(0, eol);
    table = eol == std::string_view::npos ? std::string_view{} : table.substr(eol + 1);
    ++line;
    if (text.empty() || text[0] == '#') continue;
    std::string_view fields[5];
    std::size_t n = 0;
    for (;;) {
      const std::size_t tab = text.find('\t');
      if (n == 5) Fail(line, "more than five fields");
      fields[n++] = text.substr(0, tab);
      if (tab == std::string_view::npos) break;
      text = text.substr(tab + 1);
    }
    if (n != 5) Fail(line, "fewer than five fields");
    Row r{line, fields[0], {fields[1], fields[2], fields[3]}, 0};
    const char* end = fields[4].data() + fields[4].size();
    const auto [ptr, ec] = std::from_chars(fields[4].data(), end, r.weight);
    if (ec != std::errc() || ptr != end || !std::isfinite(r.weight))
      Fail(line, "not a weight: " + std::string(fields[4]));
    if (r.group == "bias") {
      bias_ = r.weight;
      hasBias = true;
    } else {
      rows.push_back(r);
    }
  }
  if (!hasBias) Fail(line, "no bias");

  // Letters and keys get their ids first, so that the tables indexed by them have their size.
  for (const Row& r : rows) {
    if (r.group == "letter" || r.group == "letter.key") Intern(OneCodePoint(r, r.values[0]));
    if (r.group == "kind.letter" || r.group == "letter.key" || r.group == "kind.key")
      Intern(OneCodePoint(r, r.values[1]));
  }
  letter_.assign(symbolCount_, 0.0);
  kindLetter_.assign(symbolCount_, {});
  letterKey_.assign(symbolCount_ * symbolCount_, 0.0);
  otherExtraKey_.assign(symbolCount_, 0.0);

  for (const Row& r : rows) {
    const auto value = [&r](const auto& names, int i) {
      const int at = IndexOf(names, r.values[i]);
      if (at < 0)
        Fail(r.line, "unknown value " + std::string(r.values[i]) + " in " + std::string(r.group));
      return at;
    };
    // Values past the group's own are empty.
    const auto arity = [&r](int n) {
      for (int i = n; i < 3; ++i)
        if (!r.values[i].empty()) Fail(r.line, "too many values for " + std::string(r.group));
    };
    const double w = r.weight;
    if (r.group == "kind") {
      arity(1);
      kind_[value(kKindNames, 0)] = w;
    } else if (r.group == "kind.place") {
      arity(2);
      kindPlace_[value(kKindNames, 0)][value(kPlaces, 1)] = w;
    } else if (r.group == "letter") {
      arity(1);
      letter_[Symbol(OneCodePoint(r, r.values[0]))] = w;
    } else if (r.group == "kind.letter") {
      arity(2);
      kindLetter_[Symbol(OneCodePoint(r, r.values[1]))][value(kKindNames, 0)] = w;
    } else if (r.group == "kind.row") {
      arity(2);
      kindRow_[value(kKindNames, 0)][value(kRowNames, 1)] = w;
    } else if (r.group == "letter.key") {
      arity(2);
      LetterKey(Symbol(OneCodePoint(r, r.values[0])), Symbol(OneCodePoint(r, r.values[1]))) = w;
    } else if (r.group == "kind.key") {
      // The letter put in counts for other-extra alone, as scripts/model has it.
      arity(2);
      if (value(kKindNames, 0) != kOtherExtra)
        Fail(r.line, "kind.key is other-extra's, not " + std::string(r.values[0]) + "'s");
      otherExtraKey_[Symbol(OneCodePoint(r, r.values[1]))] = w;
    } else if (r.group == "side") {
      arity(1);
      side_[value(kSides, 0)] = w;
    } else if (r.group == "step") {
      const int step = value(kStepNames, 0);
      if (step == static_cast<int>(ModelStep::Dotless)) {
        // Every i, or in part; no marks either way.
        if (r.values[1].empty()) {
          arity(1);
          step_[step][0][0] = w;
        } else {
          arity(2);
          if (value(kParts, 1) != 1) Fail(r.line, "unknown value all in step");
          step_[step][1][0] = w;
        }
      } else {
        step_[step][value(kParts, 1)][value(kMarkNames, 2)] = w;
      }
    } else if (r.group == "step.kind") {
      arity(2);
      stepKind_[value(kStepNames, 0)][value(kKindNames, 1)] = w;
    } else if (r.group == "length") {
      arity(2);
      length_[value(kClassNames, 0)][value(kLengthSteps, 1)] = w;
    } else {
      Fail(r.line, "unknown group " + std::string(r.group));
    }
  }
  noSlip_ = bias_ + kind_[0];
  cached_.reserve(kCached);
  for (char32_t c = 0; c < kCached; ++c) cached_.push_back(Uncached(c));
}

ErrorModel::CharInfo ErrorModel::Uncached(char32_t c) const {
  const char32_t lower = Lower(c);
  return {lower, Symbol(lower), static_cast<std::int8_t>(RowOf(lower)),
          u_isalpha(static_cast<UChar32>(lower)) != 0};
}

void ErrorModel::Prepare(std::string_view word, Word& out) const {
  // A rank stage prepares a word again for each of its kinds: the second time costs a compare.
  if (out.model_ == this && out.text_ == word) return;
  out.model_ = this;
  out.text_.assign(word);
  word = out.text_;
  out.chars_.clear();
  out.offsets_.clear();
  for (std::size_t i = 0; i < word.size();) {
    const std::size_t len = CharLength(word, i);
    out.chars_.push_back(Info(CharAt(word, i, len)));
    out.offsets_.push_back(i);
    i += len;
  }
  out.offsets_.push_back(word.size());
  const std::size_t n = out.chars_.size();
  out.lengthClass_ = static_cast<std::uint8_t>(LengthClass(n));
  // What a slip at each letter adds whatever its key and step: bias, kind, place, letter.
  out.base_.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint16_t letter = out.chars_[i].symbol;
    for (int kind = 1; kind < kKinds; ++kind) {
      const std::size_t end = kind == 2 ? i + 2 : i + 1;
      const int place = i == 0 ? 0 : end == n ? 2 : 1;
      out.base_[i][kind] = bias_ + kind_[kind] + kindPlace_[kind][place] + letter_[letter] +
                           kindLetter_[letter][kind];
    }
  }
}

// Whether the variant holds the key right after the letter: its code points from `position` on
// start with the key's (lower-cased both).
bool ErrorModel::KeyAfter(std::size_t position, std::string_view key,
                          std::string_view variant) const {
  std::size_t i = 0;
  for (std::size_t p = 0; p < position && i < variant.size(); ++p) i += CharLength(variant, i);
  for (std::size_t k = 0; k < key.size();) {
    if (i >= variant.size()) return false;
    const std::size_t kl = CharLength(key, k), vl = CharLength(variant, i);
    if (Info(CharAt(key, k, kl)).lower != Info(CharAt(variant, i, vl)).lower) return false;
    k += kl;
    i += vl;
  }
  return true;
}

ErrorModel::KeyFacts ErrorModel::KeyOf(std::string_view key) const {
  KeyFacts f{{}, 0, true};
  for (std::size_t i = 0; i < key.size(); ++f.count) {
    const std::size_t len = CharLength(key, i);
    f.info = Info(CharAt(key, i, len));
    f.alpha = f.alpha && f.info.alpha;
    i += len;
  }
  return f;
}

void ErrorModel::CheckPosition(const Word& w, int kind, std::size_t position) {
  const std::size_t n = w.chars_.size();
  if (position < 1 || position > n || (kind == 2 && position == n))
    throw std::invalid_argument("error model: position " + std::to_string(position) +
                                " is not in a word of " + std::to_string(n) + " characters");
}

double ErrorModel::Sum(const Word& w, int kind, std::size_t position, const KeyFacts& key,
                       bool after, StepOrigin step) const {
  double x = noSlip_;
  if (kind != 0) {
    x = w.base_[position - 1][kind];
    if (key.count) {
      // A key of one code point is the rule; one of several is a sign unless all are letters,
      // and then in no row and no row of the table.
      const CharInfo& letter = w.chars_[position - 1];
      const bool sameRow = key.count == 1 && key.info.row >= 0 && key.info.row == letter.row;
      x += kindRow_[kind][!key.alpha ? 2 : sameRow ? 0 : 1];
      const std::uint16_t keySymbol = key.count == 1 ? key.info.symbol : 0;
      if (kind == kWrongKey || kind == kOtherKey)
        x += letterKey_[std::size_t{letter.symbol} * symbolCount_ + keySymbol];
      if (kind == kOtherExtra) x += otherExtraKey_[keySymbol];
    }
    if (kind == kExtraKey) x += side_[after ? 0 : 1];
  }
  const int s = static_cast<int>(step.step);
  if (s != 0) {
    if (step.step == ModelStep::Dotless) {
      x += step_[s][step.part ? 1 : 0][0];
    } else {
      if (step.marks == 0) throw std::invalid_argument("error model: ascii step without marks");
      x += step_[s][step.part ? 1 : 0][std::min<std::size_t>(step.marks, 4) - 1];
    }
    if (kind != 0) x += stepKind_[s][kind];
  }
  return x + length_[w.lengthClass_][s];
}

double ErrorModel::Probability(double logit) {
  return 1 / (1 + std::exp(-logit));
}

double ErrorModel::Score(const Word& w, const SlipOrigin* slip, StepOrigin step) const {
  return Probability(Logit(w, slip, step));
}

double ErrorModel::Logit(const Word& w, const SlipOrigin* slip, StepOrigin step) const {
  if (!slip) return Sum(w, 0, 0, {}, false, step);
  const int kind = KindIndex(slip->kind);
  if (kind == 0) throw std::invalid_argument("error model: not a typing slip");
  CheckPosition(w, kind, slip->position);
  const bool after = kind == kExtraKey && KeyAfter(slip->position, slip->key, slip->variant);
  return Sum(w, kind, slip->position, Key(slip->key), after, step);
}

double ErrorModel::Logit(const Word& w, const AnnotatedVariant& v, StepOrigin step) const {
  const int kind = KindIndex(v.kind);
  if (kind == 0) return Sum(w, 0, 0, {}, false, step);
  CheckPosition(w, kind, v.position);
  const KeyFacts key = Key(v.key);
  bool after = false;
  if (kind == kExtraKey) {
    // The walk writes the key after the letter as (word up to the letter's end, key, rest);
    // before it, the variant from the letter on is the word's, which may itself start with the
    // key. A two-step kind's record (a slip with a step) says which: its pieces are the step's.
    after = (v.step.step != ModelStep::None ? v.keyAfter
                                            : v.pieces[0].size() == w.offsets_[v.position]) ||
            (key.count == 1 ? w.chars_[v.position - 1].lower == key.info.lower
                            : KeyAfter(v.position - 1, v.key, w.text_));
  }
  return Sum(w, kind, v.position, key, after, step);
}

}  // namespace typo
