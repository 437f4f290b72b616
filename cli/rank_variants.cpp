#include "cli/rank_variants.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <exception>
#include <limits>
#include <mutex>
#include <string>

#include "typo/worker_threads.h"

namespace typogen {
namespace {

std::uint64_t Load64(const char* p) {
  std::uint64_t w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

std::uint32_t Load32(const char* p) {
  std::uint32_t w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

// A variant's hash: a few bytes, read a word at a time as the pieces are copied (overlapping
// words, nothing read outside the variant), each word mixed in by a multiplication.
std::uint32_t HashOf(const char* p, std::size_t n) {
  std::uint64_t h = 0x9E3779B97F4A7C15ull ^ n;
  const auto mix = [&h](std::uint64_t w) {
    h = (h ^ w) * 0xFF51AFD7ED558CCDull;
    h ^= h >> 32;
  };
  if (n >= 8) {
    for (std::size_t i = 0; i + 8 < n; i += 8) mix(Load64(p + i));
    mix(Load64(p + n - 8));
  } else if (n >= 4) {
    mix(std::uint64_t{Load32(p)} << 32 | Load32(p + n - 4));
  } else if (n > 0) {
    const auto byte = [p](std::size_t i) { return std::uint64_t{static_cast<unsigned char>(p[i])}; };
    mix(byte(0) << 16 | byte(n / 2) << 8 | byte(n - 1));
  }
  h *= 0xC4CEB9FE1A85EC53ull;
  return static_cast<std::uint32_t>(h >> 32);
}

// The low k bytes of a word, by k (0 to 8).
constexpr std::uint64_t kLowBytes[9] = {0,
                                        0xFF,
                                        0xFFFF,
                                        0xFFFFFF,
                                        0xFFFFFFFF,
                                        0xFFFFFFFFFF,
                                        0xFFFFFFFFFFFF,
                                        0xFFFFFFFFFFFFFF,
                                        ~std::uint64_t{0}};

// A variant's hash in the arena, where 16 bytes may be read from its start whatever its length:
// a short one (nearly all) from its two words, what lies past it masked out, without a branch.
std::uint32_t PrintOf(const char* p, std::size_t n) {
  if (n > 16) [[unlikely]]
    return HashOf(p, n);
  const std::uint64_t a = Load64(p) & kLowBytes[n < 8 ? n : 8];
  const std::uint64_t b = Load64(p + 8) & kLowBytes[n > 8 ? n - 8 : 0];
  std::uint64_t h = (a ^ n) * 0x9E3779B97F4A7C15ull + (b ^ (b >> 29)) * 0xC4CEB9FE1A85EC53ull;
  h ^= h >> 29;
  return static_cast<std::uint32_t>(h ^ (h >> 32));
}

// Whether n bytes at a and b are the same: short variants compared in a word or two.
bool SameBytes(const char* a, const char* b, std::size_t n) {
  if (n >= 8) {
    for (std::size_t i = 0; i + 8 < n; i += 8)
      if (Load64(a + i) != Load64(b + i)) return false;
    return Load64(a + n - 8) == Load64(b + n - 8);
  }
  if (n >= 4) return Load32(a) == Load32(b) && Load32(a + n - 4) == Load32(b + n - 4);
  for (std::size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

// The score as written: the probability's millionths.
std::uint32_t Millionths(double logit) {
  return static_cast<std::uint32_t>(std::lround(typo::ErrorModel::Probability(logit) * 1e6));
}

}  // namespace

// The order of ranking: more likely first, then the window's order.
const auto kBetter = [](const auto& a, const auto& b) {
  return a.logit > b.logit || (a.logit == b.logit && a.index < b.index);
};

WordTooLongToRank::WordTooLongToRank(std::size_t bytes)
    : std::runtime_error("a line's variants are too many to rank"), bytes(bytes) {}

RankVariants::RankVariants(const Ranking& ranking, bool cut, typo::AnnotatedSink& next,
                           const typo::ErrorModel& model, std::size_t most)
    : ranking_(ranking),
      cut_(cut && ranking.top != 0),
      few_(cut_ && ranking.top <= kFewTop),
      next_(next),
      model_(model),
      most_(most) {
  // --top lists the most likely first.
  if (ranking_.top) ranking_.likely = true;
  const double p = ranking_.minScore;
  if (p >= 1) {
    // Only a probability that rounds to 1: far above any logit the model gives a slip.
    never_ = 30;
    sure_ = std::numeric_limits<double>::infinity();
  } else if (p > 0) {
    const double t = std::log(p) - std::log1p(-p);
    const double margin = 1e-9 * (1 + std::fabs(t));
    sure_ = t + margin;
    never_ = t - margin;
  }
  slots_.assign(1024, 0);
  best_ = ranking_.top + 8;
  threshold_ = -std::numeric_limits<double>::infinity();
}

bool RankVariants::Keeps(double logit) const {
  if (ranking_.minScore <= 0 || logit > sure_) return true;
  if (logit < never_) return false;
  return typo::ErrorModel::Probability(logit) >= ranking_.minScore;
}

namespace {

// What a variant may be written past its end (a block of the word copied whole), and what the
// word's copy holds past its end to be read so.
constexpr std::size_t kBlock = 16;

void CopyBlock(char* to, const char* from) {
  char block[kBlock];
  std::memcpy(block, from, kBlock);
  std::memcpy(to, block, kBlock);
}

}  // namespace

void RankVariants::BeginWord(std::string_view word, typo::KindStep /*kind*/) {
  if (inWord_) return;
  inWord_ = true;
  word_ = word;
  model_.Prepare(word, prepared_);
  if (paddedSize_ < word.size() + kBlock) {
    paddedSize_ = std::max(2 * paddedSize_, word.size() + kBlock);
    padded_.reset(new char[paddedSize_]);
  }
  std::memcpy(padded_.get(), word.data(), word.size());
  std::memset(padded_.get() + word.size(), 0, kBlock);
}

void RankVariants::CheckRoom(std::size_t need) const {
  const std::size_t records = held_.size() + 1;
  if (arenaUsed_ + need + (sizeof(Held) + sizeof(Ranked) + sizeof(std::uint32_t)) * records >
      most_)
    throw WordTooLongToRank(word_.size());
}

void RankVariants::MakeRoom(std::size_t need) {
  CheckRoom(need);
  const std::size_t used = arenaUsed_ + need;
  const std::size_t size = std::max({std::size_t{1} << 16, 2 * arenaSize_, used});
  std::unique_ptr<char[]> arena(new char[size]);
  if (arenaUsed_ != 0) std::memcpy(arena.get(), arena_.get(), arenaUsed_);
  arena_.swap(arena);
  arenaSize_ = size;
}

// Only copied and scored here; the variants are told apart at the word's end, once their bytes
// have settled (read back at once as words, they would wait for the byte stores to land). The
// pieces a variant takes from the word, nearly all it holds, are copied in blocks from the
// padded copy (what is written past a piece is written over by the next, or lies past the end);
// only the others (a key, the letters of ascii) go byte for byte.
[[gnu::always_inline]] inline char* RankVariants::CopyPiece(char* p,
                                                            std::string_view piece) const {
  const std::size_t n = piece.size();
  const auto at = reinterpret_cast<std::uintptr_t>(piece.data()) -
                  reinterpret_cast<std::uintptr_t>(word_.data());
  if (at > word_.size() || n > word_.size() - at) [[unlikely]]
    return typo::PutPiece(p, piece);
  const char* from = padded_.get() + at;
  CopyBlock(p, from);
  for (std::size_t i = kBlock; i < n; i += kBlock) CopyBlock(p + i, from + i);
  return p + n;
}

void RankVariants::Put(const typo::AnnotatedVariant& v) {
  const std::size_t size = v.VariantSize();
  if (arenaSize_ - arenaUsed_ < size + kBlock) [[unlikely]]
    MakeRoom(size + kBlock);

  char* p = CopyPiece(arena_.get() + arenaUsed_, v.pieces[0]);
  p = CopyPiece(p, v.pieces[1]);
  if (!v.pieces[2].empty()) p = CopyPiece(p, v.pieces[2]);
  if (!v.pieces[3].empty()) CopyPiece(p, v.pieces[3]);
  if (held_.size() == held_.capacity()) [[unlikely]]
    CheckRoom(0);
  const auto index = static_cast<std::uint32_t>(held_.size());
  held_.push_back({v.key.data(), static_cast<std::uint32_t>(v.key.size()),
                   static_cast<std::uint32_t>(v.position), static_cast<std::uint32_t>(arenaUsed_),
                   static_cast<std::uint32_t>(size), static_cast<std::uint32_t>(v.step.marks),
                   static_cast<std::uint8_t>(v.kind), v.step.step, v.step.part,
                   model_.Logit(prepared_, v)});
  arenaUsed_ += size;
  const double logit = held_.back().logit;
  if (!few_ || logit > threshold_) {
    order_.push_back({logit, index});
    if (few_ && order_.size() == 2 * best_) KeepBest();
  }
}

void RankVariants::KeepBest() {
  const auto kth = order_.begin() + static_cast<std::ptrdiff_t>(best_ - 1);
  std::nth_element(order_.begin(), kth, order_.end(), kBetter);
  threshold_ = kth->logit;  // one as likely comes later, after it
  order_.resize(best_);
  pruned_ = true;
}

bool RankVariants::IsWord(const Held& h) const {
  return h.size == word_.size() && SameBytes(arena_.get() + h.offset, word_.data(), h.size);
}

bool RankVariants::First(std::uint32_t index) {
  const Held& held = held_[index];
  const std::uint32_t hash = prints_[index];
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t s = hash & mask;; s = (s + 1) & mask) {
    const std::uint64_t entry = slots_[s];
    if (entry >> 32 != generation_) {
      slots_[s] = std::uint64_t{generation_} << 32 | (index + 1);
      return true;
    }
    const std::uint32_t other = static_cast<std::uint32_t>(entry) - 1;
    const Held& h = held_[other];
    if (prints_[other] == hash && h.size == held.size &&
        SameBytes(arena_.get() + h.offset, arena_.get() + held.offset, held.size))
      return false;
  }
}

bool RankVariants::HasEarlierTwin(std::uint32_t index) const {
  const std::uint32_t print = prints_[index];
  const Held& held = held_[index];
  const auto twin = [&](std::uint32_t j) {
    const Held& h = held_[j];
    return prints_[j] == print && h.size == held.size &&
           SameBytes(arena_.get() + h.offset, arena_.get() + held.offset, held.size);
  };
  const std::uint32_t* prints = prints_.data();
  std::uint32_t j = 0;
  // Eight prints at a time, without a branch each: the compiler compares them side by side.
  for (; j + 8 <= index; j += 8) {
    bool any = false;
    for (std::uint32_t k = 0; k < 8; ++k) any |= prints[j + k] == print;
    if (any)
      for (std::uint32_t k = 0; k < 8; ++k)
        if (twin(j + k)) return true;
  }
  for (; j < index; ++j)
    if (twin(j)) return true;
  return false;
}

void RankVariants::HandOn(const Ranked& r) {
  const Held& h = held_[r.index];
  const auto kind = static_cast<typo::TypoKind>(h.kind);
  const typo::KindStep named = typo::KindOf(kind, h.step);
  if (!begun_ || named != lastKind_) {
    next_.BeginWord(word_, named);
    lastKind_ = named;
    begun_ = true;
  }
  typo::AnnotatedVariant out{word_,      kind, h.position, std::string_view(h.key, h.keySize),
                             {Text(h)}, {h.step, h.part, h.marks}};
  out.score = Millionths(r.logit);
  next_.Put(out);
}

// Hands on, from order[from] (sorted) up to order[to], each record that is the first of its
// variant and not the word, while fewer than N are kept; true when no more are wanted (N kept, or
// one less likely than --min-score reached).
bool RankVariants::HandOnTop(const std::vector<Ranked>& order, std::size_t from, std::size_t to,
                             std::size_t& kept) {
  for (std::size_t i = from; i < to; ++i) {
    if (kept == ranking_.top) return true;
    const Ranked& r = order[i];
    if (!Keeps(r.logit)) return true;  // nor any after it
    if (IsWord(held_[r.index]) || HasEarlierTwin(r.index)) continue;
    HandOn(r);
    ++kept;
  }
  return kept == ranking_.top;
}

// The first of each distinct variant but the word itself, at least as likely as --min-score, in
// the window's order or most likely first; from the `skip`-th of them up to the `limit`-th.
// `order_` holds every record, in the window's order.
void RankVariants::HandOnFirsts(std::size_t skip, std::size_t limit) {
  const std::size_t count = order_.size();
  if (2 * count > slots_.size()) {
    std::size_t size = slots_.size();
    while (2 * count > size) size *= 2;
    slots_.assign(size, 0);
  }
  // One below --min-score is still the first of its variant: it takes its slot.
  std::size_t n = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    if (IsWord(held_[i]) || !First(i)) continue;
    if (Keeps(order_[i].logit)) order_[n++] = order_[i];
  }
  order_.resize(n);
  const auto end = order_.begin() + static_cast<std::ptrdiff_t>(std::min(n, limit));
  if (ranking_.likely) std::partial_sort(order_.begin(), end, order_.end(), kBetter);
  for (auto r = order_.begin() + static_cast<std::ptrdiff_t>(std::min(n, skip)); r < end; ++r)
    HandOn(*r);
}

void RankVariants::EndWord() {
  const std::size_t count = held_.size();
  if (count != 0) {
    // Read back only now: at once, the reads would wait for the byte stores to land.
    prints_.resize(count);
    for (std::size_t i = 0; i < count; ++i)
      prints_[i] = PrintOf(arena_.get() + held_[i].offset, held_[i].size);
    if (!few_) {
      HandOnFirsts(0, cut_ ? ranking_.top : count);
    } else {
      std::sort(order_.begin(), order_.end(), kBetter);
      // Unless some were left behind, the candidates are every record; else their best K are
      // the word's, and when twins took more than the spare ones, the rest comes from all the
      // word's records (the first `kept` of them are those handed on).
      std::size_t kept = 0;
      const std::size_t sure = pruned_ ? best_ : order_.size();
      if (!HandOnTop(order_, 0, sure, kept) && pruned_) {
        order_.clear();
        for (std::uint32_t i = 0; i < count; ++i) order_.push_back({held_[i].logit, i});
        HandOnFirsts(kept, ranking_.top);
      }
    }
  }
  inWord_ = false;
  begun_ = false;
  threshold_ = -std::numeric_limits<double>::infinity();
  pruned_ = false;
  arenaUsed_ = 0;
  held_.clear();
  order_.clear();
  prints_.clear();
  // The slots of this word are free from now on; when the count comes round, all are cleared.
  if (++generation_ == 0) {
    std::fill(slots_.begin(), slots_.end(), 0);
    generation_ = 1;
  }
}

void WordCut::Put(const typo::AnnotatedVariant& v) {
  if (v.word.data() != word_) {
    word_ = v.word.data();
    count_ = 0;
    begun_ = false;
  }
  if (count_ == top_) return;
  ++count_;
  if (!begun_ || typo::KindOf(v) != kind_) {
    kind_ = typo::KindOf(v);
    next_.BeginWord(v.word, kind_);
    begun_ = true;
  }
  next_.Put(v);
}

namespace {

// What a part of the words hands on, held until its turn: the records with their variants, the
// word and kind told again wherever they change, as the rank stage tells them.
class RankedPart final : public typo::AnnotatedSink {
 public:
  void Put(const typo::AnnotatedVariant& v) override {
    const std::size_t offset = text_.size();
    v.AppendVariant(text_);
    records_.push_back({v.word, v.kind, v.position, v.key, v.step, v.score, offset,
                        text_.size() - offset});
  }
  void HandOn(typo::AnnotatedSink& next) const {
    if (error) std::rethrow_exception(error);
    const char* word = nullptr;
    typo::KindStep kind{};
    for (const Record& r : records_) {
      const typo::KindStep named = typo::KindOf(r.kind, r.step.step);
      if (r.word.data() != word || named != kind) {
        next.BeginWord(r.word, named);
        word = r.word.data();
        kind = named;
      }
      typo::AnnotatedVariant v{r.word, r.kind, r.position, r.key,
                               {std::string_view(text_).substr(r.offset, r.size)}, r.step};
      v.score = r.score;
      next.Put(v);
    }
  }
  void Clear() {
    text_.clear();
    records_.clear();
    error = nullptr;
  }
  std::exception_ptr error;

 private:
  struct Record {
    std::string_view word;
    typo::TypoKind kind;
    std::size_t position;
    std::string_view key;
    typo::StepOrigin step;
    std::uint32_t score;
    std::size_t offset, size;
  };
  std::string text_;
  std::vector<Record> records_;
};

// Words in a part: enough that a part's work outweighs handing it over, few enough that the
// parts keep every core busy.
constexpr std::size_t kPartLines = 1024;
constexpr std::size_t kPartBytes = std::size_t{1} << 16;

std::vector<std::string_view> Parts(std::string_view text) {
  std::vector<std::string_view> parts;
  std::size_t start = 0, lines = 0;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t eol = text.find('\n', i);
    i = eol == std::string_view::npos ? text.size() : eol + 1;
    if (++lines == kPartLines || i - start >= kPartBytes || i == text.size()) {
      parts.push_back(text.substr(start, i - start));
      start = i;
      lines = 0;
    }
  }
  return parts;
}

}  // namespace

void RankWords(const Variants& variants, const Ranking& ranking, bool cut,
               typo::AnnotatedSink& next) {
  const std::vector<std::string_view> parts = Parts(variants.Text());
  const std::size_t threads = std::min(typo::Cores(), parts.size());
  if (threads < 2) {
    RankVariants ranked(ranking, cut, next);
    return variants.RecordsByWord(ranked);
  }
  // Part i is ranked into buffer i % ahead; a part is claimed in order, and only once the part
  // `ahead` before it is handed on. The calling thread hands them on, and ranks the next itself
  // when no other thread has claimed it (so that it needs no other thread to finish).
  const std::size_t ahead = 2 * threads;
  enum class State { Free, Claimed, Done };
  std::vector<RankedPart> buffers(ahead);
  std::vector<State> states(ahead, State::Free);
  std::mutex mutex;
  std::condition_variable changed;
  std::size_t claimed = 0, handed = 0;  // parts claimed, parts handed on
  bool stop = false;
  const auto rank = [&](std::size_t i) {
    RankedPart& part = buffers[i % ahead];
    try {
      RankVariants ranked(ranking, cut, part);
      variants.Over(parts[i]).RecordsByWord(ranked);
    } catch (...) {
      part.error = std::current_exception();
    }
    {
      const std::lock_guard lock(mutex);
      states[i % ahead] = State::Done;
    }
    changed.notify_all();
  };
  const auto handOn = [&] {
    try {
      while (handed < parts.size()) {
        std::unique_lock lock(mutex);
        const std::size_t slot = handed % ahead;
        if (states[slot] == State::Free && claimed == handed) {
          states[slot] = State::Claimed;
          const std::size_t i = claimed++;
          lock.unlock();
          rank(i);
          continue;
        }
        changed.wait(lock, [&] { return states[slot] == State::Done; });
        lock.unlock();
        buffers[slot].HandOn(next);
        buffers[slot].Clear();
        lock.lock();
        states[slot] = State::Free;
        ++handed;
        lock.unlock();
        changed.notify_all();
      }
    } catch (...) {
      {
        const std::lock_guard lock(mutex);
        stop = true;
      }
      changed.notify_all();
      throw;
    }
  };
  const auto work = [&] {
    for (;;) {
      std::unique_lock lock(mutex);
      changed.wait(lock, [&] {
        return stop || claimed == parts.size() ||
               (claimed < handed + ahead && states[claimed % ahead] == State::Free);
      });
      if (stop || claimed == parts.size()) return;
      states[claimed % ahead] = State::Claimed;
      const std::size_t i = claimed++;
      lock.unlock();
      rank(i);
    }
  };
  typo::RunOnThreads(threads, [&](std::size_t t) {
    if (t == 0)
      handOn();
    else
      work();
  });
}

typo::OutputSize RankedSize(const typo::OutputSize& all, std::uint64_t words,
                            const Ranking& ranking) {
  if (ranking.top == 0 || all.lines == 0) return all;
  const std::uint64_t most =
      words > all.lines / ranking.top ? all.lines : std::uint64_t{ranking.top} * words;
  const std::uint64_t lines = std::min(all.lines, most);
  const double share = static_cast<double>(lines) / static_cast<double>(all.lines);
  return {lines, static_cast<std::uint64_t>(std::ceil(static_cast<double>(all.bytes) * share))};
}

}  // namespace typogen
