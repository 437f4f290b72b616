// The keyboard of wrong-key and extra-key: the layout -k names (with --letters-only), or the
// builtin table; the list --list-keyboards shows; and what the builtin table cannot do.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "cli/arguments.h"
#include "typo/neighbour_table.h"

namespace typogen {

// The keyboard of -k, or the builtin table, with letters alone for letters when --letters-only
// says so; an exit code with the message in `err` when there is none of that name or the
// layouts cannot be read.
int LoadKeyboard(const Options& options, std::optional<typo::NeighbourTable>& dic,
                 std::string& err);

// Every keyboard -k takes, a line each: its name, a tab, its description, in `list`. An exit
// code with the message in `err` when the layouts cannot be read.
int ListKeyboards(std::string& list, std::string& err);

// The builtin table is the window's, lower case only: capitals get no keyboard typos from it. A
// run with its keyboard kinds that meets capitals in `text` says so once, in `err`, and where to
// find them, and writes what the window writes.
void WarnOfCapitals(const Options& options, std::string_view text, std::string& err);

}  // namespace typogen
