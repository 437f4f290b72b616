#include "cli/sorted_output.h"

#include <memory>
#include <utility>

#include "cli/exit_codes.h"
#include "cli/generate_variants.h"
#include "cli/input_text.h"
#include "cli/record_formats.h"
#include "cli/synonym_map.h"
#include "typo/big_buffer.h"
#include "typo/dedupe.h"
#include "typo/external_dedupe.h"
#include "typo/external_merge.h"
#include "typo/line_breaks.h"
#include "typo/output_size.h"
#include "typo/worker_threads.h"

namespace typogen {
namespace {

// The sort's threads for the life of the object: as many as its memory allows, started as
// before.
class ScopedSortThreads {
 public:
  explicit ScopedSortThreads(std::size_t count) : previous_(typo::SetWorkerThreads({})) {
    typo::SetWorkerThreads({count, previous_.start});
  }
  ~ScopedSortThreads() { typo::SetWorkerThreads(std::move(previous_)); }
  ScopedSortThreads(const ScopedSortThreads&) = delete;
  ScopedSortThreads& operator=(const ScopedSortThreads&) = delete;

 private:
  typo::WorkerThreads previous_;
};

// -u for a record format in bounded memory: variants and their records are gathered up to the
// buffer's size, then sorted, and the first record of each group goes as a run to a temporary
// file; the runs are merged at the end. What fits the buffer is written with no file at all.
template <class Format>
class SortedRecords final : public typo::AnnotatedSink {
 public:
  // What a record costs besides its bytes: where its record starts, its line's view, and what
  // sorting takes per line.
  static constexpr std::size_t kRecordCost = 8 + 16 + typo::ExternalDedupe::kLineCost;

  // `size`: the whole result's, for setting the buffers aside at once.
  SortedRecords(const typo::LineCollator& collator, const typo::OutputSize& size,
                std::size_t bufferBytes, std::string folder)
      : collator_(collator),
        budget_(bufferBytes),
        runs_(collator, typo::RunHolds::Records, bufferBytes, std::move(folder)) {
    // A record holds its variant and word (about as long), and the other fields.
    const typo::OutputSize share =
        typo::FittingShare(size, bufferBytes, 2 * kRecordCost + Format::kFieldBytes);
    typo::ReserveLarge(variants_, static_cast<std::size_t>(share.bytes));
    typo::ReserveLarge(
        records_, static_cast<std::size_t>(2 * share.bytes + Format::kFieldBytes * share.lines));
    typo::ReserveLarge(starts_, static_cast<std::size_t>(share.lines));
  }
  void BeginWord(std::string_view word, typo::TypoKind kind) override {
    format_.BeginWord(word, kind);
  }
  void Put(const typo::AnnotatedVariant& v) override {
    if (Cost() >= budget_ && !starts_.empty()) Spill();
    v.AppendVariant(variants_);
    variants_ += '\n';
    const std::size_t at = records_.size();
    records_.resize(at + format_.Bound(v));
    records_.resize(
        static_cast<std::size_t>(format_.Format(records_.data() + at, v) - records_.data()));
    starts_.push_back(at);
  }
  void Finish(typo::BlockSink& out) {
    typo::VariantWriter buf(out);
    if (!Format::kHeader.empty()) buf.Append(Format::kHeader);
    if (!runs_.HasRuns()) {
      SortBuffer([&](std::string_view, std::string_view record) { buf.Append(record); });
    } else {
      if (!starts_.empty()) Spill();
      std::string().swap(variants_);  // the merge needs the memory more
      std::string().swap(records_);
      std::vector<std::size_t>().swap(starts_);
      runs_.Finish([&](std::string_view, std::string_view record) { buf.Append(record); });
    }
    buf.Flush();
  }

 private:
  std::size_t Cost() const noexcept {
    return variants_.size() + records_.size() + kRecordCost * starts_.size();
  }
  // The first record of each group in the buffer, in order, to `f(variant, record)`.
  template <class F>
  void SortBuffer(F&& f) {
    std::vector<std::string_view> lines;
    lines.reserve(starts_.size());
    typo::ForEachLine(variants_, [&](std::string_view line) { lines.push_back(line); });
    for (const std::size_t i : typo::UniqueSortedOrder(lines, collator_)) {
      const std::size_t end = i + 1 < starts_.size() ? starts_[i + 1] : records_.size();
      f(lines[i], std::string_view(records_).substr(starts_[i], end - starts_[i]));
    }
  }
  void Spill() {
    runs_.BeginRun();
    SortBuffer(
        [&](std::string_view variant, std::string_view record) { runs_.Put(variant, record); });
    runs_.EndRun();
    variants_.clear();
    records_.clear();
    starts_.clear();
  }

