// Sorted runs in unnamed temporary files and their merge, for whatever a run holds: bare lines
// (dedupe, -u), records keyed by their variant (-u in CSV and JSON Lines), or groups of words
// keyed by their variant (-u in synonyms). The caller sorts what fits its memory and writes it
// as a run, its keys in order, one entry per group (a group: the keys that differ only in case,
// as RemoveDuplicates groups lines), each run holding later input than the runs before it. The
// merge hands over every group in the order the in-memory sort gives, under the key of its
// first entry in the input. Every spill, cascade and merge of typogen's sorts happens here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "typo/line_collator.h"
#include "typo/temp_file.h"
#include "typo/variant_writer.h"

namespace typo {

// What the entries of a run hold.
enum class RunHolds {
  Lines,    // the key alone; a group keeps its first key
  Records,  // a key and its record; a group keeps its first entry's record
  Groups,   // a key and LF-ended items; a group gets all its entries' items, each once, in order
};

// Reads the entries of one run in order, through `block`, which it grows for an entry longer
// than the block. Throws std::runtime_error for a run cut short.
class RunReader {
 public:
  RunReader(TempFile& file, RunHolds holds, std::vector<char>& block);
  // Moves to the next entry; false at the end of the run. The entry before is gone.
  bool Next();
  std::string_view key;
  std::string_view payload;

 private:
  // At least `n` bytes from pos_ in the buffer; false if the run ends first.
  bool Fill(std::size_t n);
  TempFile& file_;
  RunHolds holds_;
  std::vector<char>& buf_;
  std::size_t pos_ = 0, end_ = 0;
};

class ExternalMerge {
 public:
  using GroupFn = std::function<void(std::string_view key, std::string_view payload)>;

  // `bufferBytes` is the caller's sorting memory: the merges read that much at most, in blocks
  // cut from it (below 12 KiB, three blocks of 4 KiB). Runs go to `folder`.
  ExternalMerge(const LineCollator& collator, RunHolds holds, std::size_t bufferBytes,
                std::string folder);
  ~ExternalMerge();
  ExternalMerge(const ExternalMerge&) = delete;
  ExternalMerge& operator=(const ExternalMerge&) = delete;

  // A run is written between BeginRun and EndRun, its entries in order: by Put, or for lines
  // also straight into Lines() (LF-ended). TempFolderError when the folder fails.
  void BeginRun();
  void Put(std::string_view key, std::string_view payload = {});
  VariantWriter& Lines();
  void EndRun();

  bool HasRuns() const noexcept { return !runs_.empty(); }
  // Merges the runs and hands over every group, in order.
  void Finish(const GroupFn& group);

  // The runs written to files so far (merges count too), for tests.
  std::size_t RunsWritten() const noexcept { return runsWritten_; }
  // The runs every merge of this process has written to files (sorted runs, not merges), for
  // tests that see a whole program run but not its merges.
  static std::size_t SortedRunsInProcess() noexcept;

 private:
  struct Run;
  struct MergeKeys;
  class RunWriter;
  void MergeRuns(std::size_t first, std::size_t count);
  void Merge(const std::vector<std::unique_ptr<TempFile>>& runs, const GroupFn& group);

  const LineCollator& collator_;
  RunHolds holds_;
  std::string folder_;
  std::size_t block_;
  std::size_t fanIn_;
  std::vector<std::unique_ptr<Run>> runs_;
  // Made once and kept: every run and merge writes through the one writer, and every merge
  // reads through the same blocks.
  std::unique_ptr<RunWriter> writer_;
  std::vector<std::vector<char>> readBlocks_;
  std::size_t runsWritten_ = 0;
  std::unique_ptr<MergeKeys> keys_;  // made at the first merge, kept for the others
};

}  // namespace typo
