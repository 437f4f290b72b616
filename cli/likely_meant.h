// What the user most likely meant when a file named on typogen's command line does not exist, or
// its first argument is no kind: the slips of a first hour, each answered by the error. Kinds given
// as separate words ("typogen missing swapped") and a dictionary after a bare --drop-words
// ("--drop-words en_US") are both read as files.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "typo/generators.h"

namespace typogen {

// The lines ("typogen: ...\n") that follow "typogen: MISSING: No such file or directory", or
// nothing. `kinds`: the kinds given; `files`: every file named, in order; `bareDropWords`:
// whether --drop-words was given without "=" and a dictionary. `dicpath`: the DICPATH variable
// (null for none), for telling whether `missing` names a dictionary.
std::string MissingFileHints(std::span<const typo::KindStep> kinds,
                             std::span<const std::string> files, std::string_view missing,
                             bool bareDropWords, const char* dicpath);

// The keyboard of `names` that `asked`, unknown, most likely meant: the one spelt the same in
// other capitals ("TR" for "tr", "tr(F)" for "tr(f)"); empty when none is.
std::string LikelyKeyboard(std::string_view asked, std::span<const std::string> names);

// The message (one line, without "typogen: ") for `name`, a kind of the first argument `list`
// that is no kind: the kind of a similar name ("mising": missing), or, when `list` is a file
// ("brands.txt"), that the kind comes first; then the kinds there are.
std::string UnknownKindMessage(std::string_view name, std::string_view list);

}  // namespace typogen
