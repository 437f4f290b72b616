#include "cli/output_format.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "cli/kinds.h"
#include "cli/messages.h"
#include "cli/synonym_map.h"
#include "typo/big_buffer.h"
#include "typo/line_list.h"

namespace typogen {

using typo::AnnotatedVariant;
using typo::TypoKind;

std::optional<OutputFormat> ParseOutputFormat(std::string_view name) {
  for (std::size_t i = 0; i < std::size(kFormatNames); ++i)
    if (name == kFormatNames[i]) return static_cast<OutputFormat>(i);
  return std::nullopt;
}

std::string_view FormatName(OutputFormat format) {
  return kFormatNames[static_cast<std::size_t>(format)];
}

namespace {

bool CsvNeedsQuotes(std::string_view s) {
  for (const char c : s)
    if (c == ',' || c == '"' || c == '\r' || c == '\n') return true;
  return false;
}

bool JsonNeedsEscapes(std::string_view s) {
  for (const char c : s)
    if (c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20) return true;
  return false;
}

char* Put(char* p, std::string_view s) {
  std::memcpy(p, s.data(), s.size());
  return p + s.size();
}

// A quoted CSV field: at most 2 * size + 2 bytes.
char* PutQuotedCsv(char* p, std::string_view s) {
  *p++ = '"';
  for (const char c : s) {
    if (c == '"') *p++ = '"';
    *p++ = c;
  }
  *p++ = '"';
  return p;
}

char* PutCsvField(char* p, std::string_view s) {
  return CsvNeedsQuotes(s) ? PutQuotedCsv(p, s) : Put(p, s);
}

// The inside of a JSON string: at most 6 * size bytes. UTF-8 passes as it is.
char* PutJsonChars(char* p, std::string_view s) {
  static constexpr char kHex[] = "0123456789abcdef";
  for (const char c : s) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      *p++ = '\\';
      *p++ = c;
    } else if (u >= 0x20) {
      *p++ = c;
    } else {
      *p++ = '\\';
      switch (c) {
        case '\b':
          *p++ = 'b';
          break;
        case '\f':
          *p++ = 'f';
          break;
        case '\n':
          *p++ = 'n';
          break;
        case '\r':
          *p++ = 'r';
          break;
        case '\t':
          *p++ = 't';
          break;
        default:
          p = Put(p, "u00");
          *p++ = kHex[u >> 4];
          *p++ = kHex[u & 0xF];
      }
    }
  }
  return p;
}

}  // namespace

void AppendCsvField(std::string& out, std::string_view field) {
  const std::size_t old = out.size();
  out.resize(old + 2 * field.size() + 2);
  out.resize(static_cast<std::size_t>(PutCsvField(out.data() + old, field) - out.data()));
}

void AppendJsonString(std::string& out, std::string_view s) {
  const std::size_t old = out.size();
  out.resize(old + 6 * s.size() + 2);
  char* p = out.data() + old;
  *p++ = '"';
  p = PutJsonChars(p, s);
  *p++ = '"';
  out.resize(static_cast<std::size_t>(p - out.data()));
}

void AppendSynonymTerm(std::string& out, std::string_view term) {
  for (const char c : term) {
    if (c == '\\' || c == ',' || c == '=' || c == '#') out += '\\';
    out += c;
  }
}

namespace {

// Records straight into a block buffer, full blocks to the sink, as VariantWriter does for
// bare lines.
class BlockBuffer {
 public:
  explicit BlockBuffer(typo::BlockSink& sink)
      : sink_(sink), capacity_(kBlock), buf_(new char[capacity_]) {}

  // Room for `need` more bytes at the returned place; Commit(end) then takes them as one record.
  char* Room(std::size_t need) {
    if (capacity_ - used_ < need) MakeRoom(need);
    return buf_.get() + used_;
  }
  void Commit(const char* end) {
    used_ = static_cast<std::size_t>(end - buf_.get());
    ++records_;
  }
  void Append(std::string_view record) { Commit(Put(Room(record.size()), record)); }
  void Flush() {
    if (used_ == 0) return;
    const std::uint64_t n = records_;
    const std::size_t used = used_;
    used_ = 0;
    records_ = 0;
    sink_.Write(std::string_view(buf_.get(), used), n);
  }

 private:
  static constexpr std::size_t kBlock = std::size_t{1} << 20;
  void MakeRoom(std::size_t need) {
    Flush();
    if (need > capacity_) {
      buf_.reset(new char[need]);
      capacity_ = need;
    }
  }

