// Runs hold records as two lengths and the bytes: [key size][payload size][key][payload]. The
// merge orders keys as ExternalDedupe does: by primary key, and inside equal primary keys by the
// full key, which refines it; ties go to the earlier run, which holds the earlier input.
#include "typo/external_group_sort.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "typo/sort_keys.h"

namespace typo {
namespace {

constexpr std::size_t kBlock = std::size_t{128} << 10;
constexpr std::size_t kMaxFanIn = 64;
constexpr std::size_t kHeader = 2 * sizeof(std::uint32_t);

// A key with its sort keys, made once asked for.
struct Cursor {
  std::string_view key;
  std::string primary;
  std::string full;
  bool hasFull = false;
};

class RecordReader {
 public:
  explicit RecordReader(TempFile& file) : file_(file), buf_(kBlock) {}

  // Moves to the next record; false at the end of the run. The record before is gone.
  bool Next() {
    if (!Fill(kHeader)) {
      if (end_ == pos_) return false;
      throw std::runtime_error("a sorted run in the temporary folder is cut short");
    }
    std::uint32_t sizes[2];
    std::memcpy(sizes, buf_.data() + pos_, kHeader);
    if (!Fill(kHeader + sizes[0] + sizes[1]))
      throw std::runtime_error("a sorted run in the temporary folder is cut short");
    const char* p = buf_.data() + pos_ + kHeader;
    at.key = std::string_view(p, sizes[0]);
    payload = std::string_view(p + sizes[0], sizes[1]);
    at.hasFull = false;
    pos_ += kHeader + sizes[0] + sizes[1];
    return true;
  }

  Cursor at;
  std::string_view payload;

 private:
  // At least `n` bytes from pos_ in the buffer; false if the run ends first.
  bool Fill(std::size_t n) {
    while (end_ - pos_ < n) {
      std::memmove(buf_.data(), buf_.data() + pos_, end_ - pos_);
      end_ -= pos_;
      pos_ = 0;
      if (buf_.size() < n) buf_.resize(std::max(n, 2 * buf_.size()));
      const std::size_t got = file_.Read(buf_.data() + end_, buf_.size() - end_);
      if (got == 0) return false;
      end_ += got;
    }
    return true;
  }

  TempFile& file_;
  std::vector<char> buf_;
  std::size_t pos_ = 0, end_ = 0;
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

struct ExternalGroupSort::Run {
  std::unique_ptr<TempFile> file;
  int level;  // how many merges its records have been through
};

struct ExternalGroupSort::MergeKeys {
  explicit MergeKeys(const LineCollator& collator)
      : blocked(MakeBlockedSet(collator.Prototype())),
        primary(collator.Prototype(), collator.Locale(), UCOL_PRIMARY, blocked.get()) {}
  BlockedSet blocked;
  KeyMaker primary;
};

// Records into a run, a block at a time.
class ExternalGroupSort::RunWriter {
 public:
  explicit RunWriter(std::string folder) : file(std::make_unique<TempFile>(folder)) {}
  void Put(std::string_view key, std::string_view payload) {
    if (key.size() > UINT32_MAX || payload.size() > UINT32_MAX)
      throw std::length_error("a record too long to sort");
    const std::uint32_t sizes[2] = {static_cast<std::uint32_t>(key.size()),
                                    static_cast<std::uint32_t>(payload.size())};
    block_.append(reinterpret_cast<const char*>(sizes), kHeader);
    block_.append(key);
    block_.append(payload);
    if (block_.size() >= kBlock) Flush();
  }
  void Flush() {
    if (!block_.empty()) file->Write(block_, 0);
    block_.clear();
  }
  std::unique_ptr<TempFile> file;

