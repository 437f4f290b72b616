#include "cli/keyboard_choice.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <vector>

#include "cli/exit_codes.h"
#include "cli/likely_meant.h"
#include "cli/messages.h"
#include "typo/keyboards.h"
#include "typo/utf8.h"

namespace typogen {
namespace {

// The layouts are files of the system; the package that brings them puts them back.
std::string MissingKeyboardData() {
  return _("cannot read the XKB keyboard layouts (Debian package xkb-data)");
}

// The layout a name the keyboard list lacks most likely meant, as a line under the error, or
// nothing.
std::string KeyboardHint(const std::string& name) {
  std::vector<std::string> names;
  try {
    for (typo::KeyboardInfo& k : typo::ListKeyboards()) names.push_back(std::move(k.name));
  } catch (const typo::KeyboardError&) {
    return {};
  }
  const std::string meant = LikelyKeyboard(name, names);
  if (meant.empty()) return {};
  return "typogen: " + Format(_("did you mean '%s'?"), meant.c_str()) + "\n";
}

}  // namespace

int LoadKeyboard(const Options& options, std::optional<typo::NeighbourTable>& dic,
                 std::string& err) {
  try {
    dic.emplace(typo::MakeKeyboard(options.keyboard.value_or(std::string(typo::kBuiltinKeyboard))));
    if (options.lettersOnly) dic.emplace(typo::LettersOnly(*dic));
    return kExitOk;
  } catch (const typo::KeyboardError& e) {
    switch (e.reason()) {
      case typo::KeyboardError::Reason::Unknown:
        err += "typogen: " +
               Format(_("unknown keyboard layout '%s'; 'typogen --list-keyboards' lists them"),
                      e.name().c_str()) +
               "\n" + KeyboardHint(e.name());
        return kExitUsage;
      case typo::KeyboardError::Reason::NotAvailable:
        err += "typogen: " +
               Format(_("keyboard layouts are not available in this build, only '%s'"),
                      std::string(typo::kBuiltinKeyboard).c_str()) +
               "\n";
        return kExitUsage;
      case typo::KeyboardError::Reason::DataMissing:
        break;
    }
    err += "typogen: " + MissingKeyboardData() + "\n";
    return kExitNoInput;
  }
}

int ListKeyboards(std::string& list, std::string& err) {
  std::vector<typo::KeyboardInfo> keyboards;
  try {
    keyboards = typo::ListKeyboards();
  } catch (const typo::KeyboardError&) {
    err += "typogen: " + MissingKeyboardData() + "\n";
    return kExitNoInput;
  }
  for (const typo::KeyboardInfo& k : keyboards) {
    // The builtin table's description is typogen's own, and in the user's language; XKB's are
    // as the registry has them.
    const bool builtin = k.name == typo::kBuiltinKeyboard;
    list += k.name + '\t' + (builtin ? _(k.description.c_str()) : k.description) + '\n';
  }
  return kExitOk;
}

namespace {

// What the library calls the builtin table, for the catalog: ListKeyboards translates it.
[[maybe_unused]] constexpr const char* kBuiltinDescription =
    N_("Turkish (Q), the window's own table (lower case only)");

// Whether `text` holds a capital letter.
bool HasCapitals(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t len = typo::CharLength(text, i);
    if (u_isUUppercase(static_cast<UChar32>(typo::CharAt(text, i, len)))) return true;
    i += len;
  }
  return false;
}

}  // namespace

void WarnOfCapitals(const Options& options, std::string_view text, std::string& err) {
  if (options.keyboard && *options.keyboard != typo::kBuiltinKeyboard) return;
  if (std::none_of(options.kinds.begin(), options.kinds.end(), typo::StrikesKeys)) return;
  if (HasCapitals(text))
    err += "typogen: " +
           std::string(_("the builtin keyboard has no capitals, so wrong-key and extra-key leave "
                         "capital letters as they are; '-k tr' gives them typos")) +
           "\n";
}

}  // namespace typogen
