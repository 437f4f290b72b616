#include "cli/kinds.h"

#include <array>

namespace typogen {
namespace {

struct KindInfo {
  typo::TypoKind kind;
  std::string_view name;
  std::string_view help;
};

constexpr std::array<KindInfo, 5> kKinds = {{
    {typo::TypoKind::MissingLetter, "missing", "a letter left out"},
    {typo::TypoKind::SwappedLetter, "swapped", "two neighbouring letters exchanged"},
    {typo::TypoKind::WrongKey, "wrong-key",
     "a letter struck on a neighbouring key (Turkish Q keyboard)"},
    {typo::TypoKind::DoubledLetter, "doubled", "a letter typed twice"},
    {typo::TypoKind::ExtraKey, "extra-key", "a neighbouring key struck together with the letter"},
}};

const KindInfo& Info(typo::TypoKind kind) {
  for (const KindInfo& k : kKinds)
    if (k.kind == kind) return k;
  return kKinds[0];  // every enumerator is in the table
}

}  // namespace

std::string_view KindName(typo::TypoKind kind) {
  return Info(kind).name;
}

std::string_view KindHelp(typo::TypoKind kind) {
  return Info(kind).help;
}

std::optional<typo::TypoKind> KindByName(std::string_view name) {
  for (const KindInfo& k : kKinds)
    if (k.name == name) return k.kind;
  return std::nullopt;
}

}  // namespace typogen
