#include "typo/external_dedupe.h"

#include <algorithm>
#include <utility>

#include "typo/big_buffer.h"
#include "typo/dedupe.h"

namespace typo {

ExternalDedupe::ExternalDedupe(const LineCollator& collator, std::size_t bufferBytes,
                               std::string folder, std::size_t expectedBytes)
    : collator_(collator),
      budget_(std::max<std::size_t>(bufferBytes, 1)),
      runs_(collator, RunHolds::Lines, budget_, std::move(folder)) {
  ReserveLarge(buf_, std::min(budget_, expectedBytes) + 1);
}

ExternalDedupe::~ExternalDedupe() = default;

void ExternalDedupe::Expect(std::size_t bytes) {
  ReserveLarge(buf_, std::min(budget_, buf_.size() + bytes) + 1);
}

void ExternalDedupe::Add(std::string_view text) {
  while (!text.empty()) {
    if (Cost() >= budget_ && lines_ > 0) Spill();
    // As many bytes as surely fit, even if each were a line of its own; at least one line.
    const std::size_t room = budget_ > Cost() ? budget_ - Cost() : 0;
    std::size_t take = std::min(text.size(), room / (kLineCost + 1));
    if (take == 0) {
      const std::size_t nl = text.find('\n');
      take = nl == std::string_view::npos ? text.size() : nl + 1;
    }
    const std::string_view piece = text.substr(0, take);
    buf_.append(piece);
    lines_ += static_cast<std::size_t>(std::count(piece.begin(), piece.end(), '\n'));
    text.remove_prefix(take);
  }
}

void ExternalDedupe::Spill() {
  const std::size_t cut = buf_.rfind('\n') + 1;
  runs_.BeginRun();
  RemoveDuplicates(std::string_view(buf_).substr(0, cut), collator_, runs_.Lines());
  runs_.EndRun();
  buf_.erase(0, cut);
  lines_ = 0;
}

void ExternalDedupe::Finish(VariantWriter& out) {
  if (!buf_.empty() && buf_.back() != '\n') {
    buf_ += '\n';
    ++lines_;
  }
  if (!runs_.HasRuns()) {
    RemoveDuplicates(buf_, collator_, out);
    std::string().swap(buf_);
    return;
  }
  if (lines_ > 0) Spill();
  std::string().swap(buf_);  // the merge needs the memory more
  runs_.Finish([&](std::string_view line, std::string_view) { out.Line(line); });
  out.Flush();
}

}  // namespace typo
