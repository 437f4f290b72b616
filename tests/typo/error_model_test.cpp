#include "typo/error_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>

#include "typo/annotated_variants.h"
#include "typo/keyboards.h"

namespace typo {
namespace {

const NeighbourTable& Dic() {
  static const NeighbourTable dic = MakeTurkishQ();
  return dic;
}

// A table's first lines: the bias and one weight, so that a case adds the row it tries.
const std::string kHead = "# comment\nbias\t\t\t\t-5.0\nkind\tmissing\t\t\t0.5\n";

TEST(ErrorModel, RefusesAFaultyTableNamingTheLine) {
  struct Case {
    std::string row;
    std::string says;
  };
  const Case cases[] = {
      {"letter\ta\t\t\tx\n", "line 4: not a weight: x"},
      {"letter\ta\t\t\t1.5e\n", "line 4: not a weight"},
      {"letter\ta\t\t1.0\n", "line 4: fewer than five fields"},
      {"letter\ta\t\t\t\t1.0\n", "line 4: more than five fields"},
      {"shape\ta\t\t\t1.0\n", "line 4: unknown group shape"},
      {"kind\ttyped\t\t\t1.0\n", "line 4: unknown value typed in kind"},
      {"kind.place\tmissing\tend\t\t1.0\n", "line 4: unknown value end in kind.place"},
      {"letter\tab\t\t\t1.0\n", "line 4: not one character: ab"},
      {"letter\t\xC3\t\t\t1.0\n", "line 4: malformed UTF-8"},
      {"kind\tmissing\tfirst\t\t1.0\n", "line 4: too many values for kind"},
      {"step\tdotless\t\t1\t1.0\n", "line 4: too many values for step"},
      {"step\tdotless\tpart\t3\t1.0\n", "line 4: too many values for step"},
      {"step\tdotless\tall\t\t1.0\n", "line 4: unknown value all in step"},
      {"kind.key\textra-key\ta\t\t1.0\n", "line 4: kind.key is other-extra's, not extra-key's"},
      {"step\tascii\tall\t5\t1.0\n", "line 4: unknown value 5 in step"},
      {"length\t1-4\tswapped\t\t1.0\n", "line 4: unknown value swapped in length"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    try {
      ErrorModel model(kHead + c.row);
      ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
  }
  EXPECT_THROW(ErrorModel("kind\tmissing\t\t\t0.5\n"), std::runtime_error);  // no bias
  EXPECT_NO_THROW(ErrorModel(kHead + "letter\tı\t\t\t1.0\nletter.key\ti\tı\t\t2.0\n"));
}

// The score is the logistic of the bias and the matching rows, whatever else the table holds.
TEST(ErrorModel, AddsTheRowsThatMatch) {
  const ErrorModel model(kHead +
                         "kind.place\tmissing\tfirst\t\t0.25\n"
                         "letter\tk\t\t\t0.125\n"
                         "letter\tt\t\t\t8\n"
                         "length\t5-6\tslip\t\t1\n"
                         "length\t5-6\tdotless\t\t2\n"
                         "step\tdotless\t\t\t0.75\n"
                         "kind\t-\t\t\t0.5\n");
  ErrorModel::Word w;
  model.Prepare("kitap", w);
  const SlipOrigin slip{TypoKind::MissingLetter, 1, "", "itap"};
  const auto logistic = [](double x) { return 1 / (1 + std::exp(-x)); };
  EXPECT_DOUBLE_EQ(model.Score(w, &slip, {}), logistic(-5 + 0.5 + 0.25 + 0.125 + 1));
  EXPECT_DOUBLE_EQ(model.Score(w, nullptr, {ModelStep::Dotless}), logistic(-5 + 0.5 + 0.75 + 2));
}

// The slips off the neighbours: other-key by the substitution table it shares with wrong-key,
// other-extra by the letter put in; dotless in part by a row of its own, whatever its count of
// i's.
TEST(ErrorModel, ScoresTheSlipsOffTheNeighboursAndDotlessInPart) {
  const ErrorModel model(kHead +
                         "kind\tother-key\t\t\t0.5\n"
                         "kind\tother-extra\t\t\t0.25\n"
                         "kind.place\tother-key\tmiddle\t\t0.125\n"
                         "kind.row\tother-extra\tother\t\t1\n"
                         "letter.key\ta\te\t\t2\n"
                         "kind.key\tother-extra\tı\t\t4\n"
                         "step\tdotless\t\t\t8\n"
                         "step\tdotless\tpart\t\t16\n");
  ErrorModel::Word w;
  model.Prepare("kalem", w);
  const auto logistic = [](double x) { return 1 / (1 + std::exp(-x)); };
  const SlipOrigin ae{TypoKind::OtherKey, 2, "e", "kelem"};
  EXPECT_DOUBLE_EQ(model.Score(w, &ae, {}), logistic(-5 + 0.5 + 0.125 + 2));
  // ı is in another row than k: the row and the letter put in.
  const SlipOrigin put{TypoKind::OtherExtra, 1, "ı", "kıalem"};
  EXPECT_DOUBLE_EQ(model.Score(w, &put, {}), logistic(-5 + 0.25 + 1 + 4));
  const AnnotatedVariant record{"kalem", TypoKind::OtherExtra, 1, "ı", {"k", "ı", "alem"}, {}};
  EXPECT_DOUBLE_EQ(model.Score(w, record), logistic(-5 + 0.25 + 1 + 4));
  model.Prepare("bilgisi", w);
  for (const std::size_t marks : {0, 2, 3, 5})
    EXPECT_DOUBLE_EQ(model.Score(w, nullptr, {ModelStep::Dotless, true, marks}), logistic(-5 + 16));
  EXPECT_DOUBLE_EQ(model.Score(w, nullptr, {ModelStep::Dotless}), logistic(-5 + 8));
}

// Capitals are scored as their Turkish lower case, key and letter alike: KİTAP's records score
// as kitap's, IĞDIR's as ığdır's.
TEST(ErrorModel, ScoresCapitalsAsTheirTurkishLowerCase) {
  // The builtin table has no capitals: the XKB board strikes capital keys in words of capitals.
  if (!XkbKeyboardsAvailable()) GTEST_SKIP() << "no XKB keyboards";
  const NeighbourTable board = MakeKeyboard("tr");
  const ErrorModel& model = ErrorModel::Builtin();
  const std::pair<std::string, std::string> words[] = {{"KİTAP", "kitap"}, {"IĞDIR", "ığdır"}};
  for (const auto& [upper, lower] : words) {
    SCOPED_TRACE(upper);
    ErrorModel::Word wu, wl;
    model.Prepare(upper, wu);
    model.Prepare(lower, wl);
    for (const TypoKind kind : kComboOrder) {
      const Generator g{kind, &board};
      const auto ru = AnnotatedVariants(g, upper), rl = AnnotatedVariants(g, lower);
      ASSERT_EQ(ru.size(), rl.size());
      for (std::size_t i = 0; i < ru.size(); ++i) {
        const SlipOrigin su{kind, ru[i].position, ru[i].key, ru[i].variant};
        const SlipOrigin sl{kind, rl[i].position, rl[i].key, rl[i].variant};
        for (const StepOrigin step : {StepOrigin{}, StepOrigin{ModelStep::Dotless}}) {
          EXPECT_EQ(model.Score(wu, &su, step), model.Score(wl, &sl, step))
              << ru[i].variant << " " << rl[i].variant;
        }
      }
    }
  }
}

TEST(ErrorModel, RefusesASlipOutsideTheWord) {
  const ErrorModel& model = ErrorModel::Builtin();
  ErrorModel::Word w;
  model.Prepare("ağ", w);
  const SlipOrigin outside[] = {{TypoKind::MissingLetter, 0, "", ""},
                                {TypoKind::MissingLetter, 3, "", ""},
                                {TypoKind::SwappedLetter, 2, "", ""},
                                {TypoKind::Ascii, 1, "", ""}};
  for (const SlipOrigin& slip : outside)
    EXPECT_THROW(model.Score(w, &slip, {}), std::invalid_argument) << slip.position;
  EXPECT_THROW(model.Score(w, nullptr, {ModelStep::Ascii, false, 0}), std::invalid_argument);
  const SlipOrigin last{TypoKind::MissingLetter, 2, "", "a"};
  EXPECT_GT(model.Score(w, &last, {}), 0.0);
}

}  // namespace
}  // namespace typo
