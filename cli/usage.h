// typogen's help and version texts.
#pragma once

#include <string>
#include <string_view>

namespace typogen {

// The usage text that --help prints, ending with where to report bugs and the home page.
std::string Usage();
// What --version prints, as GNU programs do: name and version, copyright, licence, no warranty.
std::string VersionText();
// The line that follows an argument error.
inline constexpr std::string_view kTryHelp = "Try 'typogen --help' for more information.\n";

}  // namespace typogen