  typo::BlockSink& sink_;
  std::size_t capacity_;
  std::unique_ptr<char[]> buf_;
  std::size_t used_ = 0;
  std::uint64_t records_ = 0;
};

char* PutNumber(char* p, std::size_t n) {
  return std::to_chars(p, p + 20, n).ptr;
}

// A format's writer: takes annotated variants, writes records in blocks. Every variant of a
// line comes with the same word and kind, so what the record holds of those is made once.
class RecordWriter : public typo::AnnotatedSink {
 public:
  explicit RecordWriter(typo::BlockSink& sink) : buf_(sink) {}
  void Finish() { buf_.Flush(); }

 protected:
  BlockBuffer buf_;
  bool wordPlain_ = true;  // the word needs no escaping, so neither do its variants' own pieces
  std::string middle_;     // what comes between the variant and the position
  std::string variant_;    // scratch
};

class CsvWriter final : public RecordWriter {
 public:
  explicit CsvWriter(typo::BlockSink& sink) : RecordWriter(sink) {
    buf_.Append("variant,word,kind,position,key\r\n");
  }
  void BeginWord(std::string_view word, TypoKind kind) override {
    wordPlain_ = !CsvNeedsQuotes(word);
    middle_.clear();
    middle_ += ',';
    AppendCsvField(middle_, word);
    middle_ += ',';
    middle_ += KindName(kind);
    middle_ += ',';
  }
  void Put(const AnnotatedVariant& v) override {
    const bool keyPlain = !CsvNeedsQuotes(v.key);
    char* p = buf_.Room(2 * v.VariantSize() + middle_.size() + 2 * v.key.size() + 32);
    if (wordPlain_ && keyPlain) {
      for (const std::string_view piece : v.pieces) p = typo::PutPiece(p, piece);
    } else {
      variant_.clear();
      v.AppendVariant(variant_);
      p = PutCsvField(p, variant_);
    }
    p = typo::PutPiece(p, middle_);
    p = PutNumber(p, v.position);
    *p++ = ',';
    p = keyPlain ? typo::PutPiece(p, v.key) : PutQuotedCsv(p, v.key);
    *p++ = '\r';
    *p++ = '\n';
    buf_.Commit(p);
  }
};

class JsonlWriter final : public RecordWriter {
 public:
  using RecordWriter::RecordWriter;
  void BeginWord(std::string_view word, TypoKind kind) override {
    wordPlain_ = !JsonNeedsEscapes(word);
    middle_.clear();
    middle_ += "\",\"word\":";
    AppendJsonString(middle_, word);
    middle_ += ",\"kind\":\"";
    middle_ += KindName(kind);
    middle_ += "\",\"position\":";
  }
  void Put(const AnnotatedVariant& v) override {
    const bool keyPlain = !JsonNeedsEscapes(v.key);
    char* p = buf_.Room(6 * v.VariantSize() + middle_.size() + 6 * v.key.size() + 64);
    p = typo::PutPiece(p, "{\"variant\":\"");
    if (wordPlain_ && keyPlain) {
      for (const std::string_view piece : v.pieces) p = typo::PutPiece(p, piece);
    } else {
      for (const std::string_view piece : v.pieces) p = PutJsonChars(p, piece);
    }
    p = typo::PutPiece(p, middle_);
    p = PutNumber(p, v.position);
    if (v.key.empty()) {
      p = typo::PutPiece(p, ",\"key\":null}\n");
    } else {
      p = typo::PutPiece(p, ",\"key\":\"");
      p = PutJsonChars(p, v.key);
      p = typo::PutPiece(p, "\"}\n");
    }
    buf_.Commit(p);
  }
};

// csv or jsonl.
std::unique_ptr<RecordWriter> MakeRecordWriter(OutputFormat format, typo::BlockSink& sink) {
  if (format == OutputFormat::Csv) return std::make_unique<CsvWriter>(sink);
  return std::make_unique<JsonlWriter>(sink);
}

typo::OutputSize Measure(std::span<const TypoKind> kinds, const typo::NeighbourTable& dic,
                         std::string_view text) {
  typo::OutputSize size;
  for (const TypoKind kind : kinds) size += typo::Generator{kind, &dic}.MeasureText(text);
  return size;
}

// Refuses up front a result that would not fit in half the physical memory, `perLine` bytes a
// variant besides its text, rather than getting the process killed half-way.
void CheckMemory(const typo::OutputSize& size, std::uint64_t perLine) {
  const std::uint64_t physical = typo::PhysicalMemory();
  if (physical == 0) return;
  const std::uint64_t budget = physical / 2;
  const std::uint64_t footprint = 3 * size.bytes + perLine * size.lines;
  if (size.bytes > budget / 3 || footprint > budget)
    throw std::runtime_error(TranslatedOversizeMessage(size, footprint));
}

void Generate(std::span<const TypoKind> kinds, const typo::NeighbourTable& dic,
              std::string_view text, DropWords* filter, typo::AnnotatedSink& out) {
  std::optional<DropWordsRecordSink> stage;
  if (filter) stage.emplace(*filter, out);
  typo::AnnotatedSink& sink = stage ? static_cast<typo::AnnotatedSink&>(*stage) : out;
  for (const TypoKind kind : kinds) typo::GenerateAnnotatedText({kind, &dic}, text, sink);
  if (stage) stage->Flush();
}

// Every record of a run, kept for sorting: the variants' text, and per variant its origin.
class RecordStore final : public typo::AnnotatedSink {
 public:
  explicit RecordStore(const typo::OutputSize& size) {
    typo::ReserveLarge(text_, static_cast<std::size_t>(size.bytes));
    typo::ReserveLarge(origins_, static_cast<std::size_t>(size.lines));
  }
  void Put(const AnnotatedVariant& v) override {
    if (words_.empty() || v.word.data() != words_.back().data() ||
        v.word.size() != words_.back().size()) {
      if (words_.size() >= UINT32_MAX) throw std::runtime_error(_("too many input lines to sort"));
      words_.push_back(v.word);  // views into the run's input, which outlives the store
    }
    v.AppendVariant(text_);
    text_ += '\n';
    origins_.push_back({v.position, v.key.data(), static_cast<std::uint32_t>(words_.size() - 1),
                        static_cast<std::uint8_t>(v.key.size()), v.kind});
  }

