#include "typo/dedupe.h"

#include <unicode/ucol.h>
#include <unicode/uset.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>
#include <utility>

#include "typo/big_buffer.h"

namespace typo {

std::string UserCollationLocale() {
  const char* value = nullptr;
  for (const char* name : {"LC_ALL", "LC_COLLATE", "LANG"}) {
    value = std::getenv(name);
    if (value && *value) break;
    value = nullptr;
  }
  if (!value) return "";
  std::string locale(value);
  locale = locale.substr(0, locale.find_first_of(".@"));
  // ICU reads C and POSIX as en_US_POSIX, which is case-sensitive: use the root order instead.
  if (locale == "C" || locale == "POSIX") return "";
  return locale;
}

namespace {

void Check(UErrorCode status, const char* what) {
  if (U_FAILURE(status)) throw std::runtime_error(std::string(what) + ": " + u_errorName(status));
}

// The second and later characters of every contraction (several characters that sort as one,
// "ch" in Czech) and of every context a character's weight depends on: a line without them sorts
// character by character. Null when numeric collation or the case level would join characters
// too.
struct USetCloser {
  void operator()(USet* set) const { uset_close(set); }
};
using BlockedSet = std::unique_ptr<USet, USetCloser>;

BlockedSet MakeBlockedSet(const UCollator* collator) {
  UErrorCode status = U_ZERO_ERROR;
  if (ucol_getAttribute(collator, UCOL_NUMERIC_COLLATION, &status) != UCOL_OFF ||
      ucol_getAttribute(collator, UCOL_CASE_LEVEL, &status) != UCOL_OFF || U_FAILURE(status))
    return nullptr;
  BlockedSet contractions(uset_openEmpty());
  ucol_getContractionsAndExpansions(collator, contractions.get(), nullptr, true, &status);
  if (U_FAILURE(status)) return nullptr;
  BlockedSet blocked(uset_openEmpty());
  std::u16string s(64, u'\0');
  for (std::int32_t i = 0, n = uset_getItemCount(contractions.get()); i < n; ++i) {
    UChar32 start, end;
    std::int32_t len;
    for (;;) {
      status = U_ZERO_ERROR;
      len = uset_getItem(contractions.get(), i, &start, &end, s.data(),
                         static_cast<std::int32_t>(s.size()), &status);
      if (status != U_BUFFER_OVERFLOW_ERROR) break;
      s.resize(static_cast<std::size_t>(len));
    }
    if (U_FAILURE(status)) return nullptr;
    std::int32_t j = 0;
    if (len > 0) U16_FWD_1(s.data(), j, len);  // the first character starts nothing alone
    while (j < len) {
      UChar32 c;
      U16_NEXT(s.data(), j, len, c);
      uset_add(blocked.get(), c);
    }
  }
  uset_freeze(blocked.get());
  return blocked;
}

// Builds sort keys of lower-cased lines at one strength. Each thread needs its own: the collator
// is cloned and the scratch buffers are reused between lines.
//
// Given a blocked set (primary strength), keys of lines made of common characters are put
// together from per-character pieces, byte for byte the key ICU builds, at a tenth of the cost.
// ICU writes a primary key weight after weight; apart from contractions, which the blocked set
// keeps out, a weight's bytes depend only on the weight before it (leading bytes shared with it
// are left out). So when the key of every pair of characters is their two pieces one after the
// other, the same holds for every line made of them. Characters are admitted as lines bring them,
// each checked against itself and every character admitted before; a line with any other
// character gets ICU's key.
class KeyMaker {
 public:
  KeyMaker(const UCollator* prototype, const std::string& locale, UColAttributeValue strength,
           const USet* blocked = nullptr)
      : locale_(locale), blocked_(strength == UCOL_PRIMARY ? blocked : nullptr) {
    UErrorCode status = U_ZERO_ERROR;
    collator_ = ucol_clone(prototype, &status);
    Check(status, "Cannot copy the collation");
    ucol_setStrength(collator_, strength);
    if (blocked_) {
      pieces_ = std::make_unique<Piece[]>(kPieceLimit);
      AppendIcu("", tail_);
    }
  }
  ~KeyMaker() { ucol_close(collator_); }
  KeyMaker(const KeyMaker&) = delete;
  KeyMaker& operator=(const KeyMaker&) = delete;

