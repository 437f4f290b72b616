#include "typo/dedupe.h"

#include <unicode/ucol.h>
#include <unicode/uset.h>
#include <unicode/ustring.h>

#include <algorithm>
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
    collator_ = ucol_safeClone(prototype, nullptr, nullptr, &status);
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

// Views of the keys stored one after the other in `arena`, key i ending at ends[i].
void AppendViews(std::string_view arena, const std::vector<std::size_t>& ends,
                 std::vector<std::string_view>& views) {
  std::size_t begin = 0;
  for (std::size_t end : ends) {
    views.push_back(arena.substr(begin, end - begin));
    begin = end;
  }
}

// Keys of many lines, built on several threads into one arena per thread.
struct KeyTable {
  std::vector<std::string> arenas;
  std::vector<std::string_view> keys;  // one per line, pointing into the arenas
};

KeyTable MakeKeys(const std::vector<std::string_view>& lines, const UCollator* prototype,
                  const std::string& locale, UColAttributeValue strength,
                  const USet* blocked = nullptr) {
  constexpr std::size_t kLinesPerThread = 50'000;
  const std::size_t threads = std::clamp<std::size_t>(
      lines.size() / kLinesPerThread, 1, std::max(1u, std::thread::hardware_concurrency()));
  KeyTable table;
  table.arenas.resize(threads);
  std::vector<std::vector<std::size_t>> ends(threads);
  std::vector<std::exception_ptr> errors(threads);
  const auto work = [&](std::size_t t) {
    try {
      KeyMaker maker(prototype, locale, strength, blocked);
      const std::size_t begin = lines.size() * t / threads, end = lines.size() * (t + 1) / threads;
      std::string& arena = table.arenas[t];
      ReserveLarge(arena, (end - begin) * 24);
      ReserveLarge(ends[t], end - begin);
      for (std::size_t i = begin; i < end; ++i) {
        maker.Append(lines[i], arena);
        ends[t].push_back(arena.size());
      }
    } catch (...) {
      errors[t] = std::current_exception();
    }
  };
  std::vector<std::thread> pool;
  for (std::size_t t = 1; t < threads; ++t) pool.emplace_back(work, t);
  work(0);
  for (auto& th : pool) th.join();
  for (const auto& e : errors)
    if (e) std::rethrow_exception(e);
  // The arenas are complete now: point the views into them.
  table.keys.clear();
  ReserveLarge(table.keys, lines.size());
  for (std::size_t t = 0; t < threads; ++t) AppendViews(table.arenas[t], ends[t], table.keys);
  return table;
}

struct Item {
  std::uint64_t digits;  // 8 key bytes from the current depth, big-endian, zero-padded
  std::size_t index;
};

std::uint64_t Digits(std::string_view key, std::size_t depth) {
  std::uint64_t d = 0;
  for (std::size_t i = depth; i < depth + 8; ++i)
    d = (d << 8) | (i < key.size() ? static_cast<unsigned char>(key[i]) : 0u);
  return d;
}

// Stable LSD radix sort on the digits, 16 bits a pass; passes where every item has the same
// digit are skipped.
void RadixSort(Item* items, std::size_t n, std::vector<Item>& tmp) {
  ReserveLarge(tmp, n);
  tmp.resize(std::max(tmp.size(), n));
  std::vector<std::size_t> count(std::size_t{1} << 16);
  for (int shift = 0; shift < 64; shift += 16) {
    std::fill(count.begin(), count.end(), 0);
    for (std::size_t i = 0; i < n; ++i) ++count[(items[i].digits >> shift) & 0xFFFF];
    if (std::find(count.begin(), count.end(), n) != count.end()) continue;
    std::size_t sum = 0;
    for (auto& c : count) sum += std::exchange(c, sum);
    for (std::size_t i = 0; i < n; ++i)
      tmp[count[(items[i].digits >> shift) & 0xFFFF]++] = items[i];
    std::copy(tmp.begin(), tmp.begin() + static_cast<std::ptrdiff_t>(n), items);
  }
}

