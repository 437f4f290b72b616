// Sorted runs in temporary files and their merge. The merge orders lines as the in-memory sort
// does: by primary key, and inside equal primary keys by the full key, which refines it. Ties
// go to the earlier run, which holds the earlier lines of the input, so the survivor of a group
// is the same line as in memory.
#include "typo/external_dedupe.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "typo/big_buffer.h"
#include "typo/dedupe.h"
#include "typo/sort_keys.h"

namespace typo {
namespace {

// Reading and writing runs a block at a time; a merge holds one read block per run.
constexpr std::size_t kBlock = std::size_t{128} << 10;
constexpr std::size_t kMaxFanIn = 64;

// The lines of one run, in order, each with its sort keys once asked for.
class RunReader {
 public:
  explicit RunReader(TempFile& file) : file_(file), buf_(kBlock) {}

  // Moves to the next line; false at the end of the run. The line before is gone.
  bool Next() {
    for (;;) {
      if (const void* nl = std::memchr(buf_.data() + pos_, '\n', end_ - pos_)) {
        const std::size_t len =
            static_cast<std::size_t>(static_cast<const char*>(nl) - buf_.data()) - pos_;
        line = std::string_view(buf_.data() + pos_, len);
        pos_ += len + 1;
        hasFull = false;
        return true;
      }
      std::memmove(buf_.data(), buf_.data() + pos_, end_ - pos_);
      end_ -= pos_;
      pos_ = 0;
      if (end_ == buf_.size()) buf_.resize(2 * buf_.size());  // a line longer than the block
      const std::size_t n = file_.Read(buf_.data() + end_, buf_.size() - end_);
      if (n == 0) return false;  // runs end with LF: nothing is left over
      end_ += n;
    }
  }

  std::string_view line;
  std::string key;   // primary key
  std::string full;  // full key, once hasFull
  bool hasFull = false;

