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
#include "typo/external_dedupe.h"
#include "typo/external_group_sort.h"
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

// A record format: what a record holds of its word and kind is made once per word (BeginWord);
// Format puts a record at p (at most Bound(v) bytes) and returns its end.
class RecordFormat {
 protected:
  bool wordPlain_ = true;  // the word needs no escaping, so neither do its variants' own pieces
  std::string middle_;     // what comes between the variant and the position
  std::string variant_;    // scratch
};

class CsvFormat : public RecordFormat {
 public:
  static constexpr std::string_view kHeader = "variant,word,kind,position,key\r\n";
  static constexpr std::size_t kFieldBytes = 24;  // about, in a record besides variant and word
  void BeginWord(std::string_view word, TypoKind kind) {
    wordPlain_ = !CsvNeedsQuotes(word);
    middle_.clear();
    middle_ += ',';
    AppendCsvField(middle_, word);
    middle_ += ',';
    middle_ += KindName(kind);
    middle_ += ',';
  }
  std::size_t Bound(const AnnotatedVariant& v) const {
    return 2 * v.VariantSize() + middle_.size() + 2 * v.key.size() + 32;
  }
  char* Format(char* p, const AnnotatedVariant& v) {
    const bool keyPlain = !CsvNeedsQuotes(v.key);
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
    return p;
  }
};

class JsonlFormat : public RecordFormat {
 public:
  static constexpr std::string_view kHeader = "";
  static constexpr std::size_t kFieldBytes = 80;
  void BeginWord(std::string_view word, TypoKind kind) {
    wordPlain_ = !JsonNeedsEscapes(word);
    middle_.clear();
    middle_ += "\",\"word\":";
    AppendJsonString(middle_, word);
    middle_ += ",\"kind\":\"";
    middle_ += KindName(kind);
    middle_ += "\",\"position\":";
  }
  std::size_t Bound(const AnnotatedVariant& v) const {
    return 6 * v.VariantSize() + middle_.size() + 6 * v.key.size() + 64;
  }
  char* Format(char* p, const AnnotatedVariant& v) {
    const bool keyPlain = !JsonNeedsEscapes(v.key);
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
    return p;
  }
};

// Every record of a format, in blocks.
template <class Format>
class RecordWriter final : public typo::AnnotatedSink {
 public:
  explicit RecordWriter(typo::BlockSink& sink) : buf_(sink) {
    if (!Format::kHeader.empty()) buf_.Append(Format::kHeader);
  }
  void BeginWord(std::string_view word, TypoKind kind) override { format_.BeginWord(word, kind); }
  void Put(const AnnotatedVariant& v) override {
    buf_.Commit(format_.Format(buf_.Room(format_.Bound(v)), v));
  }
  void Finish() { buf_.Flush(); }

 private:
  Format format_;
  BlockBuffer buf_;
};

// -u for a record format in bounded memory: variants and their records are gathered up to the
// buffer's size, then sorted, and the first record of each group goes as a run to a temporary
// file; the runs are merged at the end. What fits the buffer is written with no file at all.
template <class Format>
class SortedRecords final : public typo::AnnotatedSink {
 public:
  // What a record costs besides its bytes: where its record starts, its line's view, and what
  // sorting takes per line.
  static constexpr std::size_t kRecordCost = 8 + 16 + typo::ExternalDedupe::kLineCost;