  const typo::LineCollator& collator_;
  std::size_t budget_;
  Format format_;
  std::string variants_;             // LF-ended
  std::string records_;              // one after the other
  std::vector<std::size_t> starts_;  // of each record in records_
  typo::ExternalMerge runs_;
};

// synonyms -u in bounded memory: the map is filled up to `bufferBytes`, then its sorted groups
// go as a run to an unnamed file in `folder` and the map starts over; the runs are merged at
// the end, each group's words united. The output is the map's WriteSorted for the whole input.
class SortedSynonyms final : public typo::AnnotatedSink {
 public:
  // `size`: the whole result's, for setting the map aside at once.
  SortedSynonyms(const typo::LineCollator& collator, const typo::OutputSize& size,
                 std::size_t bufferBytes, std::string folder);
  void Put(const typo::AnnotatedVariant& v) override;
  void Finish(typo::BlockSink& out);

 private:
  void Spill();
  const typo::LineCollator& collator_;
  std::size_t budget_;
  SynonymMap map_;
  typo::ExternalMerge runs_;
  std::string payload_;  // scratch
};

SortedSynonyms::SortedSynonyms(const typo::LineCollator& collator, const typo::OutputSize& size,
                               std::size_t bufferBytes, std::string folder)
    : collator_(collator),
      budget_(bufferBytes),
      runs_(collator, typo::RunHolds::Groups, bufferBytes, std::move(folder)) {
  map_.Reserve(typo::FittingShare(size, bufferBytes, SynonymMap::kBytesPerVariant + 48));
}

void SortedSynonyms::Put(const typo::AnnotatedVariant& v) {
  if (map_.MemoryUse() >= budget_ && map_.VariantCount() > 0) Spill();
  map_.Put(v);
}

void SortedSynonyms::Spill() {
  runs_.BeginRun();
  map_.ForEachSortedGroup(
      collator_, [&](std::string_view variant, const std::vector<std::string_view>& words) {
        payload_.clear();
        for (const std::string_view word : words) {
          payload_ += word;
          payload_ += '\n';
        }
        runs_.Put(variant, payload_);
      });
  runs_.EndRun();
  map_.Clear();
}

void SortedSynonyms::Finish(typo::BlockSink& out) {
  if (!runs_.HasRuns()) {
    map_.WriteSorted(collator_, out);
    return;
  }
  if (map_.VariantCount() > 0) Spill();
  map_ = SynonymMap();
  typo::VariantWriter blocks(out);
  std::string line;
  std::vector<std::string_view> words;
  runs_.Finish([&](std::string_view variant, std::string_view payload) {
    words.clear();
    typo::ForEachLine(payload, [&](std::string_view word) { words.push_back(word); });
    line.clear();
    AppendSynonymLine(line, variant, words);
    blocks.Append(line);
  });
  blocks.Flush();
}

}  // namespace

int DedupeInput(const std::vector<std::string>& files, const std::optional<std::string>& encoding,
                InputSource& in, const typo::LineCollator& collator, const SortSpace& space,
                typo::BlockSink& out, std::string& err) {
  const ScopedSortThreads threads(space.threads);
  typo::ExternalDedupe dedupe(collator, space.bufferBytes, space.folder);
  const int rc = StreamInput(
      files, encoding, in, typo::kLongestSortableLine,
      [&](std::uint64_t size) { dedupe.Expect(static_cast<std::size_t>(size)); },
      [&](std::string_view text) { dedupe.Add(text); }, err);
  if (rc != kExitOk) return rc;
  typo::VariantWriter writer(out);
  dedupe.Finish(writer);
  return kExitOk;
}

void WriteSortedVariants(OutputFormat format, std::span<const typo::TypoKind> kinds,
                         const KindData& data, std::string_view text, DropWords* filter,
                         const typo::LineCollator& collator, const SortSpace& space,
                         typo::BlockSink& out) {
  const ScopedSortThreads threads(space.threads);
  const typo::OutputSize size = Measure(kinds, data, text);
  switch (format) {
    case OutputFormat::Lines: {
      typo::ExternalDedupe dedupe(collator, space.bufferBytes, space.folder,
                                  static_cast<std::size_t>(size.bytes));
      GenerateLines(kinds, data, text, filter, dedupe);
      typo::VariantWriter writer(out);
      dedupe.Finish(writer);
      return;
    }
    case OutputFormat::Csv: {
      SortedRecords<CsvFormat<','>> records(collator, size, space.bufferBytes, space.folder);
      GenerateRecords(kinds, data, text, filter, records);
      records.Finish(out);
      return;
    }
    case OutputFormat::CsvExcel: {
      SortedRecords<CsvFormat<';'>> records(collator, size, space.bufferBytes, space.folder);
      GenerateRecords(kinds, data, text, filter, records);
      records.Finish(out);
      return;
    }
    case OutputFormat::Jsonl: {
      SortedRecords<JsonlFormat> records(collator, size, space.bufferBytes, space.folder);
      GenerateRecords(kinds, data, text, filter, records);
      records.Finish(out);
      return;
    }
    case OutputFormat::Xlsx: {
      SortedRecords<XlsxFields> records(collator, size, space.bufferBytes, space.folder);
      GenerateRecords(kinds, data, text, filter, records);
      records.Finish(out);
      return;
    }
    case OutputFormat::Synonyms: {
      SortedSynonyms synonyms(collator, size, space.bufferBytes, space.folder);
      GenerateRecords(kinds, data, text, filter, synonyms);
      synonyms.Finish(out);
      return;
    }
  }
}

}  // namespace typogen
