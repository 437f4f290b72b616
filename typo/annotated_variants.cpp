#include "typo/annotated_variants.h"

#include "typo/line_breaks.h"
#include "typo/variant_walks.h"

namespace typo {

namespace {

// Fills one record per variant and hands it on; only the pieces, position, key and step change.
class Annotator {
 public:
  Annotator(std::string_view word, TypoKind kind, AnnotatedSink& out) : out_(out) {
    v_.word = word;
    v_.kind = kind;
    if (kind == TypoKind::Dotless) v_.step = {ModelStep::Dotless};
  }
  template <class... Pieces>
  void operator()(std::size_t position, std::string_view key, Pieces... pieces) {
    v_.position = position;
    v_.key = key;
    std::size_t i = 0;
    ((v_.pieces[i++] = pieces), ...);
    for (; i < 4; ++i) v_.pieces[i] = {};
    // ascii: one letter of several is a part of the marks, the variant at 0 all of them.
    if (v_.kind == TypoKind::Ascii) v_.step.part = position != 0 && v_.step.marks > 1;
    out_.Put(v_);
  }
  void Marks(std::size_t marks) { v_.step = {ModelStep::Ascii, false, marks}; }

 private:
  AnnotatedSink& out_;
  AnnotatedVariant v_{};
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
};

}  // namespace

void GenerateAnnotated(const Generator& g, std::string_view line, AnnotatedSink& out) {
  out.BeginWord(line, g.kind);
  Annotator a(line, g.kind, out);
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
