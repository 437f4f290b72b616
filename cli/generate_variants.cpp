#include "cli/generate_variants.h"

#include <optional>

#include "cli/drop_words_sinks.h"

namespace typogen {

using typo::TypoKind;

typo::OutputSize Measure(std::span<const TypoKind> kinds, const KindData& data,
                         std::string_view text) {
  typo::OutputSize size;
  for (const TypoKind kind : kinds) size += data.For(kind).MeasureText(text);
  return size;
}

void GenerateLines(std::span<const TypoKind> kinds, const KindData& data, std::string_view text,
                   DropWords* filter, typo::BlockSink& out) {
  // Streams: only one block of output is in memory at a time.
  std::optional<DropWordsSink> stage;
  if (filter) stage.emplace(*filter, out);
  typo::VariantWriter writer(stage ? static_cast<typo::BlockSink&>(*stage) : out);
  for (const TypoKind kind : kinds) data.For(kind).Generate(text, writer);
  writer.Flush();
}

void GenerateRecords(std::span<const TypoKind> kinds, const KindData& data, std::string_view text,
                     DropWords* filter, typo::AnnotatedSink& out) {
  std::optional<DropWordsRecordSink> stage;
  if (filter) stage.emplace(*filter, out);
  typo::AnnotatedSink& sink = stage ? static_cast<typo::AnnotatedSink&>(*stage) : out;
  for (const TypoKind kind : kinds) typo::GenerateAnnotatedText(data.For(kind), text, sink);
  if (stage) stage->Flush();
}

}  // namespace typogen