  void Append(std::string_view line, std::string& key) {
    if (!pieces_ || !AppendPieces(line, key)) AppendIcu(line, key);
  }

 private:
  // The characters with pieces: ASCII, Latin-1 and Latin Extended-A (Turkish among them), one
  // or two bytes in UTF-8.
  static constexpr char32_t kPieceLimit = 0x180;
  enum : std::uint8_t { kUnknown, kAdmitted, kRefused };
  struct Piece {
    std::uint8_t state = kUnknown;
    std::uint8_t size = 0;
    char bytes[6];
  };

  bool AppendPieces(std::string_view line, std::string& key) {
    const std::size_t start = key.size();
    // Pieces are gathered in a local buffer: whole-piece stores, one append per buffer.
    char buf[256];
    char* out = buf;
    const auto* p = reinterpret_cast<const unsigned char*>(line.data());
    const std::size_t n = line.size();
    for (std::size_t i = 0; i < n;) {
      char32_t c = p[i];
      if (c < 0x80) {
        ++i;
      } else if (c >= 0xC2 && c <= 0xC5 && i + 1 < n && (p[i + 1] & 0xC0) == 0x80) {
        c = ((c & 0x1F) << 6) | (p[i + 1] & 0x3F);
        i += 2;
      } else {
        key.resize(start);
        return false;
      }
      const Piece& piece = pieces_[c];
      if (piece.state != kAdmitted && (piece.state == kRefused || !Admit(c))) {
        key.resize(start);
        return false;
      }
      if (out + sizeof piece.bytes > buf + sizeof buf) {
        key.append(buf, static_cast<std::size_t>(out - buf));
        out = buf;
      }
      std::memcpy(out, piece.bytes, sizeof piece.bytes);
      out += piece.size;
    }
    key.append(buf, static_cast<std::size_t>(out - buf));
    key += tail_;
    return true;
  }

  bool Admit(char32_t c) {
    Piece& piece = pieces_[c];
    piece.state = kRefused;
    const std::string utf8 = Utf8(c);
    // Its lower-case form must stay clear of contractions...
    const std::int32_t len = Lower(utf8);
    for (std::int32_t j = 0; j < len;) {
      UChar32 lc;
      U16_NEXT(lower_.data(), j, len, lc);
      if (uset_contains(blocked_, lc)) return false;
    }
    // ...its own key must be a piece followed by the empty line's key...
    std::string key;
    AppendIcu(utf8, key);
    if (!key.ends_with(tail_) || key.size() - tail_.size() > sizeof piece.bytes) return false;
    piece.size = static_cast<std::uint8_t>(key.size() - tail_.size());
    std::memcpy(piece.bytes, key.data(), piece.size);
    // ...and next to itself and to every admitted character, the pieces must simply add up.
    const auto joins = [&](char32_t a, char32_t b) {
      std::string pair;
      AppendIcu(Utf8(a) + Utf8(b), pair);
      const Piece &pa = pieces_[a], &pb = pieces_[b];
      return pair == std::string(pa.bytes, pa.size) + std::string(pb.bytes, pb.size) + tail_;
    };
    if (!joins(c, c)) return false;
    for (char32_t other : admitted_)
      if (!joins(c, other) || !joins(other, c)) return false;
    piece.state = kAdmitted;
    admitted_.push_back(c);
    return true;
  }

