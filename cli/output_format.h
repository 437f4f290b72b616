// The write stage: typogen's output formats, bare lines (the window's output) or records that
// say where each variant comes from: CSV (RFC 4180, or the dialect Excel opens where ';'
// separates lists), JSON Lines, an Excel workbook, and the explicit synonym mappings that Solr,
// Elasticsearch and OpenSearch read ("variant => word1, word2"). Each goes out through the one
// block writer, typo::VariantWriter.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/format_names.h"
#include "cli/platform.h"
#include "cli/record_formats.h"
#include "cli/synonym_map.h"
#include "cli/xlsx_output.h"
#include "typo/annotated_variants.h"
#include "typo/variant_writer.h"

namespace typogen {

// What a format is written from: bare lines, records, or synonym groups.
enum class WrittenFrom { Lines, Records, Groups };

// Synonym files: a backslash before every backslash, comma, equals sign and number sign.
void AppendSynonymTerm(std::string& out, std::string_view term);

// Records, taken to the end.
class RecordSink : public typo::AnnotatedSink {
 public:
  // Writes what is held.
  virtual void Finish() = 0;
};

// Every record of a record format, in blocks; `scored`, with each one's score.
template <class Format>
class RecordWriter final : public RecordSink {
 public:
  RecordWriter(typo::BlockSink& sink, bool scored) : format_(scored), buf_(sink) {
    const std::string_view header = scored ? Format::kScoredHeader : Format::kHeader;
    if (!header.empty()) buf_.Append(header);
  }
  void BeginWord(std::string_view word, typo::KindStep kind) override {
    format_.BeginWord(word, kind);
  }
  void Put(const typo::AnnotatedVariant& v) override {
    buf_.Commit(format_.Format(buf_.Room(format_.Bound(v)), v));
  }
  void Finish() override { buf_.Flush(); }

 private:
  Format format_;
  typo::VariantWriter buf_;
};

// The output of one run in its format: the one switch over the formats.
class Output {
 public:
  // `format` to `out`; an xlsx workbook to the file `workbookPath` when there is one, else to an
  // unnamed file in `folder` that is copied to `out` at the end (TempFolderError). `scored`:
  // the records are ranked, and the record formats write each one's score last.
  Output(OutputFormat format, typo::BlockSink& out, const std::optional<std::string>& workbookPath,
         const std::string& folder, bool scored = false);
  ~Output();
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  WrittenFrom From() const noexcept { return from_; }
  // Lines: blocks of LF-ended variants, written as they come.
  typo::BlockSink& Lines() { return out_; }
  // Lines one at a time, into blocks.
  typo::VariantWriter& LineWriter();
  // csv, csv-excel, jsonl, xlsx.
  typo::AnnotatedSink& Records() { return *records_; }
  // synonyms.
  GroupSink& Groups();
  // Writes what is held; the workbook's file.
  void Finish();

 private:
  class SynonymLines;
  WrittenFrom from_ = WrittenFrom::Lines;
  typo::BlockSink& out_;
  std::optional<WorkbookFile> workbookFile_;
  std::unique_ptr<Workbook> workbook_;  // before the writer that fills it, which goes first
  std::unique_ptr<typo::VariantWriter> lines_;
  std::unique_ptr<RecordSink> records_;
  std::unique_ptr<SynonymLines> groups_;
};

}  // namespace typogen
