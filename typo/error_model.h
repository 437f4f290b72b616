// The error model: how likely a person typing a word makes exactly a given variant of it. A
// variant's score is 1 / (1 + exp(-(bias + the weight of each table row that matches it))), the
// table being typo/error_model.tsv, fitted by `make model` (scripts/model) on real Turkish
// misspellings and built into the library. What a row matches is what scripts/model/variants.py
// calls a variant's Features: the typing slip's kind, its place in the word (first, middle or last
// letter), the letter slipped on, the key struck or letter written and its row on the Turkish Q
// board, the side of an extra key, the step (ascii all or in part with the count of marked
// letters, dotless all or in part, dotless+ascii) and the word's length class. Characters are
// code points.
//
// Capitals: the model was fitted on words lower-cased with Turkish rules, so a word and its key
// are scored by their lower-case letters (I as ı, İ as i, the rest by their simple lower-case
// mapping, one code point for one): KİTAP and kitap score alike, and positions stay those of
// the word as given.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "typo/annotated_variants.h"
#include "typo/generators.h"

namespace typo {

// A typing slip (MissingLetter ... ExtraKey, OtherKey, OtherExtra) as a record gives it.
struct SlipOrigin {
  TypoKind kind;
  std::size_t position;      // 1-based, in code points of the word
  std::string_view key;      // the key struck or letter written (WrongKey, ExtraKey, OtherKey,
                             // OtherExtra); empty for the others
  std::string_view variant;  // ExtraKey: the variant, to tell whether the key came after
};

// Const and so safe to share between threads; a Word is one thread's.
class ErrorModel {
  static constexpr int kKinds = 8;    // none, the five typing kinds, other-key, other-extra
  static constexpr int kClasses = 5;  // length classes 1-4, 5-6, 7-8, 9-11, 12+
  static constexpr int kSteps = 4;    // ModelStep
  static constexpr int kMarks = 4;    // 1, 2, 3, 4+

 public:
  // The table built into the library, parsed once on first use.
  static const ErrorModel& Builtin();

  // Parses a table written as typo/error_model.tsv is; std::runtime_error naming the line at
  // fault.
  explicit ErrorModel(std::string_view table);

  // What scoring asks of a character: its lower case, its id among the table's letters and keys
  // (0 for none), its row on the Turkish Q board (-1 for none), whether it is a letter.
  struct CharInfo {
    char32_t lower;
    std::uint16_t symbol;
    std::int8_t row;
    bool alpha;
  };

  // What scoring needs of one word, made once for all its variants and reused from word to word,
  // so that a variant costs a few lookups and no allocation.
  class Word {
   public:
    std::size_t Length() const { return chars_.size(); }

   private:
    friend class ErrorModel;
    const ErrorModel* model_ = nullptr;  // the model it was prepared for
    std::string text_;
    std::vector<CharInfo> chars_;       // of each code point
    std::vector<std::size_t> offsets_;  // byte offset of each code point, then the end
    // Per letter and kind (1 to kKinds - 1), the bias and the rows the slip's kind, place and
    // letter match.
    std::vector<std::array<double, kKinds>> base_;
    std::uint8_t lengthClass_ = 0;
  };
  void Prepare(std::string_view word, Word& out) const;

  // The score of a variant of the prepared word made by `slip` (or none), then `step`.
  // std::invalid_argument when the slip's kind is not a typing kind (or OtherKey, OtherExtra)
  // or its position is not in the word, or when an ascii step has no marks. Dotless in part is
  // scored as such whatever its marks (the count of i's, which the model leaves out).
  double Score(const Word& w, const SlipOrigin* slip, StepOrigin step) const;
  // The score of a record of the prepared word: a typing kind's variant (OtherKey and
  // OtherExtra too) is its slip followed by its step; an ascii or dotless variant (DotlessPart
  // too) has no slip and is scored by its step alone. The overloads with `step` score the record
  // as if it carried that one.
  double Score(const Word& w, const AnnotatedVariant& v) const {
    return Probability(Logit(w, v, v.step));
  }
  double Score(const Word& w, const AnnotatedVariant& v, StepOrigin step) const {
    return Probability(Logit(w, v, step));
  }
  // The same before the logistic: what ranking compares, the exponential left for the variants
  // that are written.
  double Logit(const Word& w, const SlipOrigin* slip, StepOrigin step) const;
  double Logit(const Word& w, const AnnotatedVariant& v, StepOrigin step) const;
  // A record by the step it carries.
  double Logit(const Word& w, const AnnotatedVariant& v) const { return Logit(w, v, v.step); }
  static double Probability(double logit);

 private:
  std::uint16_t Symbol(char32_t lowered) const {
    const auto it = symbols_.find(lowered);
    return it == symbols_.end() ? 0 : it->second;
  }
  std::uint16_t Intern(char32_t c);
  double& LetterKey(std::uint16_t letter, std::uint16_t key) {
    return letterKey_[std::size_t{letter} * symbolCount_ + key];
  }
  static constexpr char32_t kCached = 0x800;  // Latin, Greek, Cyrillic ...: asked once
  CharInfo Info(char32_t c) const { return c < kCached ? cached_[c] : Uncached(c); }
  CharInfo Uncached(char32_t c) const;
  // A key struck: its last code point's facts, how many code points, whether all are letters.
  struct KeyFacts {
    CharInfo info;
    std::size_t count;
    bool alpha;
  };
  KeyFacts Key(std::string_view key) const {
    if (key.empty()) return {{}, 0, true};
    if (key.size() == 1 && static_cast<unsigned char>(key[0]) < 0x80) {
      const CharInfo& c = cached_[static_cast<unsigned char>(key[0])];
      return {c, 1, c.alpha};
    }
    return KeyOf(key);
  }
  KeyFacts KeyOf(std::string_view key) const;
  static void CheckPosition(const Word& w, int kind, std::size_t position);
  double Sum(const Word& w, int kind, std::size_t position, const KeyFacts& key, bool after,
             StepOrigin step) const;
  bool KeyAfter(std::size_t position, std::string_view key, std::string_view variant) const;

  double bias_ = 0;
  double noSlip_ = 0;  // bias and the kind row of a variant without a slip
  std::array<double, kKinds> kind_{};
  std::array<std::array<double, 3>, kKinds> kindPlace_{};  // first, middle, last
  std::array<std::array<double, 3>, kKinds> kindRow_{};    // same, other, sign
  std::array<double, 2> side_{};                           // after, before
  // [step][part][marks]; Dotless has no marks: every i [Dotless][0][0], in part [Dotless][1][0].
  std::array<std::array<std::array<double, kMarks>, 2>, kSteps> step_{};
  std::array<std::array<double, kKinds>, kSteps> stepKind_{};
  std::array<std::array<double, kSteps>, kClasses> length_{};  // [class][step, None for slip]
  // By symbol: the letters and keys the table names, 0 standing for any other.
  std::unordered_map<char32_t, std::uint16_t> symbols_;
  std::size_t symbolCount_ = 1;
  std::vector<double> letter_;
  std::vector<std::array<double, kKinds>> kindLetter_;
  std::vector<double> letterKey_;      // [letter * symbolCount_ + key]: WrongKey and OtherKey
  std::vector<double> otherExtraKey_;  // by the letter put in
  std::vector<CharInfo> cached_;       // of the code points below kCached
};

}  // namespace typo
