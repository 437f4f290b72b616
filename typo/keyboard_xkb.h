// Keyboard layouts from the system's XKB data: read through libxkbcommon, listed through
// libxkbregistry. Built only where those libraries exist (not on Windows); keyboards.h is the
// way in.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "typo/keyboards.h"
#include "typo/neighbour_table.h"

namespace typo::xkb {

struct LayoutName {
  std::string layout;
  std::string variant;  // empty for the layout's default
};

// "tr" or "tr(f)": a layout and an optional variant, made of ASCII letters, digits, '_' and '-'
// (which keeps "tr,de" or "tr+de" from reaching XKB as two layouts). nullopt otherwise.
std::optional<LayoutName> ParseLayoutName(std::string_view name);

// The neighbour table of the layout `name` (ParseLayoutName's form) on the standard board, with
// its Caps Lock table. Throws KeyboardError: Unknown for a name XKB cannot compile, or whose keys
// type no letter and that the registry does not list (pc, inet, ...), DataMissing when the XKB
// data cannot be read.
NeighbourTable ReadLayout(std::string_view name);

// Every layout and variant of the registry (the exotic ones included) whose symbols are there to
// read, in its order. Throws KeyboardError (DataMissing).
std::vector<KeyboardInfo> ListLayouts();

}  // namespace typo::xkb
