#include "typo/keyboard_xkb.h"

#include <xkbcommon/xkbcommon.h>
#include <xkbcommon/xkbregistry.h>

#include <cstdarg>
#include <memory>
#include <new>
#include <string>
#include <unordered_set>
#include <vector>

#include "typo/keyboard_board.h"

namespace typo::xkb {
namespace {

// libxkbcommon reports problems on stderr by itself; the caller says what went wrong instead.
void Quiet(xkb_context*, xkb_log_level, const char*, va_list) {}
void QuietRegistry(rxkb_context*, rxkb_log_level, const char*, va_list) {}

struct FreeContext {
  void operator()(xkb_context* c) const { xkb_context_unref(c); }
};
struct FreeKeymap {
  void operator()(xkb_keymap* k) const { xkb_keymap_unref(k); }
};
struct FreeRegistry {
  void operator()(rxkb_context* c) const { rxkb_context_unref(c); }
};
using Registry = std::unique_ptr<rxkb_context, FreeRegistry>;

std::string Display(const LayoutName& n) {
  return n.variant.empty() ? n.layout : n.layout + "(" + n.variant + ")";
}

// The registry parsed from the default include paths (those libxkbcommon uses, XKB_CONFIG_ROOT
// included), or null when the XKB data cannot be read.
Registry OpenRegistry() {
  Registry r(rxkb_context_new(static_cast<rxkb_context_flags>(RXKB_CONTEXT_NO_DEFAULT_INCLUDES |
                                                              RXKB_CONTEXT_LOAD_EXOTIC_RULES)));
  if (!r) return nullptr;
  rxkb_context_set_log_fn(r.get(), QuietRegistry);
  if (!rxkb_context_include_path_append_default(r.get()) || !rxkb_context_parse(r.get(), "evdev"))
    return nullptr;
  return r;
}

[[noreturn]] void ThrowDataMissing(const std::string& name) {
  throw KeyboardError(KeyboardError::Reason::DataMissing, name,
                      "cannot read the XKB keyboard data (Debian package xkb-data)");
}

bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-';
}

bool IsName(std::string_view s) {
  if (s.empty()) return false;
  for (const char c : s)
    if (!IsNameChar(c)) return false;
  return true;
}

// The character a key types at `level` (0 = none, 1 = Shift) of the first layout: only a single
// symbol that is a printable character; dead keys and controls (Tab, Enter, ...) give 0.
char32_t CharacterAt(xkb_keymap* keymap, xkb_keycode_t key, xkb_level_index_t level) {
  const xkb_keysym_t* syms = nullptr;
  if (xkb_keymap_key_get_syms_by_level(keymap, key, 0, level, &syms) != 1) return 0;
  if (syms[0] >= XKB_KEY_dead_grave && syms[0] <= XKB_KEY_dead_longsolidusoverlay) return 0;
  const char32_t c = xkb_keysym_to_utf32(syms[0]);
  if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return 0;
  return c;
}

}  // namespace

std::optional<LayoutName> ParseLayoutName(std::string_view name) {
  const auto open = name.find('(');
  if (open == std::string_view::npos) {
    if (!IsName(name)) return std::nullopt;
    return LayoutName{std::string(name), {}};
  }
  if (name.back() != ')') return std::nullopt;
  const std::string_view layout = name.substr(0, open);
  const std::string_view variant = name.substr(open + 1, name.size() - open - 2);
  if (!IsName(layout) || !IsName(variant)) return std::nullopt;
  return LayoutName{std::string(layout), std::string(variant)};
}

NeighbourTable ReadLayout(std::string_view text) {
  const std::string asked(text);
  const auto name = ParseLayoutName(text);
  if (!name) throw KeyboardError(KeyboardError::Reason::Unknown, asked, "unknown keyboard layout");
  // Environment names (XKB_DEFAULT_OPTIONS, ...) would change the layout behind the user's back.
  std::unique_ptr<xkb_context, FreeContext> context(xkb_context_new(static_cast<xkb_context_flags>(
      XKB_CONTEXT_NO_ENVIRONMENT_NAMES | XKB_CONTEXT_NO_DEFAULT_INCLUDES)));
  if (!context) throw std::bad_alloc();
  xkb_context_set_log_fn(context.get(), Quiet);
  xkb_context_include_path_append_default(context.get());
  const xkb_rule_names names{"evdev", "pc105", name->layout.c_str(), name->variant.c_str(), ""};
  std::unique_ptr<xkb_keymap, FreeKeymap> keymap(
      xkb_keymap_new_from_names(context.get(), &names, XKB_KEYMAP_COMPILE_NO_FLAGS));
  if (!keymap) {
    // Either the name is not a layout, or there is no data to find any layout in.
    if (!OpenRegistry()) ThrowDataMissing(asked);
    throw KeyboardError(KeyboardError::Reason::Unknown, asked, "unknown keyboard layout");
  }

  const auto readOn = [&](Board board) {
    std::vector<KeyCharacters> chars;
    for (const BoardKey& k : BoardKeys(board)) {
      const std::string keyName(k.name);
      const xkb_keycode_t code = xkb_keymap_key_by_name(keymap.get(), keyName.c_str());
      if (code == XKB_KEYCODE_INVALID) {
        chars.emplace_back();
        continue;
      }
      chars.push_back({CharacterAt(keymap.get(), code, 0), CharacterAt(keymap.get(), code, 1)});
    }
    return chars;
  };
  const std::vector<KeyCharacters> iso = readOn(Board::Iso105);
  const Board board = ChooseBoard(iso);
  return NeighboursFromKeys(board, board == Board::Iso105 ? iso : readOn(board));
}

std::vector<KeyboardInfo> ListLayouts() {
  const Registry registry = OpenRegistry();
  if (!registry) ThrowDataMissing({});
  std::vector<KeyboardInfo> list;
  std::unordered_set<std::string> seen;
  for (rxkb_layout* l = rxkb_layout_first(registry.get()); l; l = rxkb_layout_next(l)) {
    const char* variant = rxkb_layout_get_variant(l);
    const char* description = rxkb_layout_get_description(l);
    std::string name = Display({rxkb_layout_get_name(l), variant ? variant : ""});
    // The exotic rules repeat a few of the main ones.
    if (!seen.insert(name).second) continue;
    list.push_back({std::move(name), description ? description : ""});
  }
  if (list.empty()) ThrowDataMissing({});
  return list;
}

}  // namespace typo::xkb
