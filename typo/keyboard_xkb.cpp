#include "typo/keyboard_xkb.h"

#include <dlfcn.h>
#include <xkbcommon/xkbcommon.h>
#include <xkbcommon/xkbregistry.h>

#include <cstdarg>
#include <filesystem>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <system_error>
#include <type_traits>
#include <unordered_map>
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
// libxkbregistry parses the layout list with libxml2, whose libraries cost every start of the
// program some milliseconds to load; only the list needs it, so it is opened then.
struct RegistryApi {
  decltype(&rxkb_context_new) contextNew;
  decltype(&rxkb_context_unref) contextUnref;
  decltype(&rxkb_context_set_log_fn) setLogFn;
  decltype(&rxkb_context_include_path_append_default) appendDefaultPath;
  decltype(&rxkb_context_parse) parse;
  decltype(&rxkb_layout_first) layoutFirst;
  decltype(&rxkb_layout_next) layoutNext;
  decltype(&rxkb_layout_get_name) layoutName;
  decltype(&rxkb_layout_get_variant) layoutVariant;
  decltype(&rxkb_layout_get_description) layoutDescription;
};

// The library's functions, or null where it cannot be loaded.
const RegistryApi* RegistryLibrary() {
  static const RegistryApi* const api = []() -> const RegistryApi* {
    void* lib = ::dlopen("libxkbregistry.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return nullptr;
    static RegistryApi a;
    bool ok = true;
    const auto get = [&](auto& f, const char* name) {
      f = reinterpret_cast<std::remove_reference_t<decltype(f)>>(::dlsym(lib, name));
      ok = ok && f != nullptr;
    };
    get(a.contextNew, "rxkb_context_new");
    get(a.contextUnref, "rxkb_context_unref");
    get(a.setLogFn, "rxkb_context_set_log_fn");
    get(a.appendDefaultPath, "rxkb_context_include_path_append_default");
    get(a.parse, "rxkb_context_parse");
    get(a.layoutFirst, "rxkb_layout_first");
    get(a.layoutNext, "rxkb_layout_next");
    get(a.layoutName, "rxkb_layout_get_name");
    get(a.layoutVariant, "rxkb_layout_get_variant");
    get(a.layoutDescription, "rxkb_layout_get_description");
    return ok ? &a : nullptr;
  }();
  return api;
}

struct FreeRegistry {
  void operator()(rxkb_context* c) const { RegistryLibrary()->contextUnref(c); }
};
using Registry = std::unique_ptr<rxkb_context, FreeRegistry>;

std::string Display(const LayoutName& n) {
  return n.variant.empty() ? n.layout : n.layout + "(" + n.variant + ")";
}

// The registry parsed from the default include paths (those libxkbcommon uses, XKB_CONFIG_ROOT
// included), or null when the XKB data cannot be read.
Registry OpenRegistry() {
  const RegistryApi* api = RegistryLibrary();
  if (!api) return nullptr;
  Registry r(api->contextNew(static_cast<rxkb_context_flags>(RXKB_CONTEXT_NO_DEFAULT_INCLUDES |
                                                             RXKB_CONTEXT_LOAD_EXOTIC_RULES)));
  if (!r) return nullptr;
  api->setLogFn(r.get(), QuietRegistry);
  if (!api->appendDefaultPath(r.get()) || !api->parse(r.get(), "evdev")) return nullptr;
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

struct FreeState {
  void operator()(xkb_state* s) const { xkb_state_unref(s); }
};
using State = std::unique_ptr<xkb_state, FreeState>;

// A keysym as a character: only a printable one; dead keys and controls (Tab, Enter, ...) give
// 0.
char32_t Printable(xkb_keysym_t sym) {
  if (sym >= XKB_KEY_dead_grave && sym <= XKB_KEY_dead_longsolidusoverlay) return 0;
  const char32_t c = xkb_keysym_to_utf32(sym);
  if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return 0;
  return c;
}

// The character a key types at `level` (0 = none, 1 = Shift) of the first layout: only a single
// symbol that is a printable character.
char32_t CharacterAt(xkb_keymap* keymap, xkb_keycode_t key, xkb_level_index_t level) {
  const xkb_keysym_t* syms = nullptr;
  if (xkb_keymap_key_get_syms_by_level(keymap, key, 0, level, &syms) != 1) return 0;
  return Printable(syms[0]);
}

// The state of the first layout with Caps Lock on, and Shift held too when `shift`: the key's
// type says which level that is, and a letter that the type leaves alone is written as a capital,
// as the keyboard does.
State CapsLockState(xkb_keymap* keymap, bool shift) {
  State state(xkb_state_new(keymap));
  if (!state) throw std::bad_alloc();
  const auto mask = [&](const char* name) -> xkb_mod_mask_t {
    const xkb_mod_index_t i = xkb_keymap_mod_get_index(keymap, name);
    return i == XKB_MOD_INVALID ? 0 : xkb_mod_mask_t{1} << i;
  };
  xkb_state_update_mask(state.get(), shift ? mask(XKB_MOD_NAME_SHIFT) : 0, 0,
                        mask(XKB_MOD_NAME_CAPS), 0, 0, 0);
  return state;
}

char32_t CharacterIn(xkb_state* state, xkb_keycode_t key) {
  return Printable(xkb_state_key_get_one_sym(state, key));
}

// Whether a layout types a letter on a key of its main block: those that do not (pc, inet,
// keypad, ...) are parts that layouts include, not layouts, unless the registry lists them
// (Braille, APL: see Listed).
bool TypesLetters(Board board, std::span<const KeyCharacters> keys) {
  const auto board_keys = BoardKeys(board);
  for (std::size_t i = 0; i < keys.size(); ++i)
    if (board_keys[i].block == KeyBlock::Main &&
        (IsLetter(keys[i].level1) || IsLetter(keys[i].level2)))
      return true;
  return false;
}

// A context that reads the XKB data where the system keeps it (XKB_CONFIG_ROOT included).
std::unique_ptr<xkb_context, FreeContext> OpenContext() {
  // Environment names (XKB_DEFAULT_OPTIONS, ...) would change the layout behind the user's back.
  std::unique_ptr<xkb_context, FreeContext> context(xkb_context_new(static_cast<xkb_context_flags>(
      XKB_CONTEXT_NO_ENVIRONMENT_NAMES | XKB_CONTEXT_NO_DEFAULT_INCLUDES)));
  if (!context) throw std::bad_alloc();
  xkb_context_set_log_fn(context.get(), Quiet);
  xkb_context_include_path_append_default(context.get());
  return context;
}

// Whether the symbols of `layout` are in one of the folders the layouts are read from. The
// registry names a few that need a file of the user's ("custom"): without it they cannot be
// read, so they are no choice.
bool HasSymbols(xkb_context* context, const std::string& layout) {
  for (unsigned i = 0; i < xkb_context_num_include_paths(context); ++i) {
    std::error_code error;
    if (std::filesystem::exists(
            std::filesystem::path(xkb_context_include_path_get(context, i)) / "symbols" / layout,
            error))
      return true;
  }
  return false;
}

// Whether the registry lists the layout `name`: one whose keys type no letter is a layout all
// the same when it does (Braille, APL). Read only for those, as reading it takes a while.
bool Listed(const LayoutName& name) {
  const Registry registry = OpenRegistry();
  if (!registry) return false;
  const RegistryApi& api = *RegistryLibrary();
  for (rxkb_layout* l = api.layoutFirst(registry.get()); l; l = api.layoutNext(l)) {
    const char* variant = api.layoutVariant(l);
    if (name.layout == api.layoutName(l) && name.variant == (variant ? variant : "")) return true;
  }
  return false;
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
  const auto context = OpenContext();
  const xkb_rule_names names{"evdev", "pc105", name->layout.c_str(), name->variant.c_str(), ""};
  std::unique_ptr<xkb_keymap, FreeKeymap> keymap(
      xkb_keymap_new_from_names(context.get(), &names, XKB_KEYMAP_COMPILE_NO_FLAGS));
  if (!keymap) {
    // Either the name is not a layout, or there is no data to find any layout in.
    if (!OpenRegistry()) ThrowDataMissing(asked);
    throw KeyboardError(KeyboardError::Reason::Unknown, asked, "unknown keyboard layout");
  }

  // Each key's characters with Shift and, for words in capitals, with Caps Lock.
  const State capsLock = CapsLockState(keymap.get(), false);
  const State capsShift = CapsLockState(keymap.get(), true);
  const auto readOn = [&](Board board, bool caps) {
    std::vector<KeyCharacters> chars;
    for (const BoardKey& k : BoardKeys(board)) {
      const std::string keyName(k.name);
      const xkb_keycode_t code = xkb_keymap_key_by_name(keymap.get(), keyName.c_str());
      if (code == XKB_KEYCODE_INVALID)
        chars.emplace_back();
      else if (caps)
        chars.push_back({CharacterIn(capsLock.get(), code), CharacterIn(capsShift.get(), code)});
      else
        chars.push_back({CharacterAt(keymap.get(), code, 0), CharacterAt(keymap.get(), code, 1)});
    }
    return chars;
  };
  const std::vector<KeyCharacters> iso = readOn(Board::Iso105, false);
  const Board board = ChooseBoard(iso);
  if (!TypesLetters(Board::Iso105, iso) && !Listed(*name))
    throw KeyboardError(KeyboardError::Reason::Unknown, asked, "unknown keyboard layout");
  NeighbourTable table =
      NeighboursFromKeys(board, board == Board::Iso105 ? iso : readOn(board, false));
  table.SetCapsLock(NeighboursFromKeys(board, readOn(board, true)));
  return table;
}

std::vector<KeyboardInfo> ListLayouts() {
  const Registry registry = OpenRegistry();
  if (!registry) ThrowDataMissing({});
  std::vector<KeyboardInfo> list;
  std::unordered_set<std::string> seen;
  std::unordered_map<std::string, bool> readable;  // by layout
  const auto context = OpenContext();
  const RegistryApi& api = *RegistryLibrary();
  for (rxkb_layout* l = api.layoutFirst(registry.get()); l; l = api.layoutNext(l)) {
    const std::string layout = api.layoutName(l);
    const auto [it, added] = readable.try_emplace(layout, false);
    if (added) it->second = HasSymbols(context.get(), layout);
    if (!it->second) continue;
    const char* variant = api.layoutVariant(l);
    const char* description = api.layoutDescription(l);
    std::string name = Display({layout, variant ? variant : ""});
    // The exotic rules repeat a few of the main ones.
    if (!seen.insert(name).second) continue;
    list.push_back({std::move(name), description ? description : ""});
  }
  if (list.empty()) ThrowDataMissing({});
  return list;
}

}  // namespace typo::xkb
