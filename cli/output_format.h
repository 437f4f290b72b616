// The write stage: typogen's output formats, bare lines (the window's output) or records that
// say where each variant comes from: CSV (RFC 4180, or the dialect Excel opens where ';'
// separates lists), JSON Lines, and the explicit synonym mappings that Solr, Elasticsearch and
// OpenSearch read ("variant => word1, word2"). Each goes out through the one block writer,
// typo::VariantWriter. (Sorted output: sorted_output.h.)
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "cli/drop_words.h"
#include "cli/generate_variants.h"
#include "cli/record_formats.h"
#include "cli/xlsx_output.h"
#include "typo/annotated_variants.h"
#include "typo/variant_writer.h"

namespace typogen {

enum class OutputFormat { Lines, Csv, CsvExcel, Jsonl, Synonyms, Xlsx };

// The names users give, in the order the help lists them.
inline constexpr std::string_view kFormatNames[] = {"lines", "csv",      "csv-excel",
                                                    "jsonl", "synonyms", "xlsx"};
std::optional<OutputFormat> ParseOutputFormat(std::string_view name);
std::string_view FormatName(OutputFormat format);

// Synonym files: a backslash before every backslash, comma, equals sign and number sign.
void AppendSynonymTerm(std::string& out, std::string_view term);

// Every record of a record format, in blocks.
template <class Format>
class RecordWriter final : public typo::AnnotatedSink {
 public:
  explicit RecordWriter(typo::BlockSink& sink) : buf_(sink) {
    if (!Format::kHeader.empty()) buf_.Append(Format::kHeader);
  }
  void BeginWord(std::string_view word, typo::TypoKind kind) override {
    format_.BeginWord(word, kind);
  }
  void Put(const typo::AnnotatedVariant& v) override {
    buf_.Commit(format_.Format(buf_.Room(format_.Bound(v)), v));
  }
  void Finish() { buf_.Flush(); }

 private:
  Format format_;
  typo::VariantWriter buf_;
};

// Every variant of `kinds` over `text` (LF-terminated lines), stage by stage, in `format`. lines,
// csv, csv-excel, jsonl and xlsx (its records as XlsxFields, for a Workbook) stream in blocks;
// synonyms holds the map of distinct variants to their words until the end (about 50 bytes a
// distinct variant besides its text). Throws
// std::runtime_error, before writing anything, when that map needs more memory than half the
// machine has. With a `filter`, only the variants it keeps.
void WriteVariants(OutputFormat format, std::span<const typo::TypoKind> kinds, const KindData& data,
                   std::string_view text, DropWords* filter, typo::BlockSink& out);

}  // namespace typogen
