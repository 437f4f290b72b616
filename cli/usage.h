// typogen's help text.
#pragma once

#include <string>
#include <string_view>

namespace typogen {

// The usage text that --help prints.
std::string Usage();
// The line that follows an argument error.
inline constexpr std::string_view kTryHelp = "Try 'typogen --help' for more information.\n";

}  // namespace typogen
