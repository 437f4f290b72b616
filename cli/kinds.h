// The names typogen gives the kinds of typo on its command line and in its records.
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "typo/generators.h"

namespace typogen {

// "missing", "swapped", "wrong-key", "doubled", "extra-key", "ascii", "ascii-part", "dotless",
// "dotless-part", "other-key", "other-extra".
std::string_view KindName(typo::TypoKind kind);
// A kind's name, or a two-step kind's "A+B": "ascii+missing", "dotless+ascii-part".
std::string_view KindName(typo::KindStep kind);
// Every kind's name, in the order above (no two-step kinds).
std::vector<std::string_view> KindNames();
// Every two-step kind's name, in the order of AllKinds.
std::vector<std::string_view> TwoStepNames();
// The kind, or two-step kind, called `name`, if any.
std::optional<typo::KindStep> KindByName(std::string_view name);
// The kinds a name of several stands for: "combo" (the window's five, in its order),
// "ascii+combo" and "dotless+combo" (the two-step kinds of those five); or of `name` alone. Empty
// for a name of none.
std::vector<typo::KindStep> KindsNamed(std::string_view name);
// "all": every kind and two-step kind the error model scores, in the order its figures list
// them: combo's five, ascii, ascii-part, dotless, dotless-part, ascii+combo, dotless+combo,
// dotless+ascii, dotless+ascii-part, other-key, other-extra.
std::span<const typo::KindStep> AllKinds();
// What a kind of typo is, for --help, in the user's language.
std::string_view KindHelp(typo::TypoKind kind);

}  // namespace typogen
