#include "cli/kinds.h"

#include <array>
#include <stdexcept>

#include "cli/messages.h"

namespace typogen {
namespace {

struct KindInfo {
  typo::TypoKind kind;
  std::string_view name;
  const char* help;  // marked for the catalog; translated when shown
};

constexpr std::array<KindInfo, 6> kKinds = {{
    {typo::TypoKind::MissingLetter, "missing", N_("a letter left out")},
    {typo::TypoKind::SwappedLetter, "swapped", N_("two neighbouring letters exchanged")},
    {typo::TypoKind::WrongKey, "wrong-key",
     N_("a letter struck on a neighbouring key (Turkish Q keyboard)")},
    {typo::TypoKind::DoubledLetter, "doubled", N_("a letter typed twice")},
    {typo::TypoKind::ExtraKey, "extra-key",
     N_("a neighbouring key struck together with the letter")},
    {typo::TypoKind::Ascii, "ascii", N_("letters written without their marks (ç as c, İ as I)")},
}};

const KindInfo& Info(typo::TypoKind kind) {
  for (const KindInfo& k : kKinds)
    if (k.kind == kind) return k;
  // A kind of the library that the command line does not offer yet (dotless) has no name here.
  throw std::logic_error("a kind typogen does not name");
}

}  // namespace

std::string_view KindName(typo::TypoKind kind) {
  return Info(kind).name;
}

std::string_view KindHelp(typo::TypoKind kind) {
  return _(Info(kind).help);
}

std::vector<std::string_view> KindNames() {
  std::vector<std::string_view> names;
  for (const KindInfo& k : kKinds) names.push_back(k.name);
  return names;
}

std::optional<typo::TypoKind> KindByName(std::string_view name) {
  for (const KindInfo& k : kKinds)
    if (k.name == name) return k.kind;
  return std::nullopt;
}

}  // namespace typogen
