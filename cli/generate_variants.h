// The generate stage: the library's walks over the input text, kind after kind, every variant
// through the --drop-words filter when there is one, into the next stage (the sort or the
// output).
#pragma once

#include <span>
#include <string_view>

#include "cli/drop_words.h"
#include "typo/annotated_variants.h"
#include "typo/ascii_folding.h"
#include "typo/generators.h"
#include "typo/neighbour_table.h"
#include "typo/variant_writer.h"

namespace typogen {

// What the kinds read besides the line: the keyboard's neighbour table (wrong-key, extra-key)
// and the rules for letters without marks (ascii; null when no kind given needs them).
struct KindData {
  const typo::NeighbourTable& dic;
  const typo::AsciiFolding* ascii = nullptr;

  typo::Generator For(typo::TypoKind kind) const { return {kind, &dic, ascii}; }
};

// The size of every variant of `kinds` over `text`, before any filter.
typo::OutputSize Measure(std::span<const typo::TypoKind> kinds, const KindData& data,
                         std::string_view text);

// The bare variants, LF-ended, in blocks to `out`; with a `filter`, only those it keeps.
void GenerateLines(std::span<const typo::TypoKind> kinds, const KindData& data,
                   std::string_view text, DropWords* filter, typo::BlockSink& out);

// The variants with where each comes from, to `out`; with a `filter`, only those it keeps.
void GenerateRecords(std::span<const typo::TypoKind> kinds, const KindData& data,
                     std::string_view text, DropWords* filter, typo::AnnotatedSink& out);

}  // namespace typogen
