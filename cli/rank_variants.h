// The rank stage (--top, --min-score, --order): between generate and filter. It takes a word's
// records together, every kind of it (Variants::RecordsByWord), keeps the first record of each
// distinct variant in the window's order and leaves out the one equal to the word (no
// misspelling), scores each with the error model, and hands the word's records on in the order
// asked, each with its score: most likely first (ties in the window's order) or the window's
// order, only those at least so likely, the N most likely. Nothing is allocated per record: a
// word's variants go into an arena kept from word to word, ranking compares logits, and only
// what is handed on pays for its probability.
//
// With a filter after it, the cut to N must come after the filter (N variants that are not
// words): this stage then hands every record on in order, and a WordCut after the filter keeps
// each word's first N.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "cli/generate_variants.h"
#include "typo/annotated_variants.h"
#include "typo/error_model.h"
#include "typo/output_size.h"
#include "typo/variant_writer.h"

namespace typogen {

// What a word's records may take while it is ranked (its variants and what is held of each): a
// line whose variants take more is refused rather than exhausting memory.
inline constexpr std::size_t kMostRankedBytes = std::size_t{256} << 20;

class WordTooLongToRank : public std::runtime_error {
 public:
  explicit WordTooLongToRank(std::size_t bytes);
  std::size_t bytes;  // the line's
};

struct Ranking {
  std::size_t top = 0;  // each word's N most likely, most likely first; 0 for every variant
  double minScore = 0;  // only the variants at least this likely (exact probability)
  bool likely = true;   // most likely first; false: the window's order
};

class RankVariants final : public WordRecordSink {
 public:
  // `cut`: this stage keeps each word's N most likely itself (no stage after it leaves a record
  // out); otherwise it hands every record on, and a WordCut later takes N. `most`: what a word's
  // records may take (WordTooLongToRank).
  RankVariants(const Ranking& ranking, bool cut, typo::AnnotatedSink& next,
               const typo::ErrorModel& model = typo::ErrorModel::Builtin(),
               std::size_t most = kMostRankedBytes);
  void BeginWord(std::string_view word, typo::KindStep kind) override;
  void Put(const typo::AnnotatedVariant& v) override;
  void EndWord() override;

 private:
  // A record of the word as its output needs it, in the window's order: 40 bytes, as each
  // record of every word passes through here.
  struct Held {
    const char* key;  // into the keyboard's table, which outlives the run
    std::uint32_t keySize;
    std::uint32_t position;
    std::uint32_t offset, size;  // the variant, in the arena
    std::uint32_t marks;         // of its step
    std::uint8_t kind;
    typo::ModelStep step;
    bool part;
    double logit;
  };
  // What the order is decided on: the logit, then the window's order.
  struct Ranked {
    double logit;
    std::uint32_t index;
  };
  bool Keeps(double logit) const;
  void MakeRoom(std::size_t need);
  void CheckRoom(std::size_t need) const;  // WordTooLongToRank
  // Puts a piece of a variant at p: in blocks when the word holds it; returns its end.
  char* CopyPiece(char* p, std::string_view piece) const;
  std::string_view Text(const Held& h) const {
    return {arena_.get() + h.offset, h.size};
  }
  bool IsWord(const Held& h) const;
  // Whether the record at `index` is the first of its variant in this word: by the slots, which
  // it then takes (every record, in the window's order), or by the prints of the records before
  // it (the few candidates of a small --top).
  bool First(std::uint32_t index);
  bool HasEarlierTwin(std::uint32_t index) const;
  // The N most likely of the word, most likely first; every one kept, in the order asked.
  // --top takes its candidates as they come: each record above the worst of the best K so far;
  // whenever they are 2K, the best K stay (KeepBest). The best K of the word are among them.
  void KeepBest();
  bool HandOnTop(const std::vector<Ranked>& order, std::size_t from, std::size_t to,
                 std::size_t& kept);
  void HandOnFirsts(std::size_t skip, std::size_t limit);
  void HandOn(const Ranked& r);

  // Up to this --top, candidates are taken as they come and checked against the records
  // before them; a larger one sorts and tells apart every record.
  static constexpr std::size_t kFewTop = 64;

  Ranking ranking_;
  bool cut_;
  bool few_;
  typo::AnnotatedSink& next_;
  const typo::ErrorModel& model_;
  std::size_t most_;
  // --min-score as a logit: above `sure_` a record is kept and below `never_` it is not, without
  // an exponential; between them its probability decides.
  double sure_ = 0, never_ = 0;

  std::string_view word_;
  bool inWord_ = false;
  typo::ErrorModel::Word prepared_;
  // The word with room to read whole blocks past its end: what a variant takes from the word
  // is copied from here in blocks, with no branch on its length.
  std::unique_ptr<char[]> padded_;
  std::size_t paddedSize_ = 0;
  std::unique_ptr<char[]> arena_;  // the word's variants, with room to write blocks past them
  std::size_t arenaSize_ = 0, arenaUsed_ = 0;
  std::vector<Held> held_;
  std::vector<Ranked> order_;  // --top: the candidates; else every record
  double threshold_ = 0;
  bool pruned_ = false;  // some records are not among the candidates
  std::size_t best_ = 0;  // K: N and a few for twins
  std::vector<std::uint32_t> prints_;  // each record's hash
  // Every record's variant, by hash: the word's number in the high half (a slot of an earlier
  // word is free), the record's index + 1 in the low half.
  std::vector<std::uint64_t> slots_;
  std::uint32_t generation_ = 1;
  typo::KindStep lastKind_{};  // what next_ was last told of, within the word
  bool begun_ = false;
};

// Keeps each word's first N records and hands them on: the cut of --top after the filter, so
// that N remain that are not words. A word's records come together (a new word is a new input
// line).
class WordCut final : public typo::AnnotatedSink {
 public:
  WordCut(std::size_t top, typo::AnnotatedSink& next) : top_(top), next_(next) {}
  void Put(const typo::AnnotatedVariant& v) override;

 private:
  std::size_t top_;
  typo::AnnotatedSink& next_;
  const char* word_ = nullptr;
  std::size_t count_ = 0;
  typo::KindStep kind_{};
  bool begun_ = false;  // next_ has been told of word_ and kind_
};

// The records' variants as bare lines, LF-ended, in blocks: the lines format of ranked records.
class RecordLines final : public typo::AnnotatedSink {
 public:
  explicit RecordLines(typo::BlockSink& next) : lines_(next) {}
  void Put(const typo::AnnotatedVariant& v) override {
    lines_.Line(v.pieces[0], v.pieces[1], v.pieces[2], v.pieces[3]);
  }
  void Flush() { lines_.Flush(); }

 private:
  typo::VariantWriter lines_;
};

// Ranks every word of `variants` into `next` (RankVariants), on the cores there are: the words
// in parts, each ranked on a thread into a buffer of its own, the buffers handed on in order,
// a few ahead at most. The same records in the same order, on one thread or many.
void RankWords(const Variants& variants, const Ranking& ranking, bool cut,
               typo::AnnotatedSink& next);

// About the size of what ranking `all` (of `words` input lines) hands on, for the stages that
// set memory aside or refuse what would not fit: with --top, at most N lines a word, of the
// variants' mean size.
typo::OutputSize RankedSize(const typo::OutputSize& all, std::uint64_t words,
                            const Ranking& ranking);

}  // namespace typogen
