/*
 * Sends a keyboard name to the built-in table or, where TYPO_HAVE_XKB is set, to the XKB reader;
 * the built-in name is tested first, so it needs no XKB data.
 */
#include "typo/keyboards.h"

#if TYPO_HAVE_XKB
#include "typo/keyboard_xkb.h"
#endif

namespace typo {

bool XkbKeyboardsAvailable() noexcept {
  return TYPO_HAVE_XKB;
}

NeighbourTable MakeKeyboard(std::string_view name) {
  if (name == kBuiltinKeyboard) return MakeTurkishQ();
#if TYPO_HAVE_XKB
  return xkb::ReadLayout(name);
#else
  throw KeyboardError(KeyboardError::Reason::NotAvailable, std::string(name),
                      "keyboard layouts are not available in this build");
#endif
}

std::vector<KeyboardInfo> ListKeyboards() {
  std::vector<KeyboardInfo> list{
      {std::string(kBuiltinKeyboard), "Turkish (Q), the window's own table (lower case only)"}};
#if TYPO_HAVE_XKB
  // A KeyboardError thrown here discards the builtin entry too.
  for (KeyboardInfo& k : xkb::ListLayouts()) list.push_back(std::move(k));
#endif
  return list;
}

}  // namespace typo
