// Variants that say where they come from: the word (input line), the kind of typo, the
// position of the error and the neighbouring key struck. Made by the same walks as the plain
// generators, handed over one at a time as pieces, so that a writer can put them into its own
// buffer without building a string per variant.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "typo/generators.h"

namespace typo {

// What a variant does besides its typing slip.
enum class ModelStep : std::uint8_t {
  None,
  Ascii,         // letters written without their marks
  Dotless,       // every i as ı
  DotlessAscii,  // letters without their marks, then every i as ı
};

struct StepOrigin {
  ModelStep step = ModelStep::None;
  // Ascii and DotlessAscii: whether only some of the marked letters lost their marks, and how
  // many marked letters the string the step was applied to has (AsciiChanges::list.size()).
  bool part = false;
  std::size_t marks = 0;
};

struct AnnotatedVariant {
  std::string_view word;  // the input line, without its line break
  TypoKind kind;
  // 1-based character position in the word: the letter left out, the first of the two
  // exchanged, the letter replaced, the letter doubled, or the letter the neighbouring key is
  // struck with (extra-key, the neighbour after the letter and before it alike), the letter
  // written without its marks (ascii), the i left as it is (dotless-part), the letter replaced
  // (other-key), the character before the letter put in (other-extra; 1 before the first); 0 for
  // ascii's variant with all of them at once and for dotless's one variant.
  std::size_t position;
  // The neighbouring key's character (UTF-8), or the letter other-key and other-extra write;
  // empty when none is struck.
  std::string_view key;
  std::string_view pieces[4];  // the variant, as pieces to be joined
  // ascii's and dotless's step (dotless-part's in part, marks = the word's i's), and a two-step
  // kind's; none for the typing kinds alone.
  StepOrigin step;
  // A two-step kind after extra-key: whether the key came after the letter in the slip's
  // variant, which its pieces (the step's whole variant) no longer show.
  bool keyAfter = false;
  // The error model's probability of the variant in millionths (0 to 1,000,000: the six
  // decimals it is written with), once the records are ranked; kNoScore before.
  std::uint32_t score = kNoScore;
  static constexpr std::uint32_t kNoScore = ~std::uint32_t{0};

  std::size_t VariantSize() const {
    return pieces[0].size() + pieces[1].size() + pieces[2].size() + pieces[3].size();
  }
  // Appends the variant to `out`.
  void AppendVariant(std::string& out) const {
    for (const std::string_view p : pieces) out.append(p);
  }
  std::string Variant() const {
    std::string v;
    AppendVariant(v);
    return v;
  }
};

// The kind, or two-step kind, that made a record: a typing kind's record with a step, or an ascii
// or ascii-part record with dotless after it, is a two-step kind's. A record's kind keeps the
// slip's (B of A+B), so that it scores by the slip; its step says A.
constexpr KindStep KindOf(TypoKind kind, ModelStep step) {
  if (IsTypingKind(kind) && step != ModelStep::None)
    return {kind, step == ModelStep::Ascii ? TypoStep::Ascii : TypoStep::Dotless};
  if ((kind == TypoKind::Ascii || kind == TypoKind::AsciiPart) && step == ModelStep::DotlessAscii)
    return {kind, TypoStep::Dotless};
  return {kind};
}
inline KindStep KindOf(const AnnotatedVariant& v) {
  return KindOf(v.kind, v.step.step);
}

class AnnotatedSink {
 public:
  virtual ~AnnotatedSink() = default;
  // Comes before the variants of each word (line) and kind, or two-step kind: what depends on
  // those alone can be prepared once for all the variants that follow.
  virtual void BeginWord(std::string_view word, KindStep kind) {
    (void)word;
    (void)kind;
  }
  // The views in `v` are valid only during the call.
  virtual void Put(const AnnotatedVariant& v) = 0;
};

// The annotated variants of one line, in the generator's order (the variants
// Generator::operator() writes, in the same order).
void GenerateAnnotated(const Generator& g, std::string_view line, AnnotatedSink& out);
// Those of every line of `text` (LF-terminated lines), in order.
void GenerateAnnotatedText(const Generator& g, std::string_view text, AnnotatedSink& out);

// A variant with its origin, as owned strings (tests and small callers).
struct VariantRecord {
  std::string variant;
  std::string word;
  TypoKind kind;
  std::size_t position;
  std::string key;
  friend bool operator==(const VariantRecord&, const VariantRecord&) = default;
};
std::vector<VariantRecord> AnnotatedVariants(const Generator& g, std::string_view line);

}  // namespace typo
