// Duplicate removal: sort lines in the user's locale, ignoring case, keeping the first line of
// each group of lines that differ only in case.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "typo/line_list.h"
#include "typo/variant_writer.h"

namespace typo {

// The collation locale the user has chosen: LC_ALL, else LC_COLLATE, else LANG, without its
// encoding ("tr_TR.UTF-8" gives "tr_TR"); "" (ICU's root collation) for C, POSIX or none.
std::string UserCollationLocale();

// Orders lines linguistically for one locale. Lines that differ only in case (by that locale's
// rules, so that in Turkish I pairs with ı) are equal; any other difference counts.
class LineCollator {
 public:
  explicit LineCollator(const std::string& locale);
  ~LineCollator();
  LineCollator(const LineCollator&) = delete;
  LineCollator& operator=(const LineCollator&) = delete;

  // Appends the sort key of `line` (UTF-8) to `key`: equal keys exactly for equal lines, and
  // byte-wise key order is the collation order. Not for use from several threads at once.
  void AppendSortKey(std::string_view line, std::string& key) const;
  // Three-way comparison: negative, zero or positive.
  int Compare(std::string_view a, std::string_view b) const;
  const std::string& Locale() const noexcept { return locale_; }

 private:
  friend std::vector<std::size_t> UniqueSortedOrder(const std::vector<std::string_view>&,
                                                    const LineCollator&);
  friend std::vector<std::string> PrimarySortKeys(const std::vector<std::string_view>&,
                                                  const LineCollator&, bool);
  friend void RemoveDuplicates(std::string_view, const LineCollator&, VariantWriter&);
  struct Impl;
  std::string locale_;
  std::unique_ptr<Impl> impl_;
};

// Indices of the lines that survive, in collation order: the first of each group of equal lines.
std::vector<std::size_t> UniqueSortedOrder(const std::vector<std::string_view>& lines,
                                           const LineCollator& collator);

// The first, coarse keys UniqueSortedOrder orders by: primary-strength keys of the lower-cased
// lines. With `pieces`, put together from per-character pieces wherever that gives ICU's bytes
// (as for large inputs); without, ICU's for every line. For tests.
std::vector<std::string> PrimarySortKeys(const std::vector<std::string_view>& lines,
                                         const LineCollator& collator, bool pieces);

// `text` (LF-terminated lines) sorted and without duplicates, LF-terminated.
std::string RemoveDuplicatesText(std::string_view text, const LineCollator& collator);
// The same lines written to `out` (and flushed), without a copy of the whole result.
void RemoveDuplicates(std::string_view text, const LineCollator& collator, VariantWriter& out);

// Sorts the list's lines and keeps one of each group of equal lines, in one update batch.
// The list is left unchanged if anything fails before it is replaced.
void RemoveDuplicates(LineList& lines, const LineCollator& collator);
void RemoveDuplicates(LineList& lines);  // in the user's locale

}  // namespace typo
