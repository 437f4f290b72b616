// The generate stage: the library's walks over the input text, kind after kind, as bare lines or
// as records that say where each variant comes from, into whatever stage comes next.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "typo/annotated_variants.h"
#include "typo/ascii_folding.h"
#include "typo/generators.h"
#include "typo/output_size.h"
#include "typo/neighbour_table.h"
#include "typo/variant_writer.h"

namespace typogen {

// What the kinds read besides the line: the keyboard's neighbour table (wrong-key, extra-key)
// and the rules for letters without marks (ascii; null when no kind given needs them).
struct KindData {
  const typo::NeighbourTable& dic;
  const typo::AsciiFolding* ascii = nullptr;

  typo::Generator For(typo::KindStep kind) const { return {kind.kind, &dic, ascii, kind.then}; }
};

// Takes the records of one word after the other: every kind of a word, then its end.
class WordRecordSink : public typo::AnnotatedSink {
 public:
  // After the last record of the word the BeginWord calls before named.
  virtual void EndWord() = 0;
};

// Every variant of `kinds` over `text` (LF-terminated lines), kind after kind. The kinds, data
// and text must outlive it.
class Variants {
 public:
  Variants(std::span<const typo::KindStep> kinds, const KindData& data, std::string_view text)
      : kinds_(kinds), data_(data), text_(text) {}

  // The size of them all, for the stages that set memory aside or refuse what would not fit:
  // measured at the first call.
  const typo::OutputSize& Size() const;
  // The bare variants, LF-ended, in blocks.
  void Lines(typo::BlockSink& out) const;
  // The variants with where each comes from.
  void Records(typo::AnnotatedSink& out) const;
  // The same word by word, for a stage that takes each word's variants together: every kind of
  // the first line, in the order given, then its end; then the next line.
  void RecordsByWord(WordRecordSink& out) const;

  // The text, and the same kinds over a part of it (whole lines), for a stage that takes the
  // words in parts.
  std::string_view Text() const { return text_; }
  Variants Over(std::string_view lines) const { return Variants(kinds_, data_, lines); }

 private:
  std::span<const typo::KindStep> kinds_;
  KindData data_;
  std::string_view text_;
  mutable std::optional<typo::OutputSize> size_;
};

}  // namespace typogen
