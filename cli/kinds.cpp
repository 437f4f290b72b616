/*
 * Keeps the tables that tie each kind of typo to its command-line name and help text, and answers
 * lookups both ways by scanning them from the top. One table holds the single kinds, another the
 * pairs of a kind and a second step; the list for "all" is built from the pair table and the
 * library's combo order at compile time. Nothing here changes at run time, so the names and the
 * span handed out stay valid for the whole run.
 */
#include "cli/kinds.h"

#include <array>
#include <stdexcept>

#include "cli/messages.h"

namespace typogen {
namespace {

using typo::KindStep;
using typo::TypoKind;
using typo::TypoStep;

struct KindInfo {
  TypoKind kind;
  std::string_view name;
  const char* help;  // marked for the catalog; translated when shown
};

constexpr std::array<KindInfo, 11> kKinds = {{
    {TypoKind::MissingLetter, "missing", N_("a letter left out")},
    {TypoKind::SwappedLetter, "swapped", N_("two neighbouring letters exchanged")},
    {TypoKind::WrongKey, "wrong-key",
     N_("a letter struck on a neighbouring key (Turkish Q keyboard)")},
    {TypoKind::DoubledLetter, "doubled", N_("a letter typed twice")},
    {TypoKind::ExtraKey, "extra-key", N_("a neighbouring key struck together with the letter")},
    {TypoKind::Ascii, "ascii", N_("letters written without their marks (ç as c, İ as I)")},
    // TRANSLATORS: the lines after the first start with 13 spaces, to stand under the first.
    {TypoKind::AsciiPart, "ascii-part",
     N_("the other sets of those letters without their marks: two of them,\n"
        "             then three...; none for a line of more than 10 such letters")},
    {TypoKind::Dotless, "dotless",
     N_("every i typed as ı and every İ as I, at once (kıtap, ISTANBUL)")},
    {TypoKind::DotlessPart, "dotless-part",
     N_("every i and İ but one typed so, for each one left as it is; for a line\n"
        "             of two or more (kitabi: kitabı, kıtabi)")},
    {TypoKind::OtherKey, "other-key",
     N_("a letter replaced by another of its kind (a vowel by a vowel, a\n"
        "             consonant by a consonant) that is on no neighbouring key")},
    {TypoKind::OtherExtra, "other-extra",
     N_("a letter put in that neither doubles a letter beside it nor is on a\n"
        "             key next to one")},
}};

// A pair is found by comparing the whole KindStep, so both the kind and its second step must match
// a row.
struct TwoStepInfo {
  KindStep kind;
  std::string_view name;
};

// In the order of `all`.
constexpr std::array<TwoStepInfo, 12> kTwoSteps = {{
    {{TypoKind::MissingLetter, TypoStep::Ascii}, "ascii+missing"},
    {{TypoKind::SwappedLetter, TypoStep::Ascii}, "ascii+swapped"},
    {{TypoKind::WrongKey, TypoStep::Ascii}, "ascii+wrong-key"},
    {{TypoKind::DoubledLetter, TypoStep::Ascii}, "ascii+doubled"},
    {{TypoKind::ExtraKey, TypoStep::Ascii}, "ascii+extra-key"},
    {{TypoKind::MissingLetter, TypoStep::Dotless}, "dotless+missing"},
    {{TypoKind::SwappedLetter, TypoStep::Dotless}, "dotless+swapped"},
    {{TypoKind::WrongKey, TypoStep::Dotless}, "dotless+wrong-key"},
    {{TypoKind::DoubledLetter, TypoStep::Dotless}, "dotless+doubled"},
    {{TypoKind::ExtraKey, TypoStep::Dotless}, "dotless+extra-key"},
    {{TypoKind::Ascii, TypoStep::Dotless}, "dotless+ascii"},
    {{TypoKind::AsciiPart, TypoStep::Dotless}, "dotless+ascii-part"},
}};

// The places are filled in order: combo's 5 at 0 to 4, the 4 mark and dot kinds at 5 to 8, the 12
// pairs at 9 to 20, the last 2 at 21 and 22. The size is written by hand and must grow with the
// lists: one entry too many writes past the end, which stops the compilation, but one too few
// leaves a zeroed entry at the end unnoticed.
constexpr std::array<KindStep, 23> kAll = [] {
  std::array<KindStep, 23> all{};
  std::size_t i = 0;
  for (const TypoKind kind : typo::kComboOrder) all[i++] = {kind};
  for (const TypoKind kind :
       {TypoKind::Ascii, TypoKind::AsciiPart, TypoKind::Dotless, TypoKind::DotlessPart})
    all[i++] = {kind};
  for (const TwoStepInfo& t : kTwoSteps) all[i++] = t.kind;
  for (const TypoKind kind : {TypoKind::OtherKey, TypoKind::OtherExtra}) all[i++] = {kind};
  return all;
}();

// Expects a kind that has a row in kKinds, and throws for one that has none, so a new TypoKind
// needs its row before anything asks for its name or help.
const KindInfo& Info(TypoKind kind) {
  for (const KindInfo& k : kKinds)
    if (k.kind == kind) return k;
  throw std::logic_error("a kind typogen does not name");
}

}  // namespace

std::string_view KindName(TypoKind kind) {
  return Info(kind).name;
}

std::string_view KindName(KindStep kind) {
  // Without a second step the name comes from the single kinds, since kTwoSteps has no row for
  // those.
  if (kind.then == TypoStep::None) return KindName(kind.kind);
  for (const TwoStepInfo& t : kTwoSteps)
    if (t.kind == kind) return t.name;
  // Reached by a pair outside the table, such as OtherKey with Ascii: the name is looked up, not
  // put together from its parts.
  throw std::logic_error("a two-step kind typogen does not name");
}

std::string_view KindHelp(TypoKind kind) {
  // Looked up anew on each call, so the text follows the language set by then; the view points to
  // gettext's string or the table's own.
  return _(Info(kind).help);
}

std::vector<std::string_view> KindNames() {
  std::vector<std::string_view> names;
  for (const KindInfo& k : kKinds) names.push_back(k.name);
  return names;
}

std::vector<std::string_view> TwoStepNames() {
  std::vector<std::string_view> names;
  for (const TwoStepInfo& t : kTwoSteps) names.push_back(t.name);
  return names;
}

// The match is exact, case and hyphens included: "wrong-key" is found, "Wrong_Key" is not. A name
// of several kinds, such as "combo", gives nullopt here; KindsNamed expands those.
std::optional<KindStep> KindByName(std::string_view name) {
  for (const KindInfo& k : kKinds)
    if (k.name == name) return KindStep{k.kind};
  for (const TwoStepInfo& t : kTwoSteps)
    if (t.name == name) return t.kind;
  return std::nullopt;
}

std::vector<KindStep> KindsNamed(std::string_view name) {
  for (const auto& [combo, then] :
       {std::pair{std::string_view("combo"), TypoStep::None},
        std::pair{std::string_view("ascii+combo"), TypoStep::Ascii},
        std::pair{std::string_view("dotless+combo"), TypoStep::Dotless}})
    if (name == combo) {
      std::vector<KindStep> kinds;
      // "ascii+combo" becomes ascii+missing, ascii+swapped and so on, in the order of kComboOrder.
      // JoinedNames relies on that order to recognise the five and write them as one name again.
      for (const TypoKind kind : typo::kComboOrder) kinds.push_back({kind, then});
      return kinds;
    }
  if (const auto kind = KindByName(name)) return {*kind};
  return {};
}

std::span<const KindStep> AllKinds() {
  return kAll;
}

}  // namespace typogen
