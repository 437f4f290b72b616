#include "cli/sorted_output.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "typo/big_buffer.h"
#include "typo/dedupe.h"
#include "typo/line_breaks.h"

namespace typogen {

ScopedSortThreads::ScopedSortThreads(std::size_t count) : previous_(typo::SetWorkerThreads({})) {
  typo::SetWorkerThreads({count, previous_.start});
}

ScopedSortThreads::~ScopedSortThreads() {
  typo::SetWorkerThreads(std::move(previous_));
}

namespace {

// Where a variant comes from, as a run holds it beside the variant: its kind and step, score (a
// ranked record's), position and word, then its key. The step says a two-step kind's name; with
// the kind and score it fits before the position, its count of marked letters held up to 255
// (the model, which reads it before the sort, tells 1, 2, 3 and more apart). The word is an
// input line, which outlives the sort and its runs (files of this process alone): it is held as
// where it is, not copied.
struct Origin {
  std::uint8_t kind;  // typo::TypoKind
  typo::ModelStep step;
  bool part;
  std::uint8_t marks;
  std::uint32_t score;
  std::size_t position;
  const char* word;
  std::size_t wordSize;
};

// What an origin takes besides its key.
constexpr std::size_t kOriginBytes = sizeof(Origin);

// What a record costs besides its variant and origin: where its origin starts, its line's view,
// and what sorting takes per line.
constexpr std::size_t kRecordCost = 8 + 16 + typo::ExternalDedupe::kLineCost;

void AppendOrigin(std::string& out, const typo::AnnotatedVariant& v) {
  Origin origin;
  std::memset(&origin, 0, sizeof origin);  // no stray bytes in the runs' files
  origin.kind = static_cast<std::uint8_t>(v.kind);
  origin.step = v.step.step;
  origin.part = v.step.part;
  origin.marks = static_cast<std::uint8_t>(std::min<std::size_t>(v.step.marks, 0xFF));
  origin.score = v.score;
  origin.position = v.position;
  origin.word = v.word.data();
  origin.wordSize = v.word.size();
  out.append(reinterpret_cast<const char*>(&origin), sizeof origin);
  out += v.key;
}

// Hands the records of a run or of the buffer, in order, to `next`: each word and kind begun
// once for the records of it that come together.
class RecordsOut {
 public:
  explicit RecordsOut(typo::AnnotatedSink& next) : next_(next) {}
  void Put(std::string_view variant, std::string_view origin) {
    Origin o;
    std::memcpy(&o, origin.data(), sizeof o);
    const std::string_view word(o.word, o.wordSize);
    const typo::KindStep kind = typo::KindOf(static_cast<typo::TypoKind>(o.kind), o.step);
    if (!begun_ || word.data() != word_.data() || word.size() != word_.size() || kind != kind_) {
      next_.BeginWord(word, kind);
      word_ = word;
      kind_ = kind;
      begun_ = true;
    }
    typo::AnnotatedVariant v{word, kind.kind, o.position, origin.substr(sizeof o), {variant},
                             {o.step, o.part, o.marks}};
    v.score = o.score;
    next_.Put(v);
  }

