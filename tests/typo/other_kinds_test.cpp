// The kinds beside the keyboard's: dotless in part, a letter replaced by one of its kind that no
// neighbouring key gives (other-key), a letter put in where neither doubling nor a neighbouring
// key puts it (other-extra); their order, records and steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "typo/annotated_variants.h"
#include "typo/generators.h"
#include "typo/keyboards.h"

namespace typo {
namespace {

const NeighbourTable& Builtin() {
  static const NeighbourTable dic = MakeTurkishQ();
  return dic;
}

const NeighbourTable& TurkishXkb() {
  static const NeighbourTable dic = MakeKeyboard("tr");
  return dic;
}

struct Record {
  std::string variant;
  std::size_t position;
  std::string key;
  friend bool operator==(const Record&, const Record&) = default;
  friend std::ostream& operator<<(std::ostream& o, const Record& r) {
    return o << "{" << r.variant << ", " << r.position << ", '" << r.key << "'}";
  }
};

std::vector<Record> RecordsOf(TypoKind kind, const NeighbourTable& dic, std::string_view line) {
  std::vector<Record> records;
  for (const VariantRecord& r : AnnotatedVariants(Generator{kind, &dic}, line)) {
    EXPECT_EQ(r.kind, kind);
    records.push_back({r.variant, r.position, r.key});
  }
  return records;
}

// The letters of the alphabet, in its order, but those of `except`: from the table by hand.
const std::vector<std::string> kLower = {"a", "b", "c", "ç", "d", "e", "f", "g", "ğ", "h", "ı",
                                         "i", "j", "k", "l", "m", "n", "o", "ö", "p", "q", "r",
                                         "s", "ş", "t", "u", "ü", "v", "w", "x", "y", "z"};
const std::vector<std::string> kUpper = {"A", "B", "C", "Ç", "D", "E", "F", "G", "Ğ", "H", "I",
                                         "İ", "J", "K", "L", "M", "N", "O", "Ö", "P", "Q", "R",
                                         "S", "Ş", "T", "U", "Ü", "V", "W", "X", "Y", "Z"};
const std::string kVowels = "aeıioöuü";

std::vector<std::string> LettersBut(const std::vector<std::string>& except, bool upper = false) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < kLower.size(); ++i)
    if (std::find(except.begin(), except.end(), kLower[i]) == except.end())
      out.push_back(upper ? kUpper[i] : kLower[i]);
  return out;
}

// Each of `letters` between `head` and `tail`, at `position`.
void Put(std::vector<Record>& r, const std::string& head, const std::vector<std::string>& letters,
         const std::string& tail, std::size_t position) {
  for (const std::string& x : letters) r.push_back({head + x + tail, position, x});
}

const std::vector<std::string> kConsonants = {"b", "c", "ç", "d", "f", "g", "ğ", "h",
                                              "j", "k", "l", "m", "n", "p", "q", "r",
                                              "s", "ş", "t", "v", "w", "x", "y", "z"};
