/*
 * Turns names into formats and back by position alone, so kFormatNames must keep the order of
 * OutputFormat's enumerators.
 */
#include "cli/format_names.h"

#include <cstddef>
#include <iterator>

namespace typogen {

std::optional<OutputFormat> ParseOutputFormat(std::string_view name) {
  for (std::size_t i = 0; i < std::size(kFormatNames); ++i)
    if (name == kFormatNames[i]) return static_cast<OutputFormat>(i);
  return std::nullopt;
}

std::string_view FormatName(OutputFormat format) {
  return kFormatNames[static_cast<std::size_t>(format)];
}

}  // namespace typogen
