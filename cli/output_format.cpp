#include "cli/output_format.h"

#include <stdexcept>

#include "cli/generate_variants.h"
#include "cli/messages.h"
#include "cli/synonym_map.h"
#include "typo/big_buffer.h"

namespace typogen {

using typo::TypoKind;

std::optional<OutputFormat> ParseOutputFormat(std::string_view name) {
  for (std::size_t i = 0; i < std::size(kFormatNames); ++i)
    if (name == kFormatNames[i]) return static_cast<OutputFormat>(i);
  return std::nullopt;
}

std::string_view FormatName(OutputFormat format) {
  return kFormatNames[static_cast<std::size_t>(format)];
}

void AppendSynonymTerm(std::string& out, std::string_view term) {
  for (const char c : term) {
    if (c == '\\' || c == ',' || c == '=' || c == '#') out += '\\';
    out += c;
  }
}

namespace {

// Refuses up front a result that would not fit in half the physical memory, `perLine` bytes a
// variant besides its text, rather than getting the process killed half-way.
void CheckMemory(const typo::OutputSize& size, std::uint64_t perLine) {
  const std::uint64_t physical = typo::PhysicalMemory();
  if (physical == 0) return;
  const std::uint64_t budget = physical / 2;
  const std::uint64_t footprint = 3 * size.bytes + perLine * size.lines;
  if (size.bytes > budget / 3 || footprint > budget)
    throw std::runtime_error(TranslatedOversizeMessage(size, footprint));
}

}  // namespace

void WriteVariants(OutputFormat format, std::span<const TypoKind> kinds, const KindData& data,
                   std::string_view text, DropWords* filter, typo::BlockSink& out) {
  switch (format) {
    case OutputFormat::Lines:
      GenerateLines(kinds, data, text, filter, out);
      return;
    case OutputFormat::Csv: {
      RecordWriter<CsvFormat<','>> writer(out);
      GenerateRecords(kinds, data, text, filter, writer);
      writer.Finish();
      return;
    }
    case OutputFormat::CsvExcel: {
      RecordWriter<CsvFormat<';'>> writer(out);
      GenerateRecords(kinds, data, text, filter, writer);
      writer.Finish();
      return;
    }
    case OutputFormat::Jsonl: {
      RecordWriter<JsonlFormat> writer(out);
      GenerateRecords(kinds, data, text, filter, writer);
      writer.Finish();
      return;
    }
    case OutputFormat::Xlsx: {
      RecordWriter<XlsxFields> writer(out);
      GenerateRecords(kinds, data, text, filter, writer);
      writer.Finish();
      return;
    }
    case OutputFormat::Synonyms: {
      const typo::OutputSize size = Measure(kinds, data, text);
      CheckMemory(size, SynonymMap::kBytesPerVariant);
      SynonymMap map;
      map.Reserve(size);
      GenerateRecords(kinds, data, text, filter, map);
      map.Write(out);
      return;
    }
  }
}

}  // namespace typogen
