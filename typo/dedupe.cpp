// Duplicate removal: the lines in primary key order, refined by the full key only inside
// groups of equal primary keys, and the first line of each group of equal lines kept.
#include "typo/dedupe.h"

#include <algorithm>
#include <string>
#include <utility>

#include "typo/big_buffer.h"
#include "typo/indexed_lines.h"
#include "typo/key_sort.h"
#include "typo/sort_keys.h"

namespace typo {
namespace {

// Calls visit(i) for each line i that survives, in collation order: the first of each group of
// equal lines.
template <class Lines, class Visit>
void ForEachKept(const Lines& lines, const LineCollator& collator, const UCollator* prototype,
                 Visit&& visit) {
  // Primary-strength keys are a cheap first order: the full key starts with the primary key, so
  // it only refines it. Full keys are built only inside groups of equal primary keys, which are
  // rare and mostly hold byte-identical lines.
  //
  // Finding the contractions takes a few milliseconds: worth it for many lines only.
  constexpr std::size_t kPiecesFrom = 50'000;
  const BlockedSet blocked = lines.size() >= kPiecesFrom ? MakeBlockedSet(prototype) : nullptr;
  const std::vector<Ranked> ranked = SortByKey(lines, prototype, collator.Locale(), blocked.get());

  const std::size_t n = ranked.size();
  const auto line = [&](std::size_t k) { return ranked[k] & ~kSameKey; };
  std::vector<std::string> full;
  std::vector<std::size_t> order;
  for (std::size_t lo = 0; lo < n;) {
    // The lines come in no order in memory: fetch a few ahead.
    if (lo + 32 < n) lines.Prefetch(line(lo + 32));
    if (lo + 16 < n) __builtin_prefetch(lines.data(line(lo + 16)));
    std::size_t hi = lo + 1;
    while (hi < n && (ranked[hi] & kSameKey)) ++hi;
    const std::string_view first = lines[line(lo)];
    bool sameBytes = true;
    for (std::size_t k = lo + 1; k < hi && sameBytes; ++k) sameBytes = lines[line(k)] == first;
    if (sameBytes) {
      visit(line(lo));  // the first of the group in the input
    } else {
      full.assign(hi - lo, {});
      order.clear();
      for (std::size_t k = lo; k < hi; ++k) {
        collator.AppendSortKey(lines[line(k)], full[k - lo]);
        order.push_back(k - lo);
      }
      // In input order already: a stable sort keeps the first of equal keys first.
      std::stable_sort(order.begin(), order.end(),
                       [&](std::size_t a, std::size_t b) { return full[a] < full[b]; });
      for (std::size_t k = 0; k < order.size(); ++k)
        if (k == 0 || full[order[k]] != full[order[k - 1]]) visit(line(lo + order[k]));
    }
    lo = hi;
  }
}

}  // namespace

std::vector<std::size_t> UniqueSortedOrder(const std::vector<std::string_view>& lines,
                                           const LineCollator& collator) {
  std::vector<std::size_t> result;
  ForEachKept(ViewLines(lines), collator, collator.Prototype(),
              [&](std::size_t i) { result.push_back(i); });
  return result;
}

void RemoveDuplicates(std::string_view text, const LineCollator& collator, VariantWriter& out) {
  const TextLines lines(text);
  ForEachKept(lines, collator, collator.Prototype(), [&](std::size_t i) { out.Line(lines[i]); });
  out.Flush();
}

std::vector<std::string> PrimarySortKeys(const std::vector<std::string_view>& lines,
                                         const LineCollator& collator, bool pieces) {
  const UCollator* prototype = collator.Prototype();
  const BlockedSet blocked = pieces ? MakeBlockedSet(prototype) : nullptr;
  KeyMaker maker(prototype, collator.Locale(), UCOL_PRIMARY, blocked.get());
  std::vector<std::string> keys(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) maker.Append(lines[i], keys[i]);
  return keys;
}

std::string RemoveDuplicatesText(std::string_view text, const LineCollator& collator) {
  StringSink sink;
  ReserveLarge(sink.text, text.size() + 1);
  VariantWriter out(sink);
  RemoveDuplicates(text, collator, out);
  return std::move(sink.text);
}

void RemoveDuplicates(LineList& lines, const LineCollator& collator) {
  // Everything is computed before the list changes, so a failure leaves it as it was.
  const std::string result = RemoveDuplicatesText(lines.Text(), collator);
  const auto count = static_cast<std::uint64_t>(std::count(result.begin(), result.end(), '\n'));
  UpdateBatch batch(lines);
  lines.Clear();
  lines.AddBlock(result, count);
}

void RemoveDuplicates(LineList& lines) {
  RemoveDuplicates(lines, LineCollator(UserCollationLocale()));
}

}  // namespace typo
