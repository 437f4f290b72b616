// The sort stage: `dedupe` and -u, in every format, sorted in the memory -S allows. Each fills
// its memory with what comes, then sorts it and spills it as a run to an unnamed file in the -T
// folder, and merges the runs at the end with typo::ExternalMerge: bare lines (through
// typo::ExternalDedupe), records of csv, csv-excel, jsonl and xlsx (the first of each group),
// synonym lines (the union of each group's words). What fits the memory never touches a file;
// the output is the same either way.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/drop_words.h"
#include "cli/input_source.h"
#include "cli/output_format.h"
#include "typo/line_collator.h"
#include "typo/variant_writer.h"

namespace typogen {

// Where, in how much memory and on how many threads to sort (0: one per core).
struct SortSpace {
  std::size_t bufferBytes;
  std::string folder;
  std::size_t threads = 0;
};

// `dedupe`: the input `files` (in `encoding` when it is not UTF-8) sorted, one line of each group
// of lines that differ only in case. Returns an exit code, the message in `err`.
int DedupeInput(const std::vector<std::string>& files, const std::optional<std::string>& encoding,
                InputSource& in, const typo::LineCollator& collator, const SortSpace& space,
                typo::BlockSink& out, std::string& err);

// -u: every variant of `kinds` over `text` in `format`, sorted by variant in `collator`'s order,
// one of each group of variants that differ only in case: the first (lines, csv, csv-excel,
// jsonl, xlsx), or for synonyms one line for the group under its first variant, with all the
// group's words. With a `filter`, only the variants it keeps (they leave before the sort).
// TempFolderError when the folder fails.
void WriteSortedVariants(OutputFormat format, std::span<const typo::TypoKind> kinds,
                         const KindData& data, std::string_view text, DropWords* filter,
                         const typo::LineCollator& collator, const SortSpace& space,
                         typo::BlockSink& out);

}  // namespace typogen
