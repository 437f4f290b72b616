// The sort stage: `dedupe` and -u, sorted in the memory -S allows. Each sort fills its memory
// with what comes, then sorts it and spills it as a run to an unnamed file in the -T folder, and
// merges the runs at the end with typo::ExternalMerge: bare lines (typo::ExternalDedupe), records
// (the first of each group), synonym groups (the union of each group's words). What fits the
// memory never touches a file; the output is the same either way.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "cli/synonym_map.h"
#include "typo/annotated_variants.h"
#include "typo/external_dedupe.h"
#include "typo/external_merge.h"
#include "typo/line_collator.h"
#include "typo/output_size.h"
#include "typo/worker_threads.h"

namespace typogen {

// Where, in how much memory and on how many threads to sort (0: one per core).
struct SortSpace {
  std::size_t bufferBytes;
  std::string folder;
  std::size_t threads = 0;
};

// The order -u and dedupe sort in, and where.
struct SortOrder {
  const typo::LineCollator& collator;
  SortSpace space;
};

// The sort's threads for the life of the object: as many as its memory allows, started as
// before.
class ScopedSortThreads {
 public:
  explicit ScopedSortThreads(std::size_t count);
  ~ScopedSortThreads();
  ScopedSortThreads(const ScopedSortThreads&) = delete;
  ScopedSortThreads& operator=(const ScopedSortThreads&) = delete;

 private:
  typo::WorkerThreads previous_;
};

// Records sorted by variant, one of each group of variants that differ only in case: the first.
// They are gathered up to the buffer's size, then sorted, and the first of each group goes as a
// run to a temporary file; the runs are merged at the end. What fits the buffer is handed on with
// no file at all. The words must outlive the sort (they are the input's lines).
class SortedRecords final : public typo::AnnotatedSink {
 public:
  // `size`: the whole result's, for setting the buffers aside at once.
  SortedRecords(const SortOrder& order, const typo::OutputSize& size);
  void Put(const typo::AnnotatedVariant& v) override;
  // Hands on every record kept, in order. TempFolderError when the folder fails.
  void Finish(typo::AnnotatedSink& next);

 private:
  std::size_t Cost() const noexcept;
  template <class F>
  void SortBuffer(F&& f);
  void Spill();

  const typo::LineCollator& collator_;
  std::size_t budget_;
  std::string variants_;             // LF-ended
  std::string origins_;              // where each variant comes from, one after the other
  std::vector<std::size_t> starts_;  // of each origin in origins_
  typo::ExternalMerge runs_;
};

// Synonym groups sorted by variant: the map is filled up to the buffer's size, then its sorted
// groups go as a run to an unnamed file and the map starts over; the runs are merged at the
// end, each group's words united. The groups are the map's ForEachSortedGroup for the whole
// input.
class SortedSynonyms final : public typo::AnnotatedSink {
 public:
  // `size`: the whole result's, for setting the map aside at once.
  SortedSynonyms(const SortOrder& order, const typo::OutputSize& size);
  void Put(const typo::AnnotatedVariant& v) override;
  // Hands on every group, in order. TempFolderError when the folder fails.
  void Finish(GroupSink& next);

 private:
  void Spill();
  const typo::LineCollator& collator_;
  std::size_t budget_;
  SynonymMap map_;
  typo::ExternalMerge runs_;
};

}  // namespace typogen