  // `size`: the whole result's, for setting the buffers aside at once.
  SortedRecords(const typo::LineCollator& collator, const typo::OutputSize& size,
                std::size_t bufferBytes, std::string folder)
      : collator_(collator),
        budget_(bufferBytes),
        runs_(collator, typo::ExternalGroupSort::Payload::KeepFirst, bufferBytes,
              std::move(folder)) {
    // A record holds its variant and word (about as long), and the other fields.
    const typo::OutputSize share =
        typo::FittingShare(size, bufferBytes, 2 * kRecordCost + Format::kFieldBytes);
    typo::ReserveLarge(variants_, static_cast<std::size_t>(share.bytes));
    typo::ReserveLarge(
        records_, static_cast<std::size_t>(2 * share.bytes + Format::kFieldBytes * share.lines));
    typo::ReserveLarge(starts_, static_cast<std::size_t>(share.lines));
  }
  void BeginWord(std::string_view word, TypoKind kind) override { format_.BeginWord(word, kind); }
  void Put(const AnnotatedVariant& v) override {
    if (Cost() >= budget_ && !starts_.empty()) Spill();
    v.AppendVariant(variants_);
    variants_ += '\n';
    const std::size_t at = records_.size();
    records_.resize(at + format_.Bound(v));
    records_.resize(
        static_cast<std::size_t>(format_.Format(records_.data() + at, v) - records_.data()));
    starts_.push_back(at);
  }
  void Finish(typo::BlockSink& out) {
    BlockBuffer buf(out);
    if (!Format::kHeader.empty()) buf.Append(Format::kHeader);
    if (!runs_.HasRuns()) {
      SortBuffer([&](std::string_view, std::string_view record) { buf.Append(record); });
    } else {
      if (!starts_.empty()) Spill();
      std::string().swap(variants_);  // the merge needs the memory more
      std::string().swap(records_);
      std::vector<std::size_t>().swap(starts_);
      runs_.Finish([&](std::string_view, std::string_view record) { buf.Append(record); });
    }
    buf.Flush();
  }

 private:
  std::size_t Cost() const noexcept {
    return variants_.size() + records_.size() + kRecordCost * starts_.size();
  }
  // The first record of each group in the buffer, in order, to `f(variant, record)`.
  template <class F>
  void SortBuffer(F&& f) {
    std::vector<std::string_view> lines;
    lines.reserve(starts_.size());
    typo::ForEachLine(variants_, [&](std::string_view line) { lines.push_back(line); });
    for (const std::size_t i : typo::UniqueSortedOrder(lines, collator_)) {
      const std::size_t end = i + 1 < starts_.size() ? starts_[i + 1] : records_.size();
      f(lines[i], std::string_view(records_).substr(starts_[i], end - starts_[i]));
    }
  }
  void Spill() {
    runs_.BeginRun();
    SortBuffer(
        [&](std::string_view variant, std::string_view record) { runs_.Put(variant, record); });
    runs_.EndRun();
    variants_.clear();
    records_.clear();
    starts_.clear();
  }

  const typo::LineCollator& collator_;
  std::size_t budget_;
  Format format_;
  std::string variants_;             // LF-ended
  std::string records_;              // one after the other
  std::vector<std::size_t> starts_;  // of each record in records_
  typo::ExternalGroupSort runs_;
};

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

}  // namespace

void WriteVariants(OutputFormat format, std::span<const TypoKind> kinds,
                   const typo::NeighbourTable& dic, std::string_view text, DropWords* filter,
                   typo::BlockSink& out) {
  switch (format) {
    case OutputFormat::Lines:
      throw std::logic_error("lines are written by typogen's own generate path");
    case OutputFormat::Csv: {
      RecordWriter<CsvFormat> writer(out);
      Generate(kinds, dic, text, filter, writer);
      writer.Finish();
      return;
    }
    case OutputFormat::Jsonl: {
      RecordWriter<JsonlFormat> writer(out);
      Generate(kinds, dic, text, filter, writer);
      writer.Finish();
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
                         const typo::LineCollator& collator, std::size_t bufferBytes,
                         const std::string& folder, typo::BlockSink& out) {
  const typo::OutputSize size = Measure(kinds, dic, text);
  switch (format) {
    case OutputFormat::Lines:
      throw std::logic_error("lines are written by typogen's own generate path");
    case OutputFormat::Csv: {
      SortedRecords<CsvFormat> records(collator, size, bufferBytes, folder);
      Generate(kinds, dic, text, filter, records);
      records.Finish(out);
      return;
    }
    case OutputFormat::Jsonl: {
      SortedRecords<JsonlFormat> records(collator, size, bufferBytes, folder);
      Generate(kinds, dic, text, filter, records);
      records.Finish(out);
      return;
    }
    case OutputFormat::Synonyms: {
      SortedSynonyms synonyms(collator, size, bufferBytes, folder);
      Generate(kinds, dic, text, filter, synonyms);
      synonyms.Finish(out);
      return;
    }
  }
}

}  // namespace typogen
