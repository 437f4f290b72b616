// A run is a sequence of entries, each ending in LF: a line is its key; a record or a group is
// [key size][payload size][key][payload], the sizes as 32-bit numbers. The merge orders keys as
// the in-memory sort does: by primary key, and inside equal primary keys by the full key, which
// refines it; ties go to the earlier run, which holds the earlier input, so a group's first
// entry is the same as in memory.
#include "typo/external_merge.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "typo/sort_keys.h"

namespace typo {
namespace {

// Runs are written and read a block at a time: a merge holds a block for each run it reads and
// one for what it writes. Fan-in and blocks are cut from the caller's memory, the fan-in first:
// a merge of many runs takes fewer levels, and blocks of a few KiB still read at the disk's speed.
constexpr std::size_t kMinBlock = std::size_t{4} << 10;
constexpr std::size_t kMaxBlock = std::size_t{128} << 10;
constexpr std::size_t kMaxFanIn = 64;
constexpr std::size_t kHeader = 2 * sizeof(std::uint32_t);

[[noreturn]] void CutShort() {
  throw std::runtime_error("a sorted run in the temporary folder is cut short");
}

// A key with its sort keys, the full one made once asked for.
struct Cursor {
  std::string_view key;
  std::string primary;
  std::string full;
  bool hasFull = false;
};

bool HasItem(std::string_view items, std::string_view item) {
  for (std::size_t at = 0; at < items.size();) {
    const std::size_t nl = items.find('\n', at);
    if (items.substr(at, nl - at) == item) return true;
    at = nl + 1;
  }
  return false;
}

// Appends to `items` those of `more` it does not hold yet, in their order.
void UniteItems(std::string& items, std::string_view more) {
  while (!more.empty()) {
    const std::size_t nl = more.find('\n');
    const std::size_t len = nl == std::string_view::npos ? more.size() : nl;
    const std::string_view item = more.substr(0, len);
    if (!HasItem(items, item)) {
      items.append(item);
      items += '\n';
    }
    more.remove_prefix(std::min(more.size(), len + 1));
  }
}

}  // namespace

RunReader::RunReader(TempFile& file, RunHolds holds, std::vector<char>& block)
    : file_(file), holds_(holds), buf_(block) {}

bool RunReader::Fill(std::size_t n) {
  while (end_ - pos_ < n) {
    std::memmove(buf_.data(), buf_.data() + pos_, end_ - pos_);
    end_ -= pos_;
    pos_ = 0;
    if (buf_.size() < n) buf_.resize(std::max(n, 2 * buf_.size()));  // an entry over a block
    const std::size_t got = file_.Read(buf_.data() + end_, buf_.size() - end_);
    if (got == 0) return false;
    end_ += got;
  }
  return true;
}

bool RunReader::Next() {
  if (holds_ == RunHolds::Lines) {
    for (std::size_t scanned = 0;;) {
      const char* from = buf_.data() + pos_ + scanned;
      if (const void* nl = std::memchr(from, '\n', end_ - pos_ - scanned)) {
        const auto len =
            static_cast<std::size_t>(static_cast<const char*>(nl) - buf_.data()) - pos_;
        key = std::string_view(buf_.data() + pos_, len);
        pos_ += len + 1;
        return true;
      }
      scanned = end_ - pos_;
      if (!Fill(scanned + 1)) {
        if (end_ == pos_) return false;
        CutShort();
      }
    }
  }
  if (!Fill(kHeader)) {
    if (end_ == pos_) return false;
    CutShort();
  }
  std::uint32_t sizes[2];
  std::memcpy(sizes, buf_.data() + pos_, kHeader);
  const std::size_t size = kHeader + std::size_t{sizes[0]} + sizes[1] + 1;
  if (!Fill(size) || buf_[pos_ + size - 1] != '\n') CutShort();
  const char* p = buf_.data() + pos_ + kHeader;
  key = std::string_view(p, sizes[0]);
  payload = std::string_view(p + sizes[0], sizes[1]);
  pos_ += size;
  return true;
}

struct ExternalMerge::Run {
  std::unique_ptr<TempFile> file;
  int level;  // how many merges its entries have been through
};

// Primary keys for the merges; setting them up takes milliseconds, so once.
struct ExternalMerge::MergeKeys {
  explicit MergeKeys(const LineCollator& collator)
      : blocked(MakeBlockedSet(collator.Prototype())),
        primary(collator.Prototype(), collator.Locale(), UCOL_PRIMARY, blocked.get()) {}
  BlockedSet blocked;
  KeyMaker primary;
};

// Entries into the file of the run being written, a block at a time.
class ExternalMerge::RunWriter : public BlockSink {
 public:
  RunWriter(RunHolds holds, std::size_t block) : lines(*this, block), holds_(holds) {}
  void Start(const std::string& folder) { file_ = std::make_unique<TempFile>(folder); }
  std::unique_ptr<TempFile> End() {
    lines.Flush();
    return std::move(file_);
  }
  void Put(std::string_view key, std::string_view payload) {
    if (holds_ == RunHolds::Lines) {
      lines.Line(key);
      return;
    }
    if (key.size() > UINT32_MAX || payload.size() > UINT32_MAX)
      throw std::length_error("a record too long to sort");
    const std::uint32_t sizes[2] = {static_cast<std::uint32_t>(key.size()),
                                    static_cast<std::uint32_t>(payload.size())};
    lines.Line(std::string_view(reinterpret_cast<const char*>(sizes), kHeader), key, payload);
  }
  void Write(std::string_view block, std::uint64_t count) override { file_->Write(block, count); }
  VariantWriter lines;