  static std::string Utf8(char32_t c) {
    if (c < 0x80) return std::string(1, static_cast<char>(c));
    return {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
  }

  // Lower-cases `line` into lower_; returns its length.
  std::int32_t Lower(std::string_view line) {
    UErrorCode status = U_ZERO_ERROR;
    std::int32_t len = 0;
    utf16_.resize(line.size() + 1);
    u_strFromUTF8WithSub(utf16_.data(), static_cast<std::int32_t>(utf16_.size()), &len, line.data(),
                         static_cast<std::int32_t>(line.size()), 0xFFFD, nullptr, &status);
    Check(status, "Cannot read a line");
    for (;;) {
      status = U_ZERO_ERROR;
      lower_.resize(std::max<std::size_t>(lower_.size(), static_cast<std::size_t>(len) + 1));
      const std::int32_t n = u_strToLower(lower_.data(), static_cast<std::int32_t>(lower_.size()),
                                          utf16_.data(), len, locale_.c_str(), &status);
      if (status == U_BUFFER_OVERFLOW_ERROR) {
        lower_.resize(static_cast<std::size_t>(n) + 1);
        continue;
      }
      Check(status, "Cannot lower-case a line");
      return n;
    }
  }

  void AppendIcu(std::string_view line, std::string& key) {
    const std::int32_t len = Lower(line);
    for (;;) {
      const std::int32_t need = ucol_getSortKey(collator_, lower_.data(), len, scratch_.data(),
                                                static_cast<std::int32_t>(scratch_.size()));
      if (need <= 0) throw std::runtime_error("Cannot build a sort key");
      if (static_cast<std::size_t>(need) <= scratch_.size()) {
        key.append(reinterpret_cast<const char*>(scratch_.data()), static_cast<std::size_t>(need));
        return;
      }
      scratch_.resize(static_cast<std::size_t>(need));
    }
  }

  UCollator* collator_ = nullptr;
  const std::string& locale_;
  std::u16string utf16_, lower_;
  std::vector<std::uint8_t> scratch_ = std::vector<std::uint8_t>(256);
  const USet* blocked_;
  std::unique_ptr<Piece[]> pieces_;  // indexed by code point; null: ICU for every line
  std::vector<char32_t> admitted_;
  std::string tail_;  // the key of the empty line
};

}  // namespace

struct LineCollator::Impl {
  UCollator* prototype = nullptr;
  std::unique_ptr<KeyMaker> exact;  // for AppendSortKey and Compare
  ~Impl() {
    exact.reset();
    ucol_close(prototype);
  }
};

LineCollator::LineCollator(const std::string& locale)
    : locale_(locale), impl_(std::make_unique<Impl>()) {
  UErrorCode status = U_ZERO_ERROR;
  impl_->prototype = ucol_open(locale.c_str(), &status);
  Check(status, "Cannot open the collation");
  // Case is taken out by lower-casing first, so every difference that remains must count:
  // identical strength, with spaces and punctuation significant. Canonically equivalent
  // spellings (é precomposed or as e + U+0301) still compare equal.
  ucol_setStrength(impl_->prototype, UCOL_IDENTICAL);
  ucol_setAttribute(impl_->prototype, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
  ucol_setAttribute(impl_->prototype, UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
  Check(status, "Cannot set up the collation");
  impl_->exact = std::make_unique<KeyMaker>(impl_->prototype, locale_, UCOL_IDENTICAL);
}

LineCollator::~LineCollator() = default;

void LineCollator::AppendSortKey(std::string_view line, std::string& key) const {
  impl_->exact->Append(line, key);
}

int LineCollator::Compare(std::string_view a, std::string_view b) const {
  std::string ka, kb;
  AppendSortKey(a, ka);
  AppendSortKey(b, kb);
  return ka.compare(kb);
}

namespace {

// Runs work(0) .. work(threads - 1) at once, work(0) on the calling thread; rethrows the first
// exception once all have finished.
template <class Work>
void RunOnThreads(std::size_t threads, const Work& work) {
  std::vector<std::exception_ptr> errors(threads);
  const auto guarded = [&](std::size_t t) {
    try {
      work(t);
    } catch (...) {
      errors[t] = std::current_exception();
    }
  };
  std::vector<std::thread> pool;
  for (std::size_t t = 1; t < threads; ++t) pool.emplace_back(guarded, t);
  guarded(0);
  for (auto& th : pool) th.join();
  for (const auto& e : errors)
    if (e) std::rethrow_exception(e);
}

std::size_t Cores() {
  return std::max(1u, std::thread::hardware_concurrency());
}

// A line in the sorted order: its index, and in the top bit whether its key equals the one
// before it.
using Ranked = std::uint64_t;
constexpr Ranked kSameKey = Ranked{1} << 63;

struct Item {
  std::uint64_t digits;  // 8 key bytes from the current depth, big-endian, zero-padded
  std::size_t pos;       // the key's position in the bucket
};

std::uint64_t Digits(std::string_view key, std::size_t depth) {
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
    for (std::size_t i = 0; i < n; ++i) {
      // The lines are scattered over memory: ask for them a little ahead.
      if (i + 16 < n) lines_.Prefetch(bucket[i + 16]);
      if (i + 8 < n) __builtin_prefetch(lines_.data(bucket[i + 8]));
      maker_.Append(lines_[bucket[i]], keys_);
      ends_.push_back(keys_.size());
      local_.push_back({0, i});  // positions follow the indices, so ties go by position
    }
    spare_.resize(std::max(spare_.size(), n));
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
    for (std::size_t i = 0; i < n; ++i) items[i].digits = Digits(Key(items[i].pos), depth);
    if (n < 64)
      std::sort(items, items + n, [](const Item& a, const Item& b) {
        return a.digits != b.digits ? a.digits < b.digits : a.pos < b.pos;
      });
    else if (n < (1 << 16))  // small counters while a pass over 2^16 of them costs too much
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
  const std::size_t threads = Cores();
  std::vector<std::uint16_t> bucket;
  ReserveLarge(bucket, n);
  bucket.resize(n);
  RunOnThreads(threads, [&](std::size_t t) {
    KeyMaker maker(prototype, locale, UCOL_PRIMARY, blocked);
    std::string key;
    for (std::size_t i = n * t / threads; i < n * (t + 1) / threads; ++i) {
      key.clear();
      maker.Append(lines[i], key);
      bucket[i] = static_cast<std::uint16_t>(Digits(key, 0) >> 48);
    }
  });
  constexpr std::size_t kBuckets = std::size_t{1} << 16;
  std::vector<std::size_t> start(kBuckets + 1);
  for (std::uint16_t b : bucket) ++start[b + 1u];
  for (std::size_t b = 0; b < kBuckets; ++b) start[b + 1] += start[b];
  ranked.resize(n);
  {
    std::vector<std::size_t> next(start.begin(), start.end() - 1);
    for (std::size_t i = 0; i < n; ++i) ranked[next[bucket[i]]++] = i;
  }
  std::vector<std::uint16_t>().swap(bucket);
  std::atomic<std::size_t> nextBucket{0};
  RunOnThreads(threads, [&](std::size_t) {
    BucketSorter sorter(lines, prototype, locale, blocked);
    for (std::size_t b; (b = nextBucket++) < kBuckets;)
      if (start[b + 1] > start[b]) sorter.Sort(ranked.data() + start[b], start[b + 1] - start[b]);
  });
  return ranked;
}

// The lines of a text, by index, from where each starts.
class TextLines {
 public:
  explicit TextLines(std::string_view text) : text_(text) {
    ReserveLarge(starts_, static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 2);
    for (std::size_t pos = 0; pos < text.size();) {
      starts_.push_back(pos);
      const std::size_t end = text.find('\n', pos);
      pos = end == std::string_view::npos ? text.size() : end + 1;
    }
    starts_.push_back(text.size());
  }
  std::size_t size() const noexcept { return starts_.size() - 1; }
  std::string_view operator[](std::size_t i) const noexcept {
    std::string_view line = text_.substr(starts_[i], starts_[i + 1] - starts_[i]);
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    return line;
  }
  const char* data(std::size_t i) const noexcept { return text_.data() + starts_[i]; }
  void Prefetch(std::size_t i) const noexcept { __builtin_prefetch(&starts_[i]); }

 private:
  std::string_view text_;
  std::vector<std::size_t> starts_;
};

// Lines given as views.
class ViewLines {
 public:
  explicit ViewLines(const std::vector<std::string_view>& lines) : lines_(lines) {}
  std::size_t size() const noexcept { return lines_.size(); }
  std::string_view operator[](std::size_t i) const noexcept { return lines_[i]; }
  const char* data(std::size_t i) const noexcept { return lines_[i].data(); }
  void Prefetch(std::size_t i) const noexcept { __builtin_prefetch(&lines_[i]); }

 private:
  const std::vector<std::string_view>& lines_;
};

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
  ForEachKept(ViewLines(lines), collator, collator.impl_->prototype,
              [&](std::size_t i) { result.push_back(i); });
  return result;
}

void RemoveDuplicates(std::string_view text, const LineCollator& collator, VariantWriter& out) {
  const TextLines lines(text);
  ForEachKept(lines, collator, collator.impl_->prototype,
              [&](std::size_t i) { out.Line(lines[i]); });
  out.Flush();
}

std::vector<std::string> PrimarySortKeys(const std::vector<std::string_view>& lines,
                                         const LineCollator& collator, bool pieces) {
  const UCollator* prototype = collator.impl_->prototype;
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
