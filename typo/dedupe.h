// Duplicate removal: sort lines in the user's locale, ignoring case, keeping the first line of
// each group of lines that differ only in case.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "typo/line_collator.h"
#include "typo/line_list.h"
#include "typo/variant_writer.h"

namespace typo {

// Indices of the lines that survive, in collation order: the first of each group of equal lines.
std::vector<std::size_t> UniqueSortedOrder(const std::vector<std::string_view>& lines,
                                           const LineCollator& collator);

// `text` (LF-terminated lines) sorted and without duplicates, LF-terminated.
std::string RemoveDuplicatesText(std::string_view text, const LineCollator& collator);
// The same lines written to `out` (and flushed), without a copy of the whole result.
void RemoveDuplicates(std::string_view text, const LineCollator& collator, VariantWriter& out);

// Sorts the list's lines and keeps one of each group of equal lines, in one update batch.
// The list is left unchanged if anything fails before it is replaced.
void RemoveDuplicates(LineList& lines, const LineCollator& collator);
void RemoveDuplicates(LineList& lines);  // in the user's locale

}  // namespace typo