std::vector<std::string> Plus(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(DotlessPart, LeavesEachIInTurnEveryOtherDotless) {
  using enum TypoKind;
  EXPECT_EQ(RecordsOf(DotlessPart, Builtin(), "çiçeği"),
            (std::vector<Record>{{"çiçeğı", 2, ""}, {"çıçeği", 6, ""}}));
  EXPECT_EQ(RecordsOf(DotlessPart, Builtin(), "İzmirli"),
            (std::vector<Record>{{"İzmırlı", 1, ""}, {"Izmirlı", 4, ""}, {"Izmırli", 7, ""}}));
  EXPECT_EQ(RecordsOf(DotlessPart, Builtin(), "😀i İ"),
            (std::vector<Record>{{"😀i I", 2, ""}, {"😀ı İ", 4, ""}}));
  for (const std::string_view none : {"", "kitap", "İSTANBUL", "ılık"})
    EXPECT_TRUE(RecordsOf(DotlessPart, Builtin(), none).empty()) << none;
  // Its step: dotless in part, of the line's i's.
  struct Steps : AnnotatedSink {
    std::vector<StepOrigin> steps;
    void Put(const AnnotatedVariant& v) override { steps.push_back(v.step); }
  } sink;
  GenerateAnnotated(Generator{DotlessPart}, "İzmirli", sink);
  ASSERT_EQ(sink.steps.size(), 3u);
  for (const StepOrigin& s : sink.steps) {
    EXPECT_EQ(s.step, ModelStep::Dotless);
    EXPECT_TRUE(s.part);
    EXPECT_EQ(s.marks, 3u);
  }
}

// "ok" on the builtin table: o has p ı 9 0 l beside it, k has j l ı o m ö.
TEST(OtherKey, ReplacesALetterByOneOfItsKindNoNeighbourGives) {
  std::vector<Record> want;
  Put(want, "", {"a", "e", "i", "ö", "u", "ü"}, "k", 1);
  Put(want, "o", LettersBut(Plus({"a", "e", "ı", "i", "o", "ö", "u", "ü"}, {"j", "k", "l", "m"})),
      "", 2);
  EXPECT_EQ(RecordsOf(TypoKind::OtherKey, Builtin(), "ok"), want);
  // The tr layout gives o the same letters beside it (k too) and k the same.
  if (XkbKeyboardsAvailable())
    EXPECT_EQ(RecordsOf(TypoKind::OtherKey, TurkishXkb(), "ok"), want);
  // Signs and letters of other alphabets are left as they are.
  EXPECT_TRUE(RecordsOf(TypoKind::OtherKey, Builtin(), "1-😀ß").empty());
}

// In capitals: written so (İ for i, I for ı); the Caps Lock table of tr gives K's neighbours as
// I O J L M Ö, the builtin table none for capitals.
TEST(OtherKey, WritesCapitalsForCapitals) {
  std::vector<Record> tr;
  Put(tr, "", {"A", "E", "İ", "Ö", "U", "Ü"}, "K", 1);
  Put(tr, "O",
      LettersBut(Plus({"a", "e", "ı", "i", "o", "ö", "u", "ü"}, {"j", "k", "l", "m"}), true), "",
      2);
  if (XkbKeyboardsAvailable()) EXPECT_EQ(RecordsOf(TypoKind::OtherKey, TurkishXkb(), "OK"), tr);
  std::vector<Record> builtin;
  Put(builtin, "", {"A", "E", "I", "İ", "Ö", "U", "Ü"}, "K", 1);
  Put(builtin, "O", LettersBut(Plus({"a", "e", "ı", "i", "o", "ö", "u", "ü"}, {"k"}), true), "",
      2);
  EXPECT_EQ(RecordsOf(TypoKind::OtherKey, Builtin(), "OK"), builtin);
  // A capital İ is replaced as i is, by capitals.
  const std::vector<Record> i = RecordsOf(TypoKind::OtherKey, Builtin(), "İ");
  ASSERT_EQ(i.size(), 7u);  // the vowels but i
  EXPECT_EQ(i[1], (Record{"E", 1, "E"}));
  EXPECT_EQ(i[2], (Record{"I", 1, "I"}));
}

// "ok" on the builtin table: before o, what o and its neighbours are not; between, what neither
// letter's are; after k, what k's are not. All at the letter before the gap, 1 for the first.
TEST(OtherExtra, PutsInALetterNoDoublingNorNeighbourGives) {
  const std::vector<std::string> o = {"o", "p", "ı", "l"}, k = {"k", "j", "l", "ı", "o", "m", "ö"};
  std::vector<Record> want;
  Put(want, "", LettersBut(o), "ok", 1);
  Put(want, "o", LettersBut(Plus(o, k)), "k", 1);
  Put(want, "ok", LettersBut(k), "", 2);
  EXPECT_EQ(RecordsOf(TypoKind::OtherExtra, Builtin(), "ok"), want);
  // tr: o has k beside it too.
  std::vector<Record> tr;
  Put(tr, "", LettersBut(Plus(o, {"k"})), "ok", 1);
  Put(tr, "o", LettersBut(Plus(o, k)), "k", 1);
  Put(tr, "ok", LettersBut(k), "", 2);
  if (XkbKeyboardsAvailable())
    EXPECT_EQ(RecordsOf(TypoKind::OtherExtra, TurkishXkb(), "ok"), tr);
}

TEST(OtherExtra, TakesTheCaseOfTheLetterBeforeAndSkipsGapsAfterOthers) {
  // "1a": the gaps before 1 and after it are of 1, no letter; after a, those a (q w s z) leaves.
  std::vector<Record> want;
  Put(want, "1a", LettersBut({"a", "q", "w", "s", "z"}), "", 2);
  EXPECT_EQ(RecordsOf(TypoKind::OtherExtra, Builtin(), "1a"), want);
  // "Aa" without capitals in the table: A is only itself; the capital's gaps take capitals.
  std::vector<Record> caps;
  Put(caps, "", LettersBut({"a"}, true), "Aa", 1);
  Put(caps, "A", LettersBut({"a", "q", "w", "s", "z"}, true), "a", 1);
  Put(caps, "Aa", LettersBut({"a", "q", "w", "s", "z"}), "", 2);
  EXPECT_EQ(RecordsOf(TypoKind::OtherExtra, Builtin(), "Aa"), caps);
  EXPECT_TRUE(RecordsOf(TypoKind::OtherExtra, Builtin(), "").empty());
}

}  // namespace
}  // namespace typo
