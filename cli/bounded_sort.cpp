#include "cli/bounded_sort.h"

#include <optional>

#include "cli/input_stream.h"
#include "cli/sort_memory.h"
#include "typo/external_dedupe.h"

namespace typogen {
namespace {

typo::ExternalDedupe MakeDedupe(const Options& options, const typo::LineCollator& collator,
                                std::uint64_t expectedBytes) {
  return typo::ExternalDedupe(
      collator, options.bufferSize ? *options.bufferSize : DefaultBufferSize(),
      options.temporaryDirectory ? *options.temporaryDirectory : DefaultTemporaryDirectory(),
      static_cast<std::size_t>(expectedBytes));
}

}  // namespace

int DedupeInput(const Options& options, InputSource& in, const typo::LineCollator& collator,
                typo::BlockSink& out, std::string& err) {
  typo::ExternalDedupe dedupe = MakeDedupe(options, collator, 0);
  const int rc = StreamInput(
      options.files, in, typo::kLongestSortableLine,
      [&](std::uint64_t size) { dedupe.Expect(static_cast<std::size_t>(size)); },
      [&](std::string_view text) { dedupe.Add(text); }, err);
  if (rc != kExitOk) return rc;
  typo::VariantWriter writer(out);
  dedupe.Finish(writer);
  return kExitOk;
}

void GenerateSorted(const Options& options, std::string_view text, const typo::NeighbourTable& dic,
                    std::uint64_t expectedBytes, DropWords* filter,
                    const typo::LineCollator& collator, typo::BlockSink& out) {
  typo::ExternalDedupe dedupe = MakeDedupe(options, collator, expectedBytes);
  {
    std::optional<DropWordsSink> stage;  // real words leave before the sort
    if (filter) stage.emplace(*filter, dedupe);
    typo::VariantWriter writer(stage ? static_cast<typo::BlockSink&>(*stage) : dedupe);
    for (const typo::TypoKind kind : options.kinds)
      typo::Generator{kind, &dic}.Generate(text, writer);
    writer.Flush();
  }
  typo::VariantWriter writer(out);
  dedupe.Finish(writer);
}

}  // namespace typogen
