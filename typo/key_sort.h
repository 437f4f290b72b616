// The in-memory sort: every line ordered by its primary-strength sort key, stable, with equal
// keys marked. An MSD radix sort over the key bytes; above a size the lines are dealt out to
// buckets by their first key bytes and the buckets sorted on all cores.
#pragma once

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "typo/big_buffer.h"
#include "typo/sort_keys.h"
#include "typo/worker_threads.h"

namespace typo {

// A line in the sorted order: its index, and in the top bit whether its key equals the one
// before it.
using Ranked = std::uint64_t;
constexpr Ranked kSameKey = Ranked{1} << 63;

struct Item {
  std::uint64_t digits;  // 8 key bytes from the current depth, big-endian, zero-padded
  std::size_t pos;       // the key's position in the bucket
};

inline std::uint64_t Digits(std::string_view key, std::size_t depth) {
  std::uint64_t d = 0;
  if (key.size() >= depth + 8) {
    std::memcpy(&d, key.data() + depth, 8);
    return std::endian::native == std::endian::little ? __builtin_bswap64(d) : d;
  }
  for (std::size_t i = depth; i < depth + 8; ++i)
    d = (d << 8) | (i < key.size() ? static_cast<unsigned char>(key[i]) : 0u);
  return d;
}

// Stable LSD radix sort of items[0, n) on their digits, `Bits` bits a pass, through `spare`
// (room for n items); passes where every item has the same digit are skipped.
template <int Bits>
void RadixSort(Item* items, Item* spare, std::size_t n, std::vector<std::size_t>& count) {
  constexpr std::uint64_t kMask = (std::uint64_t{1} << Bits) - 1;
  count.resize(kMask + 1);
  Item* from = items;
  Item* to = spare;
  for (int shift = 0; shift < 64; shift += Bits) {
    std::fill(count.begin(), count.end(), 0);
    for (std::size_t i = 0; i < n; ++i) ++count[(from[i].digits >> shift) & kMask];
    if (count[(from[0].digits >> shift) & kMask] == n) continue;
    std::size_t sum = 0;
    for (auto& c : count) sum += std::exchange(c, sum);
    for (std::size_t i = 0; i < n; ++i) to[count[(from[i].digits >> shift) & kMask]++] = from[i];
    std::swap(from, to);
  }
  if (from != items) std::copy(from, from + n, items);
}

// Sorts buckets of lines by primary key, then by index, so that equal keys keep the input
// order. A bucket's keys are built into scratch memory reused from bucket to bucket: holding
// the keys of all lines at once would cost more in fresh pages than building them. One per
// thread: it owns its key maker and scratch memory.
template <class Lines>
class BucketSorter {
 public:
  BucketSorter(const Lines& lines, const UCollator* prototype, const std::string& locale,
               const USet* blocked)
      : lines_(lines), maker_(prototype, locale, UCOL_PRIMARY, blocked) {}

  // Sorts the line indices bucket[0, n), given in increasing order, and marks equal keys.
  void Sort(Ranked* bucket, std::size_t n) {
    keys_.clear();
    ends_.clear();
    local_.clear();
    // Room for the bucket at once: grown by doubling, these would hold up to twice what the
    // largest bucket needs, a share of the memory the sort is not given.
    ends_.reserve(n);
    local_.reserve(n);
    if (spare_.size() < n) {
      spare_.reserve(n);
      spare_.resize(n);
    }
    for (std::size_t i = 0; i < n; ++i) {
      // The lines are scattered over memory: ask for them a little ahead.
      if (i + 16 < n) lines_.Prefetch(bucket[i + 16]);
      if (i + 8 < n) __builtin_prefetch(lines_.data(bucket[i + 8]));
      maker_.Append(lines_[bucket[i]], keys_);
      ends_.push_back(keys_.size());
      local_.push_back({0, i});  // positions follow the indices, so ties go by position
    }
    SortKeys(local_.data(), spare_.data(), n, 0);
    indices_.assign(bucket, bucket + n);
    for (std::size_t k = 0; k < n; ++k)
      bucket[k] = indices_[local_[k].pos] | (local_[k].digits ? kSameKey : 0);
  }

 private:
  std::string_view Key(std::size_t pos) const {
    const std::size_t begin = pos == 0 ? 0 : ends_[pos - 1];
    return std::string_view(keys_).substr(begin, ends_[pos] - begin);
  }

