// The collation duplicate removal orders by: which locale the user has chosen, and a collator
// for it under which lines that differ only in case are equal.
#pragma once

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

struct UCollator;

namespace typo {

// The collation locale the user has chosen: LC_ALL, else LC_COLLATE, else LANG, without its
// encoding ("tr_TR.UTF-8" gives "tr_TR"); "" (ICU's root collation) for C or POSIX. With none of
// them set, the system's setting: Windows' user locale, elsewhere "" too.
std::string UserCollationLocale();

// The variable UserCollationLocale reads, whole ("tr_TR.UTF-8"); "" when none is set.
std::string UserLocaleSetting();

class KeyMaker;

// The longest line, in bytes, that can be sorted. ICU counts a string's UTF-16 units in 32 bits,
// and lower-casing can double them (İ becomes i and a combining dot).
inline constexpr std::size_t kLongestSortableLine = (std::size_t{1} << 30) - 1;

// Thrown for a line longer than kLongestSortableLine, before ICU sees it.
class LineTooLongToSort : public std::length_error {
 public:
  explicit LineTooLongToSort(std::size_t bytes);
  std::size_t bytes;
};

// Orders lines linguistically for one locale. Lines that differ only in case (by that locale's
// rules, so that in Turkish I pairs with ı) are equal; any other difference counts.
class LineCollator {
 public:
  // A locale ICU rejects (a malformed name) gives the root order; Locale() is then "".
  explicit LineCollator(const std::string& locale);
  ~LineCollator();
  LineCollator(const LineCollator&) = delete;
  LineCollator& operator=(const LineCollator&) = delete;

  // Appends the sort key of `line` (UTF-8) to `key`: equal keys exactly for equal lines, and
  // byte-wise key order is the collation order. Not for use from several threads at once.
  void AppendSortKey(std::string_view line, std::string& key) const;
  const std::string& Locale() const noexcept { return locale_; }

  // The set-up collator the key makers clone (identical strength, punctuation significant).
  const UCollator* Prototype() const noexcept { return prototype_; }

 private:
  std::string locale_;
  UCollator* prototype_ = nullptr;
  std::unique_ptr<KeyMaker> exact_;  // for AppendSortKey
};

}  // namespace typo
