#include "typo/annotated_variants.h"

#include "typo/line_breaks.h"
#include "typo/variant_walks.h"

namespace typo {

namespace {

// Fills one record per variant and hands it on; only the pieces, position and key change.
class Annotator {
 public:
  Annotator(std::string_view word, TypoKind kind, AnnotatedSink& out) : out_(out) {
    v_.word = word;
    v_.kind = kind;
  }
  template <class... Pieces>
  void operator()(std::size_t position, std::string_view key, Pieces... pieces) {
    v_.position = position;
    v_.key = key;
    std::size_t i = 0;
    ((v_.pieces[i++] = pieces), ...);
    for (; i < 4; ++i) v_.pieces[i] = {};
    out_.Put(v_);
  }

 private:
  AnnotatedSink& out_;
  AnnotatedVariant v_{};
};

}  // namespace

void GenerateAnnotated(const Generator& g, std::string_view line, AnnotatedSink& out) {
  out.BeginWord(line, g.kind);
  Annotator a(line, g.kind, out);
  // The walks take the emitter by value: pass a reference so that every call fills one record.
  const auto emit = [&a](std::size_t position, std::string_view key, auto... pieces) {
    a(position, key, pieces...);
  };
  walk::Walk(g, line, emit);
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