  // MSD sort of items[0, n), whose keys agree on their first `depth` bytes, 8 bytes a level;
  // `spare` has room for n items. Leaves in each item's digits 1 when its key equals the one
  // before, else 0 (the first item's 0).
  void SortKeys(Item* items, Item* spare, std::size_t n, std::size_t depth) {
    if (n < 64) {
      SortFew(items, n, depth);
      return;
    }
    // A level per 8 bytes that every key shares would overflow the stack on long lines that
    // differ only near their end: skip what they share.
    const std::string_view first = Key(items[0].pos).substr(depth);
    std::size_t common = first.size();
    for (std::size_t i = 1; i < n && common >= 8; ++i) {
      const std::string_view key = Key(items[i].pos).substr(depth);
      common = static_cast<std::size_t>(
          std::mismatch(first.begin(), first.begin() + std::min(common, key.size()), key.begin())
              .first -
          first.begin());
    }
    depth += common / 8 * 8;
    for (std::size_t i = 0; i < n; ++i) items[i].digits = Digits(Key(items[i].pos), depth);
    if (n < (1 << 16))  // small counters while a pass over 2^16 of them costs too much
      RadixSort<8>(items, spare, n, count_);
    else
      RadixSort<16>(items, spare, n, count_);
    for (std::size_t lo = 0; lo < n;) {
      std::size_t hi = lo + 1;
      while (hi < n && items[hi].digits == items[lo].digits) ++hi;
      // Keys end with their only zero byte, so a zero last digit means the keys have ended, equal.
      if (hi - lo > 1 && (items[lo].digits & 0xFF) != 0) {
        SortKeys(items + lo, spare + lo, hi - lo, depth + 8);
      } else {
        for (std::size_t k = lo; k < hi; ++k) items[k].digits = k > lo;
      }
      lo = hi;
    }
  }

  // SortKeys for a few items: whole keys compared, with no level per 8 bytes.
  void SortFew(Item* items, std::size_t n, std::size_t depth) {
    std::sort(items, items + n, [&](const Item& a, const Item& b) {
      const int order = Key(a.pos).substr(depth).compare(Key(b.pos).substr(depth));
      return order != 0 ? order < 0 : a.pos < b.pos;
    });
    for (std::size_t k = 0; k < n; ++k)
      items[k].digits =
          k > 0 && Key(items[k].pos).substr(depth) == Key(items[k - 1].pos).substr(depth);
  }

  const Lines& lines_;
  KeyMaker maker_;
  std::string keys_;
  std::vector<std::size_t> ends_, count_;
  std::vector<Item> local_, spare_;
  std::vector<Ranked> indices_;
};

// Every line, in primary key order, each marked when its key equals the one before.
template <class Lines>
std::vector<Ranked> SortByKey(const Lines& lines, const UCollator* prototype,
                              const std::string& locale, const USet* blocked) {
  const std::size_t n = lines.size();
  std::vector<Ranked> ranked;
  ReserveLarge(ranked, n);
  constexpr std::size_t kThreadsFrom = 100'000;
  if (n < kThreadsFrom) {
    for (std::size_t i = 0; i < n; ++i) ranked.push_back(i);
    BucketSorter(lines, prototype, locale, blocked).Sort(ranked.data(), n);
    return ranked;
  }
  // The first two key bytes deal the lines out to buckets, which the threads then sort apart.
  // Each thread deals its own share of the lines, into its own stretch of every bucket, which
  // keeps each bucket in input order.
  const std::size_t threads = Cores();
  constexpr std::size_t kBuckets = std::size_t{1} << 16;
  std::vector<std::uint16_t> bucket;
  ReserveLarge(bucket, n);
  bucket.resize(n);
  std::vector<std::vector<std::size_t>> next(threads, std::vector<std::size_t>(kBuckets));
  RunOnThreads(threads, [&](std::size_t t) {
    KeyMaker maker(prototype, locale, UCOL_PRIMARY, blocked);
    std::string key;
    for (std::size_t i = n * t / threads; i < n * (t + 1) / threads; ++i) {
      key.clear();
      maker.Append(lines[i], key);
      bucket[i] = static_cast<std::uint16_t>(Digits(key, 0) >> 48);
      ++next[t][bucket[i]];
    }
  });
  std::vector<std::size_t> start(kBuckets + 1);
  for (std::size_t b = 0; b < kBuckets; ++b) {
    start[b + 1] = start[b];
    for (std::size_t t = 0; t < threads; ++t)
      start[b + 1] += std::exchange(next[t][b], start[b + 1]);
  }
  ranked.resize(n);
  RunOnThreads(threads, [&](std::size_t t) {
    std::vector<std::size_t>& at = next[t];
    for (std::size_t i = n * t / threads; i < n * (t + 1) / threads; ++i)
      ranked[at[bucket[i]]++] = i;
  });
  std::vector<std::uint16_t>().swap(bucket);
  next.clear();
  std::atomic<std::size_t> nextBucket{0};
  RunOnThreads(threads, [&](std::size_t) {
    BucketSorter sorter(lines, prototype, locale, blocked);
    for (std::size_t b; (b = nextBucket++) < kBuckets;)
      if (start[b + 1] > start[b]) sorter.Sort(ranked.data() + start[b], start[b + 1] - start[b]);
  });
  return ranked;
}

}  // namespace typo
