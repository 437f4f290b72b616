// The paths that only large inputs take: keys built on several threads, radix sorting, streamed
// output; and the bulk text helpers.
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <algorithm>
#include <numeric>
#include <optional>
#include <random>
#include <system_error>

#include "typo/dedupe.h"
#include "typo/line_list.h"
#include "typo/sort_keys.h"
#include "typo/worker_threads.h"

namespace typo {
namespace {

// Seeded lines of Turkish letters in both cases, with repeats and case-only variants.
std::vector<std::string> RandomLines(std::size_t n, unsigned seed) {
  static const char* const kPieces[] = {"a", "b", "c", "ç", "ğ", "ı", "i", "I", "İ", "k", "ö",
                                        "ş", "ü", "Ç", "Ş", "Ü", "e", "l", "r", " ", "-", "1"};
  std::mt19937 rng(seed);
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < n; ++i) {
    if (i > 0 && rng() % 8 == 0) {  // a repeat of an earlier line
      lines.push_back(lines[rng() % lines.size()]);
      continue;
    }
    std::string s;
    for (std::size_t k = rng() % 7; k > 0; --k) s += kPieces[rng() % std::size(kPieces)];
    lines.push_back(s);
  }
  return lines;
}

// The plain algorithm: a stable sort on the full keys, then the first of each run of equal keys.
std::vector<std::size_t> Reference(const std::vector<std::string_view>& lines,
                                   const LineCollator& collator) {
  std::vector<std::string> keys(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) collator.AppendSortKey(lines[i], keys[i]);
  std::vector<std::size_t> order(lines.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
  std::vector<std::size_t> kept;
  for (std::size_t k = 0; k < order.size(); ++k)
    if (k == 0 || keys[order[k]] != keys[order[k - 1]]) kept.push_back(order[k]);
  return kept;
}

TEST(UniqueSortedOrder, LargeInputsAgreeWithThePlainAlgorithm) {
  // Large enough for several threads and radix passes over groups of many lines; in the second
  // set every line shares a long first part, so all fall into one bucket and the sort goes
  // several key bytes deep.
  std::vector<std::string> shared = RandomLines(120'000, 5);
  for (std::string& s : shared) s = "Kitapçılık " + s;
  for (const char* locale : {"tr_TR", "en_US"})
    for (const std::vector<std::string>& text : {RandomLines(160'000, 7), shared}) {
      const std::vector<std::string_view> lines(text.begin(), text.end());
      const LineCollator collator(locale);
      EXPECT_EQ(UniqueSortedOrder(lines, collator), Reference(lines, collator)) << locale;
    }
}

// Lines over characters that sort one by one, ones that join into contractions in some locale
// (Czech ch, Danish aa, Hungarian dzs, Catalan l·l), case pairs that differ by locale, controls,
// characters beyond the per-character table and broken UTF-8.
std::vector<std::string> TrickyLines(std::size_t n, unsigned seed) {
  using namespace std::string_view_literals;
  static const std::string_view kPieces[] = {
      "a"sv, "A"sv, "c"sv, "C"sv,    "h"sv,       "H"sv,    "d"sv,  "z"sv,      "s"sv,      "y"sv,
      "l"sv, "L"sv, "n"sv, "g"sv,    "t"sv,       "o"sv,    "e"sv,  "u"sv,      "ı"sv,      "i"sv,
      "I"sv, "İ"sv, "ş"sv, "Ş"sv,    "ç"sv,       "ğ"sv,    "ö"sv,  "ü"sv,      "å"sv,      "Å"sv,
      "ä"sv, "æ"sv, "ø"sv, "ß"sv,    "é"sv,       "ñ"sv,    "ý"sv,  "ÿ"sv,      "ł"sv,      "ő"sv,
      "ű"sv, "č"sv, "ř"sv, "ž"sv,    "ĳ"sv,       "ŉ"sv,    "ſ"sv,  "·"sv,      " "sv,      "-"sv,
      "'"sv, "."sv, "1"sv, "2"sv,    "9"sv,       "\x01"sv, "\0"sv, "\u0307"sv, "\u0327"sv, "σ"sv,
      "Σ"sv, "ǆ"sv, "😀"sv, "\xC3"sv, "\xC5\x41"sv};
  std::mt19937 rng(seed);
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < n; ++i) {
    std::string s;
    for (std::size_t k = rng() % 9; k > 0; --k) s += kPieces[rng() % std::size(kPieces)];
    lines.push_back(s);
  }
  return lines;
}

// The first, coarse keys the sort orders by: with `pieces`, put together from per-character
// pieces wherever that gives ICU's bytes (as for large inputs); without, ICU's for every line.
std::vector<std::string> PrimarySortKeys(const std::vector<std::string_view>& lines,
                                         const LineCollator& collator, bool pieces) {
  const BlockedSet blocked = pieces ? MakeBlockedSet(collator.Prototype()) : nullptr;
  KeyMaker maker(collator.Prototype(), collator.Locale(), UCOL_PRIMARY, blocked.get());
  std::vector<std::string> keys(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) maker.Append(lines[i], keys[i]);
  return keys;
}

TEST(PrimarySortKeys, PiecesGiveIcusOwnKeys) {
  const std::vector<std::string> text = TrickyLines(4'000, 11);
  const std::vector<std::string_view> lines(text.begin(), text.end());
  for (const char* locale : {"tr_TR", "", "en_US", "az", "cs", "da", "es@collation=traditional",
                             "hu", "lt", "ja", "sv", "pl"}) {
    const LineCollator collator(locale);
    EXPECT_EQ(PrimarySortKeys(lines, collator, true), PrimarySortKeys(lines, collator, false))
        << locale;
  }
}

TEST(RemoveDuplicates, StreamsTheSameTextInBlocks) {
  std::string text;
  for (const std::string& s : RandomLines(5'000, 3)) text += s + "\n";
  const LineCollator collator("tr_TR");
  const std::string whole = RemoveDuplicatesText(text, collator);
  StringSink sink;
  VariantWriter out(sink, 100);
  RemoveDuplicates(text, collator, out);
  EXPECT_EQ(sink.text, whole);
  EXPECT_EQ(sink.count, static_cast<std::uint64_t>(std::count(whole.begin(), whole.end(), '\n')));
  EXPECT_EQ(RemoveDuplicatesText(whole, collator), whole);
}

TEST(RemoveDuplicates, UsesTheThreadsThatStart) {
  // Four threads wanted; the system starts `k` workers and refuses the rest (a process limit).
  std::string text;
  for (const std::string& s : RandomLines(120'000, 13)) text += s + "\n";
  const LineCollator collator("tr_TR");
  const std::string expected = RemoveDuplicatesText(text, collator);
  for (const int k : {0, 1, 2}) {
    int started = 0;
    const WorkerThreads previous =
        SetWorkerThreads({4, [&](std::function<void()> body) {
                            if (started == k)
                              throw std::system_error(EAGAIN, std::generic_category());
                            ++started;
                            return std::thread(std::move(body));
                          }});
    std::string result;
    EXPECT_NO_THROW(result = RemoveDuplicatesText(text, collator)) << k;
    SetWorkerThreads(previous);
    EXPECT_EQ(result, expected) << k << " threads started";
  }
}

// A list as a box is: its text offered in place (until it changes) or not, the last line with
// or without its LF. It records what it is told to expect.
class BoxLikeList : public MemoryLineList {
 public:
  BoxLikeList(std::string text, bool inPlace)
      : MemoryLineList(text), raw_(std::move(text)), inPlace_(inPlace) {}
  std::optional<std::string_view> TextView() const override {
    if (!inPlace_) return std::nullopt;
    return std::string_view(raw_);
  }
  void Clear() override {
    inPlace_ = false;
    MemoryLineList::Clear();
  }
  void ExpectBytes(std::uint64_t bytes) override { expected += bytes; }
  std::uint64_t expected = 0;

 private:
  std::string raw_;
  bool inPlace_;
};

TEST(RemoveDuplicates, ListsGetTheTextsResultOnAnyNumberOfThreads) {
  std::string text;
  for (const std::string& s : RandomLines(150'000, 21)) text += s + "\n";
  const LineCollator collator("tr_TR");
  const std::string expected = RemoveDuplicatesText(text, collator);
  const std::string unterminated = text.substr(0, text.size() - 1);
  for (const std::size_t threads : {1, 2, 3}) {
    const WorkerThreads previous = SetWorkerThreads({threads, nullptr});
    for (const bool inPlace : {true, false}) {
      for (const std::string& in : {text, unterminated}) {
        BoxLikeList list(in, inPlace);
        EXPECT_EQ(list.TextView().has_value(), inPlace);
        RemoveDuplicates(list, collator);
        EXPECT_EQ(list.Text(), expected) << threads << " threads, in place " << inPlace;
        EXPECT_EQ(list.expected, expected.size());
      }
    }
    SetWorkerThreads(previous);
  }
}

TEST(MemoryLineList, OffersItsTextInPlace) {
  for (const MemoryLineList& list : {MemoryLineList{}, MemoryLineList{"a", "", "b"}}) {
    ASSERT_TRUE(list.TextView().has_value());
    EXPECT_EQ(*list.TextView(), list.Text());
    EXPECT_EQ(list.TextView()->data(), list.View().data());
  }
}

TEST(LineCollator, RefusesALineTooLongForIcu) {
  // A line one byte past the limit, over pages never touched: the check comes before any read.
  const std::size_t size = kLongestSortableLine + 1;
  void* const pages =
      mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  ASSERT_NE(pages, MAP_FAILED);
  const std::vector<std::string_view> lines = {
      std::string_view(static_cast<const char*>(pages), size)};
  const LineCollator collator("tr_TR");
  std::string key;
  EXPECT_THROW(collator.AppendSortKey(lines[0], key), LineTooLongToSort);
  EXPECT_THROW(PrimarySortKeys(lines, collator, false), LineTooLongToSort);
  munmap(pages, size);
}

}  // namespace
}  // namespace typo
