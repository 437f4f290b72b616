#include "cli/drop_words_sinks.h"

#include "typo/line_breaks.h"

namespace typogen {

void DropWordsSink::Write(std::string_view block, std::uint64_t /*lines*/) {
  lines_.clear();
  typo::ForEachLine(block, [&](std::string_view line) { lines_.push_back(line); });
  keep_.resize(lines_.size());
  filter_.Decide(lines_, keep_.data());
  kept_.clear();
  std::uint64_t count = 0;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (!keep_[i]) continue;
    kept_.append(lines_[i]);
    kept_ += '\n';
    ++count;
  }
  if (count > 0) next_.Write(kept_, count);
}

void DropWordsRecordSink::Put(const typo::AnnotatedVariant& v) {
  const std::size_t offset = text_.size();
  v.AppendVariant(text_);
  held_.push_back(
      {offset, text_.size() - offset, v.word, v.kind, v.position, v.key, v.step, v.keyAfter,
       v.score});
  if (text_.size() >= typo::VariantWriter::kDefaultBlock) Flush();
}

void DropWordsRecordSink::Flush() {
  variants_.clear();
  for (const Held& h : held_) variants_.push_back(std::string_view(text_).substr(h.offset, h.size));
  keep_.resize(held_.size());
  filter_.Decide(variants_, keep_.data());
  for (std::size_t i = 0; i < held_.size(); ++i) {
    if (!keep_[i]) continue;
    const Held& h = held_[i];
    const typo::KindStep kind = typo::KindOf(h.kind, h.step.step);
    if (!begun_ || h.word.data() != lastWord_.data() || h.word.size() != lastWord_.size() ||
        kind != lastKind_) {
      next_.BeginWord(h.word, kind);
      lastWord_ = h.word;
      lastKind_ = kind;
      begun_ = true;
    }
    typo::AnnotatedVariant kept{h.word, h.kind, h.position, h.key, {variants_[i]}, h.step,
                                h.keyAfter};
    kept.score = h.score;
    next_.Put(kept);
  }
  held_.clear();
  text_.clear();
}

}  // namespace typogen
