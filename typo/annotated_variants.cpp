#include "typo/annotated_variants.h"

#include "typo/line_breaks.h"
#include "typo/variant_walks.h"

namespace typo {

namespace {

// Fills one record per variant and hands it on; only the pieces, position, key and step change.
class Annotator {
 public:
  Annotator(std::string_view word, KindStep kind, AnnotatedSink& out)
      : out_(out),
        ascii_(kind.then == TypoStep::None &&
               (kind.kind == TypoKind::Ascii || kind.kind == TypoKind::AsciiPart)),
        dotlessPart_(kind == KindStep{TypoKind::DotlessPart}) {
    v_.word = word;
    v_.kind = kind.kind;
    if (kind == KindStep{TypoKind::Dotless}) v_.step = {ModelStep::Dotless};
  }
  template <class... Pieces>
  void operator()(std::size_t position, std::string_view key, Pieces... pieces) {
    v_.position = position;
    v_.key = key;
    std::size_t i = 0;
    ((v_.pieces[i++] = pieces), ...);
    for (; i < 4; ++i) v_.pieces[i] = {};
    if (ascii_) v_.step = walk::AsciiStep(v_.kind, position, marks_);
    if (dotlessPart_) v_.step = {ModelStep::Dotless, true, marks_};
    out_.Put(v_);
  }
  void Marks(std::size_t marks) { marks_ = marks; }
  // A two-step kind's step, before each of its variants.
  void Step(const StepOrigin& step, bool keyAfter) {
    v_.step = step;
    v_.keyAfter = keyAfter;
  }

 private:
  AnnotatedSink& out_;
  AnnotatedVariant v_{};
  const bool ascii_;  // ascii or ascii-part alone: the step is that of each variant's letters
  const bool dotlessPart_;  // dotless in part: marks_ is the line's i's
  std::size_t marks_ = 0;
};

// The walks take the emitter by value: this one refers to the annotator, so that every call
// fills one record.
struct Emit {
  Annotator& a;
  template <class... Pieces>
  void operator()(std::size_t position, std::string_view key, Pieces... pieces) const {
    a(position, key, pieces...);
  }
  void Marks(std::size_t marks) const { a.Marks(marks); }
  void Step(const StepOrigin& step, bool keyAfter) const { a.Step(step, keyAfter); }
};

}  // namespace

void GenerateAnnotated(const Generator& g, std::string_view line, AnnotatedSink& out) {
  out.BeginWord(line, g.Kind());
  Annotator a(line, g.Kind(), out);
  walk::Walk(g, line, Emit{a});
}

void GenerateAnnotatedText(const Generator& g, std::string_view text, AnnotatedSink& out) {
  ForEachLine(text, [&](std::string_view line) { GenerateAnnotated(g, line, out); });
}

std::vector<VariantRecord> AnnotatedVariants(const Generator& g, std::string_view line) {
  struct Collect : AnnotatedSink {
    std::vector<VariantRecord> records;
    void Put(const AnnotatedVariant& v) override {
      records.push_back({v.Variant(), std::string(v.word), v.kind, v.position, std::string(v.key)});
    }
  } collect;
  GenerateAnnotated(g, line, collect);
  return std::move(collect.records);
}

}  // namespace typo
