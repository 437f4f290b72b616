/*
 * Gathers which words each distinct variant comes from and hands the result out as groups. Put
 * drops a pair the synonym parsers would misread, gives word and variant their numbers, then
 * appends the pair to that variant's list. Variants lie end to end in one string, and entries,
 * pairs and words refer to one another by 32-bit index rather than pointer, so the vectors may
 * reallocate while filling. ForEachGroup walks the entries as they came; ForEachSortedGroup sorts
 * them and unites case variants without changing the map.
 */
#include "cli/synonym_map.h"

#include <algorithm>
#include <functional>
#include <stdexcept>

#include "cli/messages.h"
#include "cli/synonym_terms.h"
#include "typo/big_buffer.h"
#include "typo/dedupe.h"

namespace typogen {
namespace {

std::uint32_t Hash(std::string_view s) {
  const std::size_t h = std::hash<std::string_view>{}(s);
  return static_cast<std::uint32_t>(h ^ (h >> 32));
}

// Refuses the value of kNone itself, so a real index is never taken for "none", and index + 1
// still fits the low half of a slot.
std::uint32_t Index(std::size_t n) {
  if (n >= ~std::uint32_t{0}) throw std::runtime_error(_("too many distinct variants"));
  return static_cast<std::uint32_t>(n);
}

}  // namespace

// The cached id answers a word's consecutive records without a hash lookup. Ids are positions in
// words_, so they follow the order in which words first arrive.
std::uint32_t SynonymMap::WordId(std::string_view word) {
  if (lastWordId_ != kNone && word == lastWord_) return lastWordId_;
  lastWord_ = word;
  const auto [it, added] = wordIds_.try_emplace(lastWord_, Index(words_.size()));
  if (added) {
    words_.push_back(lastWord_);
    wordBytes_ += lastWord_.size();
  }
  return lastWordId_ = it->second;
}

void SynonymMap::Reserve(const typo::OutputSize& size) {
  typo::ReserveLarge(text_, static_cast<std::size_t>(size.bytes));
  typo::ReserveLarge(entries_, static_cast<std::size_t>(size.lines));
  typo::ReserveLarge(pairs_, static_cast<std::size_t>(size.lines));
}

void SynonymMap::Clear() {
  text_.clear();
  entries_.clear();
  // The table keeps its size but must be zeroed, as its slots hold indexes into the entries just
  // dropped.
  std::fill(slots_.begin(), slots_.end(), 0);
  pairs_.clear();
  words_.clear();
  wordBytes_ = 0;
  wordIds_.clear();
  // Otherwise the next Put of the same word would return an id that words_ no longer has.
  lastWordId_ = kNone;
}

// The size starts at 1024 and doubles, staying a power of two as the mask requires. Slots are
// placed anew from their stored hashes; the entries are distinct, so no text is compared.
void SynonymMap::Grow() {
  std::vector<std::uint64_t> slots(std::max<std::size_t>(1024, 2 * slots_.size()));
  const std::size_t mask = slots.size() - 1;
  for (const std::uint64_t slot : slots_) {
    if (slot == 0) continue;
    std::size_t s = (slot >> 32) & mask;
    while (slots[s] != 0) s = (s + 1) & mask;
    slots[s] = slot;
  }
  slots_.swap(slots);
}

std::uint32_t SynonymMap::FindOrAdd(std::string_view variant) {
  // At most half the slots are filled, so every probe ends at an empty one: the 513th entry makes
  // 1026 > 1024 and doubles the table first.
  if (2 * (entries_.size() + 1) > slots_.size()) Grow();
  const std::uint32_t hash = Hash(variant);
  const std::size_t mask = slots_.size() - 1;
  std::size_t s = hash & mask;
  for (; slots_[s] != 0; s = (s + 1) & mask) {
    if (slots_[s] >> 32 != hash) continue;
    const auto index = static_cast<std::uint32_t>(slots_[s]) - 1;
    if (Variant(entries_[index]) == variant) return index;
  }
  const std::uint32_t index = Index(entries_.size());
  entries_.push_back({text_.size(), Index(variant.size()), kNone, kNone});
  text_ += variant;
  slots_[s] = std::uint64_t{hash} << 32 | (index + 1);
  return index;
}

void SynonymMap::Put(const typo::AnnotatedVariant& v) {
  variant_.clear();
  v.AppendVariant(variant_);
  // Tested before WordId and FindOrAdd, so a refused pair leaves no entry without words.
  if (!KeepsSynonymMapping(variant_, v.word)) return;
  const std::uint32_t word = WordId(v.word);
  Entry& e = entries_[FindOrAdd(variant_)];
  // A variant comes from a handful of words at most (those one typo away from it), so a walk
  // along its list is short; the last pair is checked first, as a word's variants come together.
  if (e.last != kNone) {
    if (pairs_[e.last].word == word) return;
    for (std::uint32_t p = e.first; p != kNone; p = pairs_[p].next)
      if (pairs_[p].word == word) return;
  }
  const std::uint32_t pair = Index(pairs_.size());
  pairs_.push_back({word, kNone});
  if (e.last == kNone)
    e.first = pair;
  else
    pairs_[e.last].next = pair;
  e.last = pair;
}

// The first test also catches sizes whose tripled bytes would overflow the footprint. With 8 GiB
// of memory the budget is 4 GiB: 1 GiB of text in 2^24 lines comes to 3 + 1 GiB and just passes.
void CheckMapFits(const typo::OutputSize& size) {
  const std::uint64_t physical = typo::PhysicalMemory();
  if (physical == 0) return;
  const std::uint64_t budget = physical / 2;
  const std::uint64_t footprint = 3 * size.bytes + SynonymMap::kBytesPerVariant * size.lines;
  if (size.bytes > budget / 3 || footprint > budget)
    throw std::runtime_error(TranslatedOversizeMessage(size, footprint));
}

void SynonymMap::ForEachGroup(GroupSink& out) const {
  std::vector<std::string_view> words;
  for (const Entry& e : entries_) {
    words.clear();
    for (std::uint32_t p = e.first; p != kNone; p = pairs_[p].next)
      words.push_back(words_[pairs_[p].word]);
    out.Put(Variant(e), words);
  }
}

void SynonymMap::ForEachSortedGroup(const typo::LineCollator& collator, GroupSink& out) const {
  std::vector<std::string_view> variants;
  variants.reserve(entries_.size());
  for (const Entry& e : entries_) variants.push_back(Variant(e));
  // The first variant of each group, in order: its rank is the group's.
  const std::vector<std::size_t> kept = typo::UniqueSortedOrder(variants, collator);
  std::vector<bool> isKept(entries_.size());
  for (const std::size_t i : kept) isKept[i] = true;

  // Every other variant joins the group of the kept one with the same full key: found by binary
  // search over the kept ones, whose keys are built as the searches reach them. Case variants
  // are few, so few keys are built.
  std::unordered_map<std::size_t, std::string> keyOf;
  const auto keyAt = [&](std::size_t rank) -> const std::string& {
    auto [it, added] = keyOf.try_emplace(rank);
    if (added) collator.AppendSortKey(variants[kept[rank]], it->second);
    return it->second;
  };
  std::vector<std::pair<std::size_t, std::uint32_t>> joined;  // (rank, entry)
  std::string key;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (isKept[i]) continue;
    key.clear();
    collator.AppendSortKey(variants[i], key);
    std::size_t lo = 0, hi = kept.size();
    while (lo < hi) {
      const std::size_t mid = lo + (hi - lo) / 2;
      if (keyAt(mid) < key)
        lo = mid + 1;
      else
        hi = mid;
    }
    if (lo == kept.size() || keyAt(lo) != key)
      throw std::logic_error("a variant left out of the sorted order has no group");
    joined.emplace_back(lo, static_cast<std::uint32_t>(i));
  }
  // By rank, then by entry, so that one pass over the ranks below meets each joined entry in turn.
  std::sort(joined.begin(), joined.end());