 private:
  std::string block_;
};

ExternalGroupSort::ExternalGroupSort(const LineCollator& collator, Payload payload,
                                     std::size_t bufferBytes, std::string folder)
    : collator_(collator),
      payload_(payload),
      folder_(std::move(folder)),
      fanIn_(std::clamp<std::size_t>(bufferBytes / (2 * kBlock), 2, kMaxFanIn)) {}

ExternalGroupSort::~ExternalGroupSort() = default;

void ExternalGroupSort::BeginRun() {
  writing_ = std::make_unique<RunWriter>(folder_);
}

void ExternalGroupSort::Put(std::string_view key, std::string_view payload) {
  writing_->Put(key, payload);
}

void ExternalGroupSort::EndRun() {
  writing_->Flush();
  runs_.push_back(std::make_unique<Run>(Run{std::move(writing_->file), 0}));
  writing_.reset();
  ++runsWritten_;
  // As ExternalDedupe does: runs of one level are merged, neighbours only, as soon as there are
  // enough of them, so few files are open at once and the runs stay in input order.
  while (runs_.size() >= fanIn_) {
    const std::size_t first = runs_.size() - fanIn_;
    const int level = runs_[first]->level;
    if (!std::all_of(runs_.begin() + static_cast<std::ptrdiff_t>(first), runs_.end(),
                     [&](const auto& r) { return r->level == level; }))
      break;
    MergeRuns(first, fanIn_);
  }
}

void ExternalGroupSort::MergeRuns(std::size_t first, std::size_t count) {
  std::vector<std::unique_ptr<TempFile>> group;
  int level = 0;
  for (std::size_t i = first; i < first + count; ++i) {
    group.push_back(std::move(runs_[i]->file));
    level = std::max(level, runs_[i]->level);
  }
  RunWriter merged(folder_);
  Merge(group, [&](std::string_view key, std::string_view payload) { merged.Put(key, payload); });
  merged.Flush();
  runs_.erase(runs_.begin() + static_cast<std::ptrdiff_t>(first + 1),
              runs_.begin() + static_cast<std::ptrdiff_t>(first + count));
  *runs_[first] = Run{std::move(merged.file), level + 1};
  ++runsWritten_;
}

void ExternalGroupSort::Finish(const GroupFn& group) {
  while (runs_.size() > fanIn_) MergeRuns(0, fanIn_);
  std::vector<std::unique_ptr<TempFile>> files;
  for (auto& run : runs_) files.push_back(std::move(run->file));
  runs_.clear();
  Merge(files, group);
}

void ExternalGroupSort::Merge(const std::vector<std::unique_ptr<TempFile>>& runs,
                              const GroupFn& group) {
  if (runs.empty()) return;
  if (!keys_) keys_ = std::make_unique<MergeKeys>(collator_);
  KeyMaker& primary = keys_->primary;
  std::vector<RecordReader> readers;
  readers.reserve(runs.size());
  for (const auto& run : runs) readers.emplace_back(*run);

  const auto full = [&](Cursor& c) -> const std::string& {
    if (!c.hasFull) {
      c.full.clear();
      collator_.AppendSortKey(c.key, c.full);
      c.hasFull = true;
    }
    return c.full;
  };
  const auto compare = [&](Cursor& a, Cursor& b) {
    if (const int c = a.primary.compare(b.primary); c != 0) return c;
    if (a.key == b.key) return 0;
    return full(a).compare(full(b));
  };
  std::vector<std::size_t> heap;
  const auto later = [&](std::size_t a, std::size_t b) {
    const int c = compare(readers[a].at, readers[b].at);
    return c != 0 ? c > 0 : a > b;
  };
  const auto advance = [&](std::size_t i) {
    RecordReader& r = readers[i];
    if (!r.Next()) return false;
    r.at.primary.clear();
    primary.Append(r.at.key, r.at.primary);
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
    RecordReader& r = readers[i];
    if (!any || compare(r.at, last) != 0) {
      if (any) group(lastKey, payload);
      lastKey.assign(r.at.key);
      last.key = lastKey;
      last.primary.assign(r.at.primary);
      last.hasFull = r.at.hasFull;
      if (r.at.hasFull) last.full.assign(r.at.full);
      payload.assign(r.payload);
      any = true;
    } else if (payload_ == Payload::Union) {
      UniteItems(payload, r.payload);
    }
    if (advance(i)) {
      heap.push_back(i);
      std::push_heap(heap.begin(), heap.end(), later);
    }
  }
  if (any) group(lastKey, payload);
}

}  // namespace typo
