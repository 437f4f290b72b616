// Sorting records keyed by a line in bounded memory, for results that carry more than the line:
// the caller sorts what fits in its memory and hands each sorted run over one group at a time
// (a group: the records whose keys differ only in case, as RemoveDuplicates groups lines); the
// runs go to unnamed temporary files and are merged at the end in the order the in-memory sort
// gives, each group under the key of its first record in the input. A group carries a payload:
// its first record's (KeepFirst), or all its records' LF-ended items, each once, in order of
// first appearance (Union).
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "typo/line_collator.h"
#include "typo/temp_file.h"

namespace typo {

class ExternalGroupSort {
 public:
  enum class Payload { KeepFirst, Union };
  using GroupFn = std::function<void(std::string_view key, std::string_view payload)>;

  // `bufferBytes` is the caller's sorting memory: the merges read that much at most. Runs go to
  // `folder`.
  ExternalGroupSort(const LineCollator& collator, Payload payload, std::size_t bufferBytes,
                    std::string folder);
  ~ExternalGroupSort();
  ExternalGroupSort(const ExternalGroupSort&) = delete;
  ExternalGroupSort& operator=(const ExternalGroupSort&) = delete;

  // A run is written between BeginRun and EndRun: its groups sorted, one Put each, in a run that
  // holds later input than the runs before it. TempFolderError when the folder fails.
  void BeginRun();
  void Put(std::string_view key, std::string_view payload);
  void EndRun();

  bool HasRuns() const noexcept { return !runs_.empty(); }
  // Merges the runs and hands over every group, in order.
  void Finish(const GroupFn& group);

  // The runs written to files so far (merges count too), for tests.
  std::size_t RunsWritten() const noexcept { return runsWritten_; }

 private:
  struct Run;
  struct MergeKeys;
  class RunWriter;
  void MergeRuns(std::size_t first, std::size_t count);
  void Merge(const std::vector<std::unique_ptr<TempFile>>& runs, const GroupFn& group);

  const LineCollator& collator_;
  Payload payload_;
  std::string folder_;
  std::size_t fanIn_;
  std::vector<std::unique_ptr<Run>> runs_;
  std::unique_ptr<RunWriter> writing_;
  std::size_t runsWritten_ = 0;
  std::unique_ptr<MergeKeys> keys_;  // made at the first merge, kept for the others
};

}  // namespace typo