  std::vector<std::uint32_t> pairs;
  std::vector<std::string_view> words;
  auto next = joined.begin();
  for (std::size_t rank = 0; rank < kept.size(); ++rank) {
    pairs.clear();
    const auto addPairs = [&](const Entry& e) {
      for (std::uint32_t p = e.first; p != kNone; p = pairs_[p].next) pairs.push_back(p);
    };
    addPairs(entries_[kept[rank]]);
    // A group of one variant skips this: Put already keeps its words distinct and its pairs
    // ascending.
    if (next != joined.end() && next->first == rank) {
      for (; next != joined.end() && next->first == rank; ++next) addPairs(entries_[next->second]);
      // Pairs are numbered in order of first appearance: the union keeps each word's first.
      std::sort(pairs.begin(), pairs.end());
      // Compacts in place, the first n pairs being those kept. Pairs 0 and 4 joined by 2 and 3
      // sort to 0, 2, 3, 4; if 2 has the word of 0, then 0, 3, 4 remain.
      std::size_t n = 0;
      for (const std::uint32_t p : pairs) {
        const auto first = pairs.begin(), end = first + static_cast<std::ptrdiff_t>(n);
        if (std::none_of(first, end,
                         [&](std::uint32_t q) { return pairs_[q].word == pairs_[p].word; }))
          pairs[n++] = p;
      }
      pairs.resize(n);
    }
    words.clear();
    for (const std::uint32_t p : pairs) words.push_back(words_[pairs_[p].word]);
    out.Put(variants[kept[rank]], words);
  }
}

}  // namespace typogen
