/*
 * Every walk takes the kinds in the order given, over the whole text each time, except
 * RecordsByWord, which finishes all kinds of a line first.
 */
#include "cli/generate_variants.h"

#include "typo/line_breaks.h"

namespace typogen {

using typo::KindStep;

const typo::OutputSize& Variants::Size() const {
  // Over() builds a new object with size_ unset, so a part is measured afresh.
  if (!size_) {
    size_.emplace();
    for (const KindStep kind : kinds_) *size_ += data_.For(kind).MeasureText(text_);
  }
  return *size_;
}

void Variants::Lines(typo::BlockSink& out) const {
  // Streams: only one block of output is in memory at a time.
  typo::VariantWriter writer(out);
  for (const KindStep kind : kinds_) data_.For(kind).Generate(text_, writer);
  writer.Flush();
}

void Variants::Records(typo::AnnotatedSink& out) const {
  for (const KindStep kind : kinds_) typo::GenerateAnnotatedText(data_.For(kind), text_, out);
}

void Variants::RecordsByWord(WordRecordSink& out) const {
  typo::ForEachLine(text_, [&](std::string_view line) {
    for (const KindStep kind : kinds_) typo::GenerateAnnotated(data_.For(kind), line, out);
    // Comes even when no kind gave a record: one end per line.
    out.EndWord();
  });
}

}  // namespace typogen
