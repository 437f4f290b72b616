/*
 * Sets up the one writer a run's format needs and brings its output to an end. The constructor
 * picks lines, records or synonym groups, and the caller must use the sink that From() tells of,
 * as the others are not created. What the writers hold back in blocks reaches the output for
 * certain only with Finish, which must come after the last variant.
 */
#include "cli/output_format.h"

namespace typogen {

void AppendSynonymTerm(std::string& out, std::string_view term) {
  for (const char c : term) {
    // The mapping syntax uses these characters itself, so a term "a,b" is written as "a\,b" and
    // stays one term.
    if (c == '\\' || c == ',' || c == '=' || c == '#') out += '\\';
    out += c;
  }
}

// Synonym lines, "variant => word1, word2", LF-ended, in blocks.
class Output::SynonymLines final : public GroupSink {
 public:
  explicit SynonymLines(typo::BlockSink& out) : blocks_(out) {}
  void Put(std::string_view variant, const std::vector<std::string_view>& words) override {
    // The line is built anew in the same string, so its memory serves every group.
    line_.clear();
    AppendSynonymTerm(line_, variant);
    line_ += " =>";
    for (std::size_t i = 0; i < words.size(); ++i) {
      line_ += i == 0 ? " " : ", ";
      AppendSynonymTerm(line_, words[i]);
    }
    line_ += '\n';
    blocks_.Append(line_);
  }
  void Finish() { blocks_.Flush(); }

 private:
  typo::VariantWriter blocks_;
  std::string line_;
};

Output::Output(OutputFormat format, typo::BlockSink& out,
               const std::optional<std::string>& workbookPath, const std::string& folder,
               bool scored)
    : out_(out) {
  switch (format) {
    case OutputFormat::Lines:
      from_ = WrittenFrom::Lines;
      return;
    case OutputFormat::Csv:
      from_ = WrittenFrom::Records;
      records_ = std::make_unique<RecordWriter<CsvFormat<','>>>(out, scored);
      return;
    case OutputFormat::CsvExcel:
      from_ = WrittenFrom::Records;
      records_ = std::make_unique<RecordWriter<CsvFormat<';'>>>(out, scored);
      return;
    case OutputFormat::Jsonl:
      from_ = WrittenFrom::Records;
      records_ = std::make_unique<RecordWriter<JsonlFormat>>(out, scored);
      return;
    case OutputFormat::Synonyms:
      from_ = WrittenFrom::Groups;
      groups_ = std::make_unique<SynonymLines>(out);
      return;
    case OutputFormat::Xlsx:
      // The library writes a file, copied to `out` once whole when no file is named.
      from_ = WrittenFrom::Records;
      // Made before the workbook, which is given its path, and kept until Finish has copied it to
      // `out_`.
      if (!workbookPath) workbookFile_.emplace(folder);
      workbook_ = std::make_unique<Workbook>(workbookPath ? *workbookPath : workbookFile_->Path(),
                                             folder, !workbookPath, scored);
      records_ = std::make_unique<RecordWriter<XlsxFields>>(*workbook_, scored);
      return;
  }
}

// Defined here, where SynonymLines is complete: the unique_ptr to it cannot be destroyed from the
// header, which only declares the class.
Output::~Output() = default;

typo::VariantWriter& Output::LineWriter() {
  // Made at the first call, so a run that sends whole blocks through Lines() has none. Blocks sent
  // that way while lines are held here may come out ahead of them.
  if (!lines_) lines_ = std::make_unique<typo::VariantWriter>(out_);
  return *lines_;
}

// Only for the synonyms format: for any other, `groups_` is null.
GroupSink& Output::Groups() {
  return *groups_;
}

// The order matters for a workbook: the records must be finished before it is closed, and it must
// be closed before its file is copied, or the copy would not be whole.
void Output::Finish() {
  if (lines_) lines_->Flush();
  if (records_) records_->Finish();
  if (groups_) groups_->Finish();
  if (workbook_) {
    workbook_->Close();
    if (workbookFile_) workbookFile_->CopyTo(out_);
  }
}

}  // namespace typogen