  // Writes the first record of each group of variants that differ only in case, sorted.
  void WriteSorted(const typo::LineCollator& collator, typo::AnnotatedSink& out) const {
    std::vector<std::string_view> variants;
    typo::ReserveLarge(variants, origins_.size());
    typo::ForEachLine(text_, [&](std::string_view line) { variants.push_back(line); });
    const Origin* last = nullptr;
    for (const std::size_t i : typo::UniqueSortedOrder(variants, collator)) {
      const Origin& o = origins_[i];
      if (!last || o.word != last->word || o.kind != last->kind)
        out.BeginWord(words_[o.word], o.kind);
      last = &o;
      out.Put(
          {words_[o.word], o.kind, o.position, std::string_view(o.key, o.keySize), {variants[i]}});
    }
  }

 private:
  struct Origin {
    std::size_t position;
    const char* key;  // into the neighbour table
    std::uint32_t word;
    std::uint8_t keySize;
    TypoKind kind;
  };
  std::string text_;
  std::vector<Origin> origins_;
  std::vector<std::string_view> words_;  // one per input line that has variants
};

}  // namespace

void WriteVariants(OutputFormat format, std::span<const TypoKind> kinds,
                   const typo::NeighbourTable& dic, std::string_view text, DropWords* filter,
                   typo::BlockSink& out) {
  switch (format) {
    case OutputFormat::Lines:
      throw std::logic_error("lines are written by typogen's own generate path");
    case OutputFormat::Csv:
    case OutputFormat::Jsonl: {
      const auto writer = MakeRecordWriter(format, out);
      Generate(kinds, dic, text, filter, *writer);
      writer->Finish();
      return;
    }
    case OutputFormat::Synonyms: {
      const typo::OutputSize size = Measure(kinds, dic, text);
      CheckMemory(size, SynonymMap::kBytesPerVariant);
      SynonymMap map;
      map.Reserve(size);
      Generate(kinds, dic, text, filter, map);
      map.Write(out);
      return;
    }
  }
}

void WriteSortedVariants(OutputFormat format, std::span<const TypoKind> kinds,
                         const typo::NeighbourTable& dic, std::string_view text, DropWords* filter,
                         const typo::LineCollator& collator, typo::BlockSink& out) {
  const typo::OutputSize size = Measure(kinds, dic, text);
  switch (format) {
    case OutputFormat::Lines:
      throw std::logic_error("lines are written by typogen's own generate path");
    case OutputFormat::Csv:
    case OutputFormat::Jsonl: {
      CheckMemory(size, 120);
      RecordStore store(size);
      Generate(kinds, dic, text, filter, store);
      const auto writer = MakeRecordWriter(format, out);
      store.WriteSorted(collator, *writer);
      writer->Finish();
      return;
    }
    case OutputFormat::Synonyms: {
      CheckMemory(size, SynonymMap::kBytesPerVariant + 40);
      SynonymMap map;
      map.Reserve(size);
      Generate(kinds, dic, text, filter, map);
      map.WriteSorted(collator, out);
      return;
    }
  }
}

}  // namespace typogen
