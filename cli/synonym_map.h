// The synonyms format's groups: which words each distinct variant comes from, for the mappings
// of Solr, Elasticsearch and OpenSearch synonym files, "variant => word1, word2". Groups follow
// the first appearance of their variant, words the first appearance of the pair.
// A pair those parsers would not read as written (KeepsSynonymMapping) is left out: a variant
// that is its own word maps nothing, one with white space at an end would map another text, and
// a term they leave nothing of would make the whole file invalid.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "typo/annotated_variants.h"
#include "typo/line_collator.h"
#include "typo/output_size.h"

namespace typogen {

// Takes groups one at a time: a variant and the words it comes from.
class GroupSink {
 public:
  virtual ~GroupSink() = default;
  virtual void Put(std::string_view variant, const std::vector<std::string_view>& words) = 0;
};

class SynonymMap : public typo::AnnotatedSink {
 public:
  // What the map holds for each distinct variant besides its text (entry, hash slots, a pair).
  static constexpr std::uint64_t kBytesPerVariant = 64;

  // Room for a run of `size` (an upper bound on the distinct variants and their text), taken
  // from the system as it is filled.
  void Reserve(const typo::OutputSize& size);
  void Put(const typo::AnnotatedVariant& v) override;
  // Empties the map, keeping its memory for the next fill.
  void Clear();

  // Each distinct variant with its words, in order of first appearance.
  void ForEachGroup(GroupSink& out) const;
  // One group per set of variants that differ only in case, sorted in `collator`'s order, under
  // its first variant, with the union of their words in order of first appearance.
  void ForEachSortedGroup(const typo::LineCollator& collator, GroupSink& out) const;

  std::size_t VariantCount() const noexcept { return entries_.size(); }
  // About what the map holds, and what sorting it takes besides.
  std::uint64_t MemoryUse() const noexcept {
    return text_.size() + (kBytesPerVariant + 48) * entries_.size() + wordBytes_ +
           96 * words_.size();
  }

 private:
  struct Entry {
    std::uint64_t offset;  // of the variant in text_
    std::uint32_t size;
    std::uint32_t first, last;  // its pairs: a list through Pair::next
  };
  struct Pair {
    std::uint32_t word;
    std::uint32_t next;  // kNone at the end
  };
  static constexpr std::uint32_t kNone = ~std::uint32_t{0};

  std::string_view Variant(const Entry& e) const {
    return std::string_view(text_).substr(e.offset, e.size);
  }
  std::uint32_t WordId(std::string_view word);
  std::uint32_t FindOrAdd(std::string_view variant);
  void Grow();

  std::string text_;            // the distinct variants, one after the other
  std::vector<Entry> entries_;  // in order of first appearance
  // Open addressing: the entry's hash in the high half, its index + 1 in the low half, 0 for
  // none. A probe reads the entry only when the hashes agree.
  std::vector<std::uint64_t> slots_;
  std::vector<Pair> pairs_;         // in order of first appearance
  std::vector<std::string> words_;  // by id
  std::uint64_t wordBytes_ = 0;
  std::unordered_map<std::string, std::uint32_t> wordIds_;
  std::string lastWord_;
  std::uint32_t lastWordId_ = kNone;
  std::string variant_;  // scratch
};

// Refuses up front, with a std::runtime_error, a map of every variant of `size` that would not
// fit in half the physical memory, rather than getting the process killed half-way.
void CheckMapFits(const typo::OutputSize& size);

}  // namespace typogen