// MSD sort of items[0, n) whose keys agree on their first `depth` bytes: by key, then by index,
// so that equal keys keep the input order.
void SortByKey(Item* items, std::size_t n, std::size_t depth,
               const std::vector<std::string_view>& keys, std::vector<Item>& tmp) {
  for (std::size_t i = 0; i < n; ++i) items[i].digits = Digits(keys[items[i].index], depth);
  if (n < 4096) {  // a radix pass costs more than comparisons on a small range
    std::sort(items, items + n, [&](const Item& a, const Item& b) {
      if (a.digits != b.digits) return a.digits < b.digits;
      const int c = keys[a.index].substr(depth).compare(keys[b.index].substr(depth));
      return c < 0 || (c == 0 && a.index < b.index);
    });
    return;
  }
  RadixSort(items, n, tmp);
  for (std::size_t lo = 0; lo < n;) {
    std::size_t hi = lo + 1;
    while (hi < n && items[hi].digits == items[lo].digits) ++hi;
    // Keys end with their only zero byte: a zero among the digits means the keys are equal.
    const bool ended = (items[lo].digits & 0xFF) == 0 || keys[items[lo].index].size() <= depth + 8;
    if (hi - lo > 1 && !ended) SortByKey(items + lo, hi - lo, depth + 8, keys, tmp);
    lo = hi;
  }
}

// The order of the lines by key; equal keys keep the input order.
std::vector<std::size_t> OrderByKey(const std::vector<std::string_view>& keys) {
  std::vector<Item> items, tmp;
  ReserveLarge(items, keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) items.push_back({0, i});
  SortByKey(items.data(), items.size(), 0, keys, tmp);
  std::vector<std::size_t> order;
  ReserveLarge(order, keys.size());
  for (const Item& item : items) order.push_back(item.index);
  return order;
}

}  // namespace

std::vector<std::size_t> UniqueSortedOrder(const std::vector<std::string_view>& lines,
                                           const LineCollator& collator) {
  // Primary-strength keys are a cheap first order: the full key starts with the primary key, so
  // it only refines it. Full keys are built only inside groups of equal primary keys, which are
  // rare and mostly hold byte-identical lines.
  const UCollator* prototype = collator.impl_->prototype;
  // Finding the contractions takes a few milliseconds: worth it for many lines only.
  constexpr std::size_t kPiecesFrom = 50'000;
  const BlockedSet blocked = lines.size() >= kPiecesFrom ? MakeBlockedSet(prototype) : nullptr;
  const KeyTable primary =
      MakeKeys(lines, prototype, collator.Locale(), UCOL_PRIMARY, blocked.get());
  const std::vector<std::size_t> order = OrderByKey(primary.keys);

  std::vector<std::size_t> result;
  ReserveLarge(result, order.size());
  for (std::size_t lo = 0; lo < order.size();) {
    std::size_t hi = lo + 1;
    while (hi < order.size() && primary.keys[order[hi]] == primary.keys[order[lo]]) ++hi;
    const bool sameBytes = std::all_of(order.begin() + lo + 1, order.begin() + hi,
                                       [&](std::size_t i) { return lines[i] == lines[order[lo]]; });
    if (sameBytes) {
      result.push_back(order[lo]);  // the first of the group in the input
    } else {
      std::string arena;
      std::vector<std::size_t> ends;
      for (std::size_t k = lo; k < hi; ++k) {
        collator.AppendSortKey(lines[order[k]], arena);
        ends.push_back(arena.size());
      }
      std::vector<std::string_view> full;
      AppendViews(arena, ends, full);
      const std::vector<std::size_t> groupOrder = OrderByKey(full);
      for (std::size_t k = 0; k < groupOrder.size(); ++k)
        if (k == 0 || full[groupOrder[k]] != full[groupOrder[k - 1]])
          result.push_back(order[lo + groupOrder[k]]);
    }
    lo = hi;
  }
  return result;
}

void RemoveDuplicates(std::string_view text, const LineCollator& collator, VariantWriter& out) {
  std::vector<std::string_view> lines;
  ReserveLarge(lines, static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
  ForEachLine(text, [&](std::string_view s) { lines.push_back(s); });
  for (std::size_t i : UniqueSortedOrder(lines, collator)) out.Line(lines[i]);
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