 private:
  typo::AnnotatedSink& next_;
  std::string_view word_;
  typo::KindStep kind_{};
  bool begun_ = false;
};

}  // namespace

SortedRecords::SortedRecords(const SortOrder& order, const typo::OutputSize& size)
    : collator_(order.collator),
      budget_(order.space.bufferBytes),
      runs_(order.collator, typo::RunHolds::Records, order.space.bufferBytes, order.space.folder) {
  // A record holds its variant and its origin (a key of a few bytes).
  const typo::OutputSize share = typo::FittingShare(size, budget_, kRecordCost + kOriginBytes + 4);
  typo::ReserveLarge(variants_, static_cast<std::size_t>(share.bytes));
  typo::ReserveLarge(origins_, static_cast<std::size_t>((kOriginBytes + 4) * share.lines));
  typo::ReserveLarge(starts_, static_cast<std::size_t>(share.lines));
}

std::size_t SortedRecords::Cost() const noexcept {
  return variants_.size() + origins_.size() + kRecordCost * starts_.size();
}

void SortedRecords::Put(const typo::AnnotatedVariant& v) {
  if (Cost() >= budget_ && !starts_.empty()) Spill();
  v.AppendVariant(variants_);
  variants_ += '\n';
  starts_.push_back(origins_.size());
  AppendOrigin(origins_, v);
}

// The first record of each group in the buffer, in order, to `f(variant, origin)`.
template <class F>
void SortedRecords::SortBuffer(F&& f) {
  std::vector<std::string_view> lines;
  lines.reserve(starts_.size());
  typo::ForEachLine(variants_, [&](std::string_view line) { lines.push_back(line); });
  for (const std::size_t i : typo::UniqueSortedOrder(lines, collator_)) {
    const std::size_t end = i + 1 < starts_.size() ? starts_[i + 1] : origins_.size();
    f(lines[i], std::string_view(origins_).substr(starts_[i], end - starts_[i]));
  }
}

void SortedRecords::Spill() {
  runs_.BeginRun();
  SortBuffer(
      [&](std::string_view variant, std::string_view origin) { runs_.Put(variant, origin); });
  runs_.EndRun();
  variants_.clear();
  origins_.clear();
  starts_.clear();
}

void SortedRecords::Finish(typo::AnnotatedSink& next) {
  RecordsOut out(next);
  if (!runs_.HasRuns()) {
    SortBuffer(
        [&](std::string_view variant, std::string_view origin) { out.Put(variant, origin); });
    return;
  }
  if (!starts_.empty()) Spill();
  std::string().swap(variants_);  // the merge needs the memory more
  std::string().swap(origins_);
  std::vector<std::size_t>().swap(starts_);
  runs_.Finish(
      [&](std::string_view variant, std::string_view origin) { out.Put(variant, origin); });
}

SortedSynonyms::SortedSynonyms(const SortOrder& order, const typo::OutputSize& size)
    : collator_(order.collator),
      budget_(order.space.bufferBytes),
      runs_(order.collator, typo::RunHolds::Groups, order.space.bufferBytes, order.space.folder) {
  map_.Reserve(typo::FittingShare(size, budget_, SynonymMap::kBytesPerVariant + 48));
}

void SortedSynonyms::Put(const typo::AnnotatedVariant& v) {
  if (map_.MemoryUse() >= budget_ && map_.VariantCount() > 0) Spill();
  map_.Put(v);
}

namespace {

// A run's groups: each variant with its words as LF-ended items.
class GroupsToRun final : public GroupSink {
 public:
  explicit GroupsToRun(typo::ExternalMerge& runs) : runs_(runs) {}
  void Put(std::string_view variant, const std::vector<std::string_view>& words) override {
    payload_.clear();
    for (const std::string_view word : words) {
      payload_ += word;
      payload_ += '\n';
    }
    runs_.Put(variant, payload_);
  }

 private:
  typo::ExternalMerge& runs_;
  std::string payload_;
};

}  // namespace

void SortedSynonyms::Spill() {
  runs_.BeginRun();
  GroupsToRun run(runs_);
  map_.ForEachSortedGroup(collator_, run);
  runs_.EndRun();
  map_.Clear();
}

void SortedSynonyms::Finish(GroupSink& next) {
  if (!runs_.HasRuns()) {
    map_.ForEachSortedGroup(collator_, next);
    return;
  }
  if (map_.VariantCount() > 0) Spill();
  map_ = SynonymMap();
  std::vector<std::string_view> words;
  runs_.Finish([&](std::string_view variant, std::string_view payload) {
    words.clear();
    typo::ForEachLine(payload, [&](std::string_view word) { words.push_back(word); });
    next.Put(variant, words);
  });
}

}  // namespace typogen
