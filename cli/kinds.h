// The names typogen gives the kinds of typo on its command line and in its records.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "typo/generators.h"

namespace typogen {

// "missing", "swapped", "wrong-key", "doubled", "extra-key", "ascii".
std::string_view KindName(typo::TypoKind kind);
// Every kind's name, in the order above.
std::vector<std::string_view> KindNames();
// The kind called `name`, if any.
std::optional<typo::TypoKind> KindByName(std::string_view name);
// What a kind of typo is, for --help, in the user's language.
std::string_view KindHelp(typo::TypoKind kind);

}  // namespace typogen
