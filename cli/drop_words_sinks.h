// The --drop-words filter as a stage of the output: between the generators and the sort or the
// output, for bare lines and for records.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cli/drop_words.h"
#include "typo/annotated_variants.h"
#include "typo/variant_writer.h"

namespace typogen {

// Passes on, in order, only the lines that DropWords keeps: a stage between a VariantWriter and
// the sink that would have taken its blocks. Holds one block at a time.
class DropWordsSink : public typo::BlockSink {
 public:
  DropWordsSink(DropWords& filter, typo::BlockSink& next) : filter_(filter), next_(next) {}
  void Write(std::string_view block, std::uint64_t lines) override;

 private:
  DropWords& filter_;
  typo::BlockSink& next_;
  std::vector<std::string_view> lines_;
  std::vector<std::uint8_t> keep_;
  std::string kept_;
};

// The same for records (a variant with its word, kind, position and key): passes on, in order,
// only those whose variant DropWords keeps. Records are held in batches; Flush passes on the
// last one.
class DropWordsRecordSink : public typo::AnnotatedSink {
 public:
  DropWordsRecordSink(DropWords& filter, typo::AnnotatedSink& next)
      : filter_(filter), next_(next) {}
  void Put(const typo::AnnotatedVariant& v) override;
  void Flush();

 private:
  struct Held {
    std::size_t offset, size;  // the variant, in text_
    std::string_view word;     // the input line, which outlives the run
    typo::TypoKind kind;
    std::size_t position;
    std::string_view key;  // into the neighbour table
    typo::StepOrigin step;
    bool keyAfter;
    std::uint32_t score;  // a ranked record's
  };
  DropWords& filter_;
  typo::AnnotatedSink& next_;
  std::string text_;
  std::vector<Held> held_;
  std::vector<std::string_view> variants_;
  std::vector<std::uint8_t> keep_;
  std::string_view lastWord_;  // the word and kind next_ was last told of
  typo::KindStep lastKind_{};
  bool begun_ = false;
};

}  // namespace typogen
