// typogen's output formats: bare lines (the window's output), or records that say where each
// variant comes from: CSV (RFC 4180), JSON Lines, and the explicit synonym mappings that Solr,
// Elasticsearch and OpenSearch read ("variant => word1, word2"). The escaping of each format
// lives here, and the writing of a whole run in each record format, with or without -u; bare
// lines keep typogen's own generate path, which writes straight from the generators.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "cli/drop_words.h"
#include "typo/annotated_variants.h"
#include "typo/dedupe.h"
#include "typo/variant_writer.h"

namespace typogen {

enum class OutputFormat { Lines, Csv, Jsonl, Synonyms };

// The names users give, in the order the help lists them.
inline constexpr std::string_view kFormatNames[] = {"lines", "csv", "jsonl", "synonyms"};
std::optional<OutputFormat> ParseOutputFormat(std::string_view name);
std::string_view FormatName(OutputFormat format);

// One field or term, escaped as its format requires, appended to `out`.
// CSV: quoted when it holds a comma, a double quote, CR or LF, with its quotes doubled.
void AppendCsvField(std::string& out, std::string_view field);
// JSON: a string in double quotes; quote, backslash and control characters escaped.
void AppendJsonString(std::string& out, std::string_view s);
// Synonym files: a backslash before every backslash, comma, equals sign and number sign.
void AppendSynonymTerm(std::string& out, std::string_view term);

// Every variant of `kinds` over `text` (LF-terminated lines), stage by stage, in `format` (csv,
// jsonl or synonyms; std::logic_error for lines). csv and jsonl stream in blocks; synonyms
// holds the map of distinct variants to their words until the end (about 50 bytes a distinct
// variant besides its text). Throws std::runtime_error, before writing anything, when the
// result needs more memory than half the machine has. With a `filter`, only the variants it keeps.
void WriteVariants(OutputFormat format, std::span<const typo::TypoKind> kinds,
                   const typo::NeighbourTable& dic, std::string_view text, DropWords* filter,
                   typo::BlockSink& out);

// The same sorted by variant in `collator`'s order, one record of each group of variants that
// differ only in case: the first (csv, jsonl), or, for synonyms, one line for the group under
// its first variant, with all the group's words. Sorts in `bufferBytes` of memory; what does
// not fit goes in sorted runs to unnamed files in `folder` (TempFolderError when it fails).
void WriteSortedVariants(OutputFormat format, std::span<const typo::TypoKind> kinds,
                         const typo::NeighbourTable& dic, std::string_view text, DropWords* filter,
                         const typo::LineCollator& collator, std::size_t bufferBytes,
                         const std::string& folder, typo::BlockSink& out);

}  // namespace typogen
