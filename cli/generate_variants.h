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

 private:
  std::span<const typo::KindStep> kinds_;
  KindData data_;
  std::string_view text_;
  mutable std::optional<typo::OutputSize> size_;
};

}  // namespace typogen
