// Duplicate removal in bounded memory. Lines are gathered until they fill the buffer, then
// sorted and cut down in memory as RemoveDuplicates does and written out as a sorted run to an
// unnamed temporary file; the runs are merged at the end (ExternalMerge). The result is byte for
// byte what RemoveDuplicates gives for all the lines at once: the same order, and of each group of
// equal lines the first in the input. Input that fits the buffer never touches a file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "typo/external_merge.h"
#include "typo/line_collator.h"
#include "typo/variant_writer.h"

namespace typo {

class ExternalDedupe : public BlockSink {
 public:
  // What a line costs in memory beyond its bytes while it is sorted: where it starts, its place
  // in the order, its bucket. `bufferBytes` counts it for every line.
  static constexpr std::size_t kLineCost = 24;

  // Lines are sorted `bufferBytes` (text and kLineCost per line) at a time; the runs go to
  // `folder`. `expectedBytes`, when known, is how much text is coming: the buffer is set aside
  // at that size (up to `bufferBytes`) rather than grown.
  ExternalDedupe(const LineCollator& collator, std::size_t bufferBytes, std::string folder,
                 std::size_t expectedBytes = 0);
  ~ExternalDedupe() override;

  // `bytes` more text is coming: the buffer is set aside for it (up to `bufferBytes`) at once.
  void Expect(std::size_t bytes);
  // More text; lines end with LF and may be split anywhere between calls. May write a run
  // (TempFolderError, LineTooLongToSort).
  void Add(std::string_view text);
  void Write(std::string_view block, std::uint64_t /*lines*/) override { Add(block); }
  // Writes the result to `out` and flushes it. A last line without LF counts as a line.
  void Finish(VariantWriter& out);

  // The runs written to files so far (merges count too), for tests.
  std::size_t RunsWritten() const noexcept { return runs_.RunsWritten(); }

 private:
  std::size_t Cost() const noexcept { return buf_.size() + kLineCost * lines_; }
  void Spill();

  const LineCollator& collator_;
  std::size_t budget_;
  std::string buf_;
  std::size_t lines_ = 0;  // complete lines in buf_
  ExternalMerge runs_;
};

}  // namespace typo
