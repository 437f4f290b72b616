// Scores every record a few words get, for error_model_golden_test.py to compute again with
// scripts/model: error_model_cases WORDS_FILE prints, per line,
// word, kind, position, key, variant, step, part, marks, score by record, score by slip.
// The kind is "-" for a variant without a typing slip. The typing kinds run on the builtin table
// and, where XKB is, on the Turkish Q board with its capitals.
// The records of ascii-part and of the two-step kinds A+B, scored by the step they carry, add two
// fields: the kind's name and the variant of the slip (B's record) the step was applied to, empty
// for ascii-part. Then, a line "#fold" each, how ascii writes each character outside ASCII the
// variants hold when it stands alone (what scripts/model asks typogen).
// other-key, other-extra and dotless in part come from their walks (the first two on each
// board); other-key and other-extra records are also made by hand from each letter of the word
// and a few letters written, some of them letters the walks never write.
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "typo/annotated_variants.h"
#include "typo/ascii_folding.h"
#include "typo/error_model.h"
#include "typo/generators.h"
#include "typo/keyboards.h"
#include "typo/utf8.h"

namespace {

const char* KindName(typo::TypoKind kind) {
  switch (kind) {
    case typo::TypoKind::MissingLetter:
      return "missing";
    case typo::TypoKind::SwappedLetter:
      return "swapped";
    case typo::TypoKind::WrongKey:
      return "wrong-key";
    case typo::TypoKind::DoubledLetter:
      return "doubled";
    case typo::TypoKind::ExtraKey:
      return "extra-key";
    case typo::TypoKind::OtherKey:
      return "other-key";
    case typo::TypoKind::OtherExtra:
      return "other-extra";
    case typo::TypoKind::Ascii:
    case typo::TypoKind::Dotless:
    case typo::TypoKind::AsciiPart:
    case typo::TypoKind::DotlessPart:
      break;
  }
  return "-";
}

const char* StepName(typo::ModelStep step) {
  switch (step) {
    case typo::ModelStep::None:
      return "";
    case typo::ModelStep::Ascii:
      return "ascii";
    case typo::ModelStep::Dotless:
      return "dotless";
    case typo::ModelStep::DotlessAscii:
      return "dotless+ascii";
  }
  return "";
}

void Print(const typo::VariantRecord& r, const char* kind, typo::StepOrigin step, double byRecord,
           double bySlip, const char* made = nullptr, const char* slip = nullptr) {
  std::printf("%s\t%s\t%zu\t%s\t%s\t%s\t%d\t%zu\t%.17g\t%.17g", r.word.c_str(), kind, r.position,
              r.key.c_str(), r.variant.c_str(), StepName(step.step), step.part ? 1 : 0, step.marks,
              byRecord, bySlip);
  if (made) std::printf("\t%s\t%s", made, slip);
  std::printf("\n");
}

std::string Utf8(char32_t c) {
  std::string s;
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xC0 | (c >> 6));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    s += static_cast<char>(0xE0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
  return s;
}

bool HasI(const std::string& s) {
  return s.find('i') != std::string::npos || s.find("İ") != std::string::npos;
}

// Byte offsets of the word's code points, then its end.
std::vector<std::size_t> Offsets(std::string_view s) {
  std::vector<std::size_t> at;
  for (std::size_t i = 0; i < s.size(); i += typo::CharLength(s, i)) at.push_back(i);
  at.push_back(s.size());
  return at;
}

// Letters other-key and other-extra write in the cases: vowels and consonants of the confusion
// rows, one the table does not name, a capital.
constexpr std::string_view kWritten[] = {"a", "e", "d", "ç", "ı", "i", "q", "ü", "é", "E"};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: error_model_cases WORDS_FILE\n");
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::fprintf(stderr, "%s: cannot read\n", argv[1]);
    return 2;
  }
  const typo::ErrorModel& model = typo::ErrorModel::Builtin();
  // The builtin table has no capitals; the XKB Turkish Q board, where there is one, strikes
  // capital keys in words of capitals.
  std::vector<typo::NeighbourTable> boards;
  boards.push_back(typo::MakeTurkishQ());
  if (typo::XkbKeyboardsAvailable()) boards.push_back(typo::MakeKeyboard("tr"));
  const typo::AsciiFolding folding;
  typo::AsciiChanges changes;
  typo::ErrorModel::Word w;
  std::string seen;  // every word, variant and slip printed with a step, for the fold
  const auto marksOf = [&](std::string_view s) {
    folding.Changes(s, changes);
    return changes.list.size();
  };
  // Scores a record both ways: as the record (side from its pieces) and as a slip (side from the
  // variant's text).
  struct Scorer : typo::AnnotatedSink {
    const typo::ErrorModel* model;
    const typo::ErrorModel::Word* w;
    std::function<void(const typo::AnnotatedVariant&)> put;
    void Put(const typo::AnnotatedVariant& v) override { put(v); }
  } sink;
  sink.model = &model;
  sink.w = &w;
  for (std::string word; std::getline(in, word);) {
    model.Prepare(word, w);
    for (const typo::NeighbourTable& dic : boards)
      for (const typo::TypoKind kind : typo::kComboOrder) {
        sink.put = [&](const typo::AnnotatedVariant& v) {
          const typo::VariantRecord r{v.Variant(), std::string(v.word), v.kind, v.position,
                                      std::string(v.key)};
          const typo::SlipOrigin slip{v.kind, v.position, v.key, r.variant};
          std::vector<typo::StepOrigin> steps{{}};
          if (HasI(r.variant)) steps.push_back({typo::ModelStep::Dotless});
          if (const std::size_t marks = marksOf(r.variant))
            steps.push_back({typo::ModelStep::Ascii, false, marks});
          for (const typo::StepOrigin& step : steps)
            Print(r, KindName(kind), step, model.Score(w, v, step), model.Score(w, &slip, step));
        };
        typo::GenerateAnnotated(typo::Generator{kind, &dic}, word, sink);
      }
    const std::size_t marks = marksOf(word);
    sink.put = [&](const typo::AnnotatedVariant& v) {
      const typo::VariantRecord r{v.Variant(), std::string(v.word), v.kind, v.position, ""};
      typo::StepOrigin step = v.step;
      if (step.step != typo::ModelStep::Ascii || step.marks != marks ||
          step.part != (v.position != 0 && marks > 1))
        throw std::logic_error("an ascii record's step is not its own");
      Print(r, "-", step, model.Score(w, v, step), model.Score(w, nullptr, step));
      step.step = typo::ModelStep::DotlessAscii;
      Print(r, "-", step, model.Score(w, v, step), model.Score(w, nullptr, step));
    };
    typo::GenerateAnnotated(typo::Generator{typo::TypoKind::Ascii, nullptr, &folding}, word, sink);
    sink.put = [&](const typo::AnnotatedVariant& v) {
      const typo::VariantRecord r{v.Variant(), std::string(v.word), v.kind, v.position, ""};
      const typo::StepOrigin step = v.step;
      if (step.step != typo::ModelStep::Dotless)
        throw std::logic_error("a dotless record's step is not its own");
      Print(r, "-", step, model.Score(w, v, step), model.Score(w, nullptr, step));
    };
    typo::GenerateAnnotated(typo::Generator{typo::TypoKind::Dotless}, word, sink);

    // ascii-part: a part of the word's marks.
    sink.put = [&](const typo::AnnotatedVariant& v) {
      const typo::VariantRecord r{v.Variant(), std::string(v.word), v.kind, v.position, ""};
      if (v.step.step != typo::ModelStep::Ascii || !v.step.part || v.step.marks != marks)
        throw std::logic_error("an ascii-part record's step is not its own");
      Print(r, "-", v.step, model.Score(w, v), model.Score(w, nullptr, v.step), "ascii-part", "");
    };
    typo::GenerateAnnotated(typo::Generator{typo::TypoKind::AsciiPart, nullptr, &folding}, word,
                            sink);

    // The two-step kinds: each record beside the slip it was made of, the slip's records that
    // the step changes, in order (the library's own walks of the step tell which, and what).
    struct TwoStep {
      typo::Generator slip;
      typo::TypoStep then;
      std::string name;
    };
    std::vector<TwoStep> twoSteps;
    for (const typo::NeighbourTable& dic : boards)
      for (const typo::TypoKind kind : typo::kComboOrder)
        for (const auto& [then, step] : {std::pair{typo::TypoStep::Ascii, "ascii+"},
                                         std::pair{typo::TypoStep::Dotless, "dotless+"}})
          twoSteps.push_back({{kind, &dic}, then, step + std::string(KindName(kind))});
    twoSteps.push_back(
        {{typo::TypoKind::Ascii, nullptr, &folding}, typo::TypoStep::Dotless, "dotless+ascii"});
    twoSteps.push_back({{typo::TypoKind::AsciiPart, nullptr, &folding},
                        typo::TypoStep::Dotless,
                        "dotless+ascii-part"});
    for (const TwoStep& t : twoSteps) {
      std::vector<std::pair<std::string, std::string>> made;  // slip, its variant after the step
      sink.put = [&](const typo::AnnotatedVariant& v) {
        const std::string slip = v.Variant();
        std::vector<std::string> after;
        if (t.then == typo::TypoStep::Dotless)
          after = typo::Variants(typo::Generator{typo::TypoKind::Dotless}, slip);
        else if (marksOf(slip) > 0)
          after = {typo::Variants(typo::Generator{typo::TypoKind::Ascii, nullptr, &folding}, slip)
                       .back()};
        if (!after.empty()) made.emplace_back(slip, after.front());
      };
      typo::GenerateAnnotated(t.slip, word, sink);
      std::size_t i = 0;
      sink.put = [&](const typo::AnnotatedVariant& v) {
        if (i >= made.size() || v.Variant() != made[i].second)
          throw std::logic_error(t.name + ": not the step of the slip's records");
        const std::string& slip = made[i++].first;
        const typo::VariantRecord r{v.Variant(), std::string(v.word), v.kind, v.position,
                                    std::string(v.key)};
        const bool typing = typo::IsTypingKind(v.kind);
        const typo::SlipOrigin origin{v.kind, v.position, v.key, slip};
        Print(r, typing ? KindName(v.kind) : "-", v.step, model.Score(w, v),
              model.Score(w, typing ? &origin : nullptr, v.step), t.name.c_str(), slip.c_str());
        for (const std::string* s : {&r.variant, &slip}) seen += *s;
      };
      typo::Generator g = t.slip;
      g.ascii = &folding;
      g.then = t.then;
      typo::GenerateAnnotated(g, word, sink);
      if (i != made.size()) throw std::logic_error(t.name + ": fewer records than slips");
    }
    const std::vector<std::size_t> at = Offsets(word);
    for (std::size_t p = 1; p + 1 < at.size(); ++p)
      for (const std::string_view x : kWritten) {
        const std::string before = word.substr(0, at[p - 1]),
                          letter = word.substr(at[p - 1], at[p] - at[p - 1]),
                          after = word.substr(at[p]);
        const std::pair<typo::TypoKind, std::string> made[] = {
            {typo::TypoKind::OtherKey, before + std::string(x) + after},
            {typo::TypoKind::OtherExtra, before + letter + std::string(x) + after}};
        for (const auto& [kind, variant] : made) {
          const typo::AnnotatedVariant v{word, kind, p, x, {variant}, {}};
          const typo::SlipOrigin slip{kind, p, x, variant};
          Print({variant, word, kind, p, std::string(x)}, KindName(kind), {}, model.Score(w, v),
                model.Score(w, &slip, {}));
        }
      }
    // The slips off the neighbours as the walks make them, on each board; the letters above
    // stand for those they never write.
    for (const typo::NeighbourTable& dic : boards)
      for (const typo::TypoKind kind : {typo::TypoKind::OtherKey, typo::TypoKind::OtherExtra}) {
        sink.put = [&](const typo::AnnotatedVariant& v) {
          const typo::VariantRecord r{v.Variant(), std::string(v.word), v.kind, v.position,
                                      std::string(v.key)};
          const typo::SlipOrigin slip{v.kind, v.position, v.key, r.variant};
          Print(r, KindName(kind), {}, model.Score(w, v), model.Score(w, &slip, {}));
        };
        typo::GenerateAnnotated(typo::Generator{kind, &dic}, word, sink);
      }
    // Dotless in part: each i or İ in turn left as it is, the others as ı and I.
    sink.put = [&](const typo::AnnotatedVariant& v) {
      const typo::VariantRecord r{v.Variant(), std::string(v.word), v.kind, v.position, ""};
      if (v.step.step != typo::ModelStep::Dotless || !v.step.part)
        throw std::logic_error("a dotless-part record's step is not its own");
      Print(r, "-", v.step, model.Score(w, v), model.Score(w, nullptr, v.step));
    };
    typo::GenerateAnnotated(typo::Generator{typo::TypoKind::DotlessPart}, word, sink);
    seen += word;
  }
  // How ascii writes each character outside ASCII alone, as scripts/model/variants.py asks
  // typogen: the Latin letters and every other the records hold.
  std::set<std::string> chars;
  for (char32_t c = 0x80; c < 0x300; ++c) chars.insert(Utf8(c));
  for (std::size_t i = 0; i < seen.size();) {
    const std::size_t len = typo::CharLength(seen, i);
    if (static_cast<unsigned char>(seen[i]) >= 0x80) chars.insert(seen.substr(i, len));
    i += len;
  }
  for (const std::string& c : chars) {
    folding.Changes(c, changes);
    if (changes.list.size() == 1 && changes.list[0].length == c.size())
      std::printf("#fold\t%s\t%s\n", c.c_str(), std::string(changes.list[0].replacement).c_str());
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}
