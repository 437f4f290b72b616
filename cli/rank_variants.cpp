#include "cli/rank_variants.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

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

// The score as written: the probability's millionths.
std::uint32_t Millionths(double logit) {
  return static_cast<std::uint32_t>(std::lround(typo::ErrorModel::Probability(logit) * 1e6));
}

}  // namespace

WordTooLongToRank::WordTooLongToRank(std::size_t bytes)
    : std::runtime_error("a line's variants are too many to rank"), bytes(bytes) {}

RankVariants::RankVariants(const Ranking& ranking, bool cut, typo::AnnotatedSink& next,
                           const typo::ErrorModel& model)
    : ranking_(ranking), cut_(cut && ranking.top != 0), next_(next), model_(model) {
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
}

bool RankVariants::Keeps(double logit) const {
  if (ranking_.minScore <= 0 || logit > sure_) return true;
  if (logit < never_) return false;
  return typo::ErrorModel::Probability(logit) >= ranking_.minScore;
}

void RankVariants::BeginWord(std::string_view word, typo::TypoKind /*kind*/) {
  if (inWord_) return;
  inWord_ = true;
  word_ = word;
  model_.Prepare(word, prepared_);
}

bool RankVariants::Seen(std::string_view variant, std::uint32_t hash, std::size_t& slot) const {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t s = hash & mask;; s = (s + 1) & mask) {
    const std::uint64_t entry = slots_[s];
    if (entry >> 32 != generation_) {
      slot = s;
      return false;
    }
    const Held& h = held_[static_cast<std::uint32_t>(entry) - 1];
    if (h.hash == hash && h.size == variant.size() &&
        std::memcmp(arena_.get() + h.offset, variant.data(), variant.size()) == 0)
      return true;
  }
}

void RankVariants::Grow() {
  std::vector<std::uint64_t> slots(2 * slots_.size(), 0);
  const std::size_t mask = slots.size() - 1;
  for (std::size_t i = 0; i < held_.size(); ++i) {
    std::size_t s = held_[i].hash & mask;
    while (slots[s] != 0) s = (s + 1) & mask;
    slots[s] = std::uint64_t{generation_} << 32 | (i + 1);
  }
  slots_.swap(slots);
}

void RankVariants::MakeRoom(std::size_t need) {
  const std::size_t used = arenaUsed_ + need;
  if (used + sizeof(Held) * held_.size() > kMostRankedBytes) throw WordTooLongToRank(word_.size());
  const std::size_t size = std::max({std::size_t{1} << 16, 2 * arenaSize_, used});
  std::unique_ptr<char[]> arena(new char[size]);
  if (arenaUsed_ != 0) std::memcpy(arena.get(), arena_.get(), arenaUsed_);
  arena_.swap(arena);
  arenaSize_ = size;
}

void RankVariants::Put(const typo::AnnotatedVariant& v) {
  const std::size_t size = v.VariantSize();
  if (arenaSize_ - arenaUsed_ < size) MakeRoom(size);
  char* const start = arena_.get() + arenaUsed_;
  char* p = start;
  for (const std::string_view piece : v.pieces) p = typo::PutPiece(p, piece);
  const std::string_view variant(start, size);
  if (variant == word_) return;  // no misspelling
  const std::uint32_t hash = HashOf(start, size);
  if (2 * (held_.size() + 1) > slots_.size()) Grow();
  std::size_t slot;
  if (Seen(variant, hash, slot)) return;  // the first of them stays
  const auto index = static_cast<std::uint32_t>(held_.size());
  slots_[slot] = std::uint64_t{generation_} << 32 | (index + 1);
  held_.push_back({static_cast<std::uint32_t>(arenaUsed_), static_cast<std::uint32_t>(size), hash,
                   v.kind, v.position, v.key, v.step});
  arenaUsed_ += size;
  // One below --min-score is still the first of its variant: it stays in the table.
  if (const double logit = model_.Logit(prepared_, v); Keeps(logit))
    order_.push_back({logit, index});
}

void RankVariants::EndWord() {
  std::size_t n = order_.size();
  if (n != 0) {
    const auto better = [](const Ranked& a, const Ranked& b) {
      return a.logit > b.logit || (a.logit == b.logit && a.index < b.index);
    };
    if (cut_ && ranking_.top < n) {
      std::partial_sort(order_.begin(), order_.begin() + static_cast<std::ptrdiff_t>(ranking_.top),
                        order_.end(), better);
      n = ranking_.top;
    } else if (ranking_.likely) {
      std::sort(order_.begin(), order_.end(), better);
    }
    typo::TypoKind kind{};
    for (std::size_t i = 0; i < n; ++i) {
      const Held& h = held_[order_[i].index];
      if (i == 0 || h.kind != kind) next_.BeginWord(word_, kind = h.kind);
      typo::AnnotatedVariant out{
          word_, h.kind, h.position, h.key, {std::string_view(arena_.get() + h.offset, h.size)},
          h.step};
      out.score = Millionths(order_[i].logit);
      next_.Put(out);
    }
  }
  inWord_ = false;
  arenaUsed_ = 0;
  held_.clear();
  order_.clear();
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
  if (!begun_ || v.kind != kind_) {
    next_.BeginWord(v.word, v.kind);
    kind_ = v.kind;
    begun_ = true;
  }
  next_.Put(v);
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