 private:
  TempFile& file_;
  std::vector<char> buf_;
  std::size_t pos_ = 0, end_ = 0;
};

}  // namespace

struct ExternalDedupe::Run {
  std::unique_ptr<TempFile> file;
  int level;  // how many merges its lines have been through
};

// Primary keys for the merges; setting them up takes milliseconds, so once.
struct ExternalDedupe::MergeKeys {
  explicit MergeKeys(const LineCollator& collator)
      : blocked(MakeBlockedSet(collator.Prototype())),
        primary(collator.Prototype(), collator.Locale(), UCOL_PRIMARY, blocked.get()) {}
  BlockedSet blocked;
  KeyMaker primary;
};

ExternalDedupe::ExternalDedupe(const LineCollator& collator, std::size_t bufferBytes,
                               std::string folder, std::size_t expectedBytes)
    : collator_(collator),
      budget_(std::max<std::size_t>(bufferBytes, 1)),
      folder_(std::move(folder)),
      fanIn_(std::clamp<std::size_t>(budget_ / (2 * kBlock), 2, kMaxFanIn)) {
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
  auto file = std::make_unique<TempFile>(folder_);
  {
    VariantWriter writer(*file, kBlock);
    RemoveDuplicates(std::string_view(buf_).substr(0, cut), collator_, writer);
  }
  buf_.erase(0, cut);
  lines_ = 0;
  runs_.push_back(std::make_unique<Run>(Run{std::move(file), 0}));
  ++runsWritten_;
  // Runs of one level are merged as soon as there are enough of them, so that few files are
  // open at once and each line goes through few merges. Only neighbours merge: the runs stay in
  // input order.
  while (runs_.size() >= fanIn_) {
    const std::size_t first = runs_.size() - fanIn_;
    const int level = runs_[first]->level;
    if (!std::all_of(runs_.begin() + static_cast<std::ptrdiff_t>(first), runs_.end(),
                     [&](const auto& r) { return r->level == level; }))
      break;
    MergeRuns(first, fanIn_);
  }
}

void ExternalDedupe::MergeRuns(std::size_t first, std::size_t count) {
  std::vector<std::unique_ptr<TempFile>> group;
  int level = 0;
  for (std::size_t i = first; i < first + count; ++i) {
    group.push_back(std::move(runs_[i]->file));
    level = std::max(level, runs_[i]->level);
  }
  auto merged = std::make_unique<TempFile>(folder_);
  {
    VariantWriter writer(*merged, kBlock);
    Merge(group, writer);
    writer.Flush();
  }
  runs_.erase(runs_.begin() + static_cast<std::ptrdiff_t>(first + 1),
              runs_.begin() + static_cast<std::ptrdiff_t>(first + count));
  *runs_[first] = Run{std::move(merged), level + 1};
  ++runsWritten_;
}

void ExternalDedupe::Finish(VariantWriter& out) {
  if (!buf_.empty() && buf_.back() != '\n') {
    buf_ += '\n';
    ++lines_;
  }
  if (runs_.empty()) {
    RemoveDuplicates(buf_, collator_, out);
    std::string().swap(buf_);
    return;
  }
  if (lines_ > 0) Spill();
  std::string().swap(buf_);  // the merge needs the memory more
  while (runs_.size() > fanIn_) MergeRuns(0, fanIn_);
  std::vector<std::unique_ptr<TempFile>> group;
  for (auto& run : runs_) group.push_back(std::move(run->file));
  runs_.clear();
  Merge(group, out);
  out.Flush();
}

void ExternalDedupe::Merge(const std::vector<std::unique_ptr<TempFile>>& runs, VariantWriter& out) {
  if (!keys_) keys_ = std::make_unique<MergeKeys>(collator_);
  KeyMaker& primary = keys_->primary;
  std::vector<RunReader> readers;
  readers.reserve(runs.size());
  for (const auto& run : runs) readers.emplace_back(*run);

  const auto full = [&](RunReader& r) -> const std::string& {
    if (!r.hasFull) {
      r.full.clear();
      collator_.AppendSortKey(r.line, r.full);
      r.hasFull = true;
    }
    return r.full;
  };
  // Equal keys and equal bytes are the common case of equal lines; the full key settles the rest.
  const auto compare = [&](RunReader& a, RunReader& b) {
    if (const int c = a.key.compare(b.key); c != 0) return c;
    if (a.line == b.line) return 0;
    return full(a).compare(full(b));
  };
  // A min-heap of runs by their current line, the earlier run first among equal lines.
  std::vector<std::size_t> heap;
  const auto later = [&](std::size_t a, std::size_t b) {
    const int c = compare(readers[a], readers[b]);
    return c != 0 ? c > 0 : a > b;
  };
  const auto advance = [&](std::size_t i) {
    RunReader& r = readers[i];
    if (!r.Next()) return false;
    r.key.clear();
    primary.Append(r.line, r.key);
    return true;
  };
  for (std::size_t i = 0; i < readers.size(); ++i)
    if (advance(i)) {
      heap.push_back(i);
      std::push_heap(heap.begin(), heap.end(), later);
    }

  // The last line written, to drop the lines equal to it from later runs.
  RunReader last(*runs.front());
  std::string lastLine;
  bool any = false;
  while (!heap.empty()) {
    std::pop_heap(heap.begin(), heap.end(), later);
    const std::size_t i = heap.back();
    heap.pop_back();
    RunReader& r = readers[i];
    if (!any || compare(r, last) != 0) {
      out.Line(r.line);
      lastLine.assign(r.line);
      last.line = lastLine;
      last.key.assign(r.key);
      last.hasFull = r.hasFull;
      if (r.hasFull) last.full.assign(r.full);
      any = true;
    }
    if (advance(i)) {
      heap.push_back(i);
      std::push_heap(heap.begin(), heap.end(), later);
    }
  }
}

}  // namespace typo
