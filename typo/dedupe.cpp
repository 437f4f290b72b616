// Duplicate removal: the lines in primary key order, refined by the full key only inside
// groups of equal primary keys, and the first line of each group of equal lines kept.
#include "typo/dedupe.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "typo/big_buffer.h"
#include "typo/indexed_lines.h"
#include "typo/key_sort.h"
#include "typo/sort_keys.h"
#include "typo/worker_threads.h"

namespace typo {
namespace {

// Every line in primary key order, equal keys marked.
//
// Primary-strength keys are a cheap first order: the full key starts with the primary key, so
// it only refines it. Full keys are built only inside groups of equal primary keys, which are
// rare and mostly hold byte-identical lines.
template <class Lines>
std::vector<Ranked> SortRanks(const Lines& lines, const LineCollator& collator) {
  // Finding the contractions takes a few milliseconds: worth it for many lines only.
  constexpr std::size_t kPiecesFrom = 50'000;
  const UCollator* prototype = collator.Prototype();
  const BlockedSet blocked = lines.size() >= kPiecesFrom ? MakeBlockedSet(prototype) : nullptr;
  return SortByKey(lines, prototype, collator.Locale(), blocked.get());
}

// Calls visit(i) for each line i that survives among ranked[from, to), in collation order: the
// first of each group of equal lines. The range starts a group and ends where one ends; `exact`
// builds full (identical-strength) keys.
template <class Lines, class Visit>
void VisitKept(const Lines& lines, const std::vector<Ranked>& ranked, std::size_t from,
               std::size_t to, KeyMaker& exact, Visit&& visit) {
  const auto line = [&](std::size_t k) { return ranked[k] & ~kSameKey; };
  std::vector<std::string> full;
  std::vector<std::size_t> order;
  for (std::size_t lo = from; lo < to;) {
    // The lines come in no order in memory: fetch a few ahead.
    if (lo + 32 < to) lines.Prefetch(line(lo + 32));
    if (lo + 16 < to) __builtin_prefetch(lines.data(line(lo + 16)));
    std::size_t hi = lo + 1;
    while (hi < to && (ranked[hi] & kSameKey)) ++hi;
    const std::string_view first = lines[line(lo)];
    bool sameBytes = true;
    for (std::size_t k = lo + 1; k < hi && sameBytes; ++k) sameBytes = lines[line(k)] == first;
    if (sameBytes) {
      visit(line(lo));  // the first of the group in the input
    } else {
      full.assign(hi - lo, {});
      order.clear();
      for (std::size_t k = lo; k < hi; ++k) {
        exact.Append(lines[line(k)], full[k - lo]);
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

template <class Lines, class Visit>
void ForEachKept(const Lines& lines, const LineCollator& collator, Visit&& visit) {
  const std::vector<Ranked> ranked = SortRanks(lines, collator);
  KeyMaker exact(collator.Prototype(), collator.Locale(), UCOL_IDENTICAL);
  VisitKept(lines, ranked, 0, ranked.size(), exact, visit);
}

// A stretch of the result, and the lines in it.
struct KeptPart {
  std::string text;
  std::uint64_t lines = 0;
};

// The surviving lines of `text`, LF-terminated, in consecutive parts written side by side on
// the cores: reading the lines in sorted order is a cache miss a line, and one core alone would
// wait for them.
std::vector<KeptPart> KeptParts(std::string_view text, const LineCollator& collator) {
  const TextLines lines(text);
  const std::vector<Ranked> ranked = SortRanks(lines, collator);
  const std::size_t n = ranked.size();
  constexpr std::size_t kSplitFrom = 100'000;
  const std::size_t count = n < kSplitFrom ? 1 : Cores();
  // Parts end where a group of equal primary keys ends.
  std::vector<std::size_t> bounds(count + 1, n);
  bounds[0] = 0;
  for (std::size_t t = 1; t < count; ++t) {
    std::size_t b = std::max(bounds[t - 1], n * t / count);
    while (b < n && (ranked[b] & kSameKey)) ++b;
    bounds[t] = b;
  }
  std::vector<KeptPart> parts(count);
  RunOnThreads(count, [&](std::size_t t) {
    KeptPart& part = parts[t];
    // Only the room written to is ever touched: the whole text is a bound that costs nothing.
    ReserveLarge(part.text, text.size() + 1);
    KeyMaker exact(collator.Prototype(), collator.Locale(), UCOL_IDENTICAL);
    VisitKept(lines, ranked, bounds[t], bounds[t + 1], exact, [&](std::size_t i) {
      part.text.append(lines[i]).push_back('\n');
      ++part.lines;
    });
  });
  return parts;
}

}  // namespace

std::vector<std::size_t> UniqueSortedOrder(const std::vector<std::string_view>& lines,
                                           const LineCollator& collator) {
  std::vector<std::size_t> result;
  ForEachKept(ViewLines(lines), collator, [&](std::size_t i) { result.push_back(i); });
  return result;
}

void RemoveDuplicates(std::string_view text, const LineCollator& collator, VariantWriter& out) {
  const TextLines lines(text);
  ForEachKept(lines, collator, [&](std::size_t i) { out.Line(lines[i]); });
  out.Flush();
}

std::string RemoveDuplicatesText(std::string_view text, const LineCollator& collator) {
  StringSink sink;
  ReserveLarge(sink.text, text.size() + 1);
  VariantWriter out(sink);
  RemoveDuplicates(text, collator, out);
  return std::move(sink.text);
}

void RemoveDuplicates(LineList& lines, const LineCollator& collator) {
  // Everything is computed before the list changes, so a failure leaves it as it was. The
  // list's text is read in place where the list offers it: a copy of a large box costs about
  // as much as sorting it.
  std::vector<KeptPart> parts;
  if (const std::optional<std::string_view> view = lines.TextView())
    parts = KeptParts(*view, collator);
  else
    parts = KeptParts(lines.Text(), collator);
  std::uint64_t bytes = 0;
  for (const KeptPart& part : parts) bytes += part.text.size();
  UpdateBatch batch(lines);
  lines.Clear();
  lines.ExpectBytes(bytes);
  for (KeptPart& part : parts) {
    lines.AddBlock(part.text, part.lines);
    std::string().swap(part.text);
  }
}

void RemoveDuplicates(LineList& lines) {
  RemoveDuplicates(lines, LineCollator(UserCollationLocale()));
}

}  // namespace typo