 private:
  std::unique_ptr<TempFile> file_;
  RunHolds holds_;
};

ExternalMerge::ExternalMerge(const LineCollator& collator, RunHolds holds, std::size_t bufferBytes,
                             std::string folder)
    : collator_(collator),
      holds_(holds),
      folder_(std::move(folder)),
      block_(std::clamp(bufferBytes / (kMaxFanIn + 1), kMinBlock, kMaxBlock)),
      fanIn_(std::clamp<std::size_t>(bufferBytes / block_, 3, kMaxFanIn + 1) - 1),
      writer_(std::make_unique<RunWriter>(holds, block_)) {}

ExternalMerge::~ExternalMerge() = default;

void ExternalMerge::BeginRun() {
  writer_->Start(folder_);
}

void ExternalMerge::Put(std::string_view key, std::string_view payload) {
  writer_->Put(key, payload);
}

VariantWriter& ExternalMerge::Lines() {
  return writer_->lines;
}

namespace {
std::atomic<std::size_t> sortedRunsInProcess{0};
}  // namespace

std::size_t ExternalMerge::SortedRunsInProcess() noexcept {
  return sortedRunsInProcess;
}

void ExternalMerge::EndRun() {
  runs_.push_back(std::make_unique<Run>(Run{writer_->End(), 0}));
  ++runsWritten_;
  ++sortedRunsInProcess;
  // Runs of one level are merged as soon as there are enough of them, so that few files are
  // open at once and each entry goes through few merges. Only neighbours merge: the runs stay
  // in input order.
  while (runs_.size() >= fanIn_) {
    const std::size_t first = runs_.size() - fanIn_;
    const int level = runs_[first]->level;
    if (!std::all_of(runs_.begin() + static_cast<std::ptrdiff_t>(first), runs_.end(),
                     [&](const auto& r) { return r->level == level; }))
      break;
    MergeRuns(first, fanIn_);
  }
}

void ExternalMerge::MergeRuns(std::size_t first, std::size_t count) {
  std::vector<std::unique_ptr<TempFile>> group;
  int level = 0;
  for (std::size_t i = first; i < first + count; ++i) {
    group.push_back(std::move(runs_[i]->file));
    level = std::max(level, runs_[i]->level);
  }
  writer_->Start(folder_);
  Merge(group, [&](std::string_view key, std::string_view payload) { writer_->Put(key, payload); });
  runs_.erase(runs_.begin() + static_cast<std::ptrdiff_t>(first + 1),
              runs_.begin() + static_cast<std::ptrdiff_t>(first + count));
  *runs_[first] = Run{writer_->End(), level + 1};
  ++runsWritten_;
}

void ExternalMerge::Finish(const GroupFn& group) {
  while (runs_.size() > fanIn_) MergeRuns(0, fanIn_);
  std::vector<std::unique_ptr<TempFile>> files;
  for (auto& run : runs_) files.push_back(std::move(run->file));
  runs_.clear();
  Merge(files, group);
}

void ExternalMerge::Merge(const std::vector<std::unique_ptr<TempFile>>& runs,
                          const GroupFn& group) {
  if (runs.empty()) return;
  if (!keys_) keys_ = std::make_unique<MergeKeys>(collator_);
  KeyMaker& primary = keys_->primary;
  std::vector<RunReader> readers;
  std::vector<Cursor> at(runs.size());
  readers.reserve(runs.size());
  while (readBlocks_.size() < runs.size()) readBlocks_.emplace_back(block_);
  for (std::size_t i = 0; i < runs.size(); ++i)
    readers.emplace_back(*runs[i], holds_, readBlocks_[i]);

  const auto full = [&](Cursor& c) -> const std::string& {
    if (!c.hasFull) {
      c.full.clear();
      collator_.AppendSortKey(c.key, c.full);
      c.hasFull = true;
    }
    return c.full;
  };
  // Equal keys and equal bytes are the common case of equal lines; the full key settles the rest.
  const auto compare = [&](Cursor& a, Cursor& b) {
    if (const int c = a.primary.compare(b.primary); c != 0) return c;
    if (a.key == b.key) return 0;
    return full(a).compare(full(b));
  };
  // A min-heap of runs by their current key, the earlier run first among equal keys.
  std::vector<std::size_t> heap;
  const auto later = [&](std::size_t a, std::size_t b) {
    const int c = compare(at[a], at[b]);
    return c != 0 ? c > 0 : a > b;
  };
  const auto advance = [&](std::size_t i) {
    if (!readers[i].Next()) return false;
    Cursor& c = at[i];
    c.key = readers[i].key;
    c.hasFull = false;
    c.primary.clear();
    primary.Append(c.key, c.primary);
    return true;
  };
  for (std::size_t i = 0; i < readers.size(); ++i)
    if (advance(i)) {
      heap.push_back(i);
      std::push_heap(heap.begin(), heap.end(), later);
    }

  // The group being gathered: its first key (owned by `last`) and its payload.
  Cursor last;
  std::string lastKey, payload;
  bool any = false;
  while (!heap.empty()) {
    std::pop_heap(heap.begin(), heap.end(), later);
    const std::size_t i = heap.back();
    heap.pop_back();
    Cursor& c = at[i];
    if (!any || compare(c, last) != 0) {
      if (any) group(lastKey, payload);
      lastKey.assign(c.key);
      last.key = lastKey;
      last.primary.assign(c.primary);
      last.hasFull = c.hasFull;
      if (c.hasFull) last.full.assign(c.full);
      payload.assign(readers[i].payload);
      any = true;
    } else if (holds_ == RunHolds::Groups) {
      UniteItems(payload, readers[i].payload);
    }
    if (advance(i)) {
      heap.push_back(i);
      std::push_heap(heap.begin(), heap.end(), later);
    }
  }
  if (any) group(lastKey, payload);
}

}  // namespace typo
