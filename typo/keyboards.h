// The keyboards the keyboard typos can come from: the window's own table, called "builtin", and
// on systems with XKB every layout of the system's XKB data, named as the desktop names them
// ("tr", "tr(f)", "de", "gb(extd)", ...).
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "typo/neighbour_table.h"

namespace typo {

// The window's Turkish Q table (FillTurkishQ). No XKB layout has this name.
inline constexpr std::string_view kBuiltinKeyboard = "builtin";

class KeyboardError : public std::runtime_error {
 public:
  enum class Reason {
    Unknown,       // no such layout (or variant)
    DataMissing,   // the system's XKB data cannot be read
    NotAvailable,  // built without XKB: only the builtin table exists
  };
  KeyboardError(Reason reason, std::string name, const std::string& what)
      : std::runtime_error(what), reason_(reason), name_(std::move(name)) {}
  Reason reason() const noexcept { return reason_; }
  // The layout asked for (empty when listing).
  const std::string& name() const noexcept { return name_; }

 private:
  Reason reason_;
  std::string name_;
};

struct KeyboardInfo {
  std::string name;         // what MakeKeyboard takes
  std::string description;  // in English, as XKB describes it
};

// True when this build reads XKB layouts.
bool XkbKeyboardsAvailable() noexcept;

// The neighbour table of keyboard `name`: the builtin table, or the XKB layout's board
// (keyboard_board.h). Throws KeyboardError.
NeighbourTable MakeKeyboard(std::string_view name);

// Every keyboard MakeKeyboard takes: builtin first, then each XKB layout followed by its
// variants, in the order of XKB's registry (builtin alone without XKB). Throws KeyboardError
// (DataMissing).
std::vector<KeyboardInfo> ListKeyboards();

}  // namespace typo
