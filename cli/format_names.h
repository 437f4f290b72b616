// The output formats typogen writes, as the command line names them.
#pragma once

#include <optional>
#include <string_view>

namespace typogen {

enum class OutputFormat { Lines, Csv, CsvExcel, Jsonl, Synonyms, Xlsx };

// The names users give, in the order the help lists them.
inline constexpr std::string_view kFormatNames[] = {"lines", "csv",      "csv-excel",
                                                    "jsonl", "synonyms", "xlsx"};
std::optional<OutputFormat> ParseOutputFormat(std::string_view name);
std::string_view FormatName(OutputFormat format);

}  // namespace typogen
