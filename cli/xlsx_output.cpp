#include "cli/xlsx_output.h"

#include <xlsxwriter.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "cli/output_sink.h"

namespace typogen {

namespace {

constexpr std::string_view kHeaderRow[] = {"variant", "word", "kind", "position", "key"};

std::uint32_t LengthAt(std::string_view block, std::size_t at) {
  std::uint32_t n;
  std::memcpy(&n, block.data() + at, sizeof n);
  return n;
}

// The text of a cell as the file holds it. Excel and LibreOffice read "_xHHHH_" as the
// character HHHH (LibreOffice with fewer digits too), which is how the library writes control
// characters: the "_" before an "x" of the text itself is written "_x005F_", and a NUL (which
// would end the library's string) "_x0000_", so that each reads back as it was.
void CellText(std::string_view text, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\0')
      out += "_x0000_";
    else if (c == '_' && i + 1 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X'))
      out += "_x005F_";
    else
      out += c;
  }
}

std::size_t Utf8Characters(std::string_view s) {
  std::size_t n = 0;
  for (const char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

[[noreturn]] void Fail(lxw_error error) {
  throw std::runtime_error(std::string("xlsx: ") + lxw_strerror(error));
}

}  // namespace

struct Workbook::Book {
  ~Book() {
    if (workbook) lxw_workbook_free(workbook);  // nothing written: the file stays as it was
  }
  lxw_workbook* workbook = nullptr;
  lxw_worksheet* sheet = nullptr;
  lxw_format* text = nullptr;  // "@": what is typed into an empty cell stays text too
  lxw_format* score = nullptr;  // the score's six decimals, as the other formats write it
};

Workbook::Workbook(const std::string& path, const std::string& folder, bool pathInFolder,
                   bool scored, std::uint32_t sheetRows)
    : path_(path),
      folder_(folder),
      pathInFolder_(pathInFolder),
      columns_(static_cast<std::uint32_t>(std::size(kHeaderRow))),
      scored_(scored),
      sheetRows_(sheetRows < 2 ? 2 : sheetRows),
      book_(new Book) {
  // The library reports a folder it cannot use on standard error in words of its own: try it
  // first.
  { typo::TempFile probe(folder_); }
  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;
  options.tmpdir = folder_.data();
  book_->workbook = workbook_new_opt(path_.c_str(), &options);
  if (!book_->workbook) throw std::bad_alloc();
  // As reproducible builds ask: with SOURCE_DATE_EPOCH the workbook says it was made then, so
  // that the same records give the same bytes, not a time of their own.
  if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH")) {
    long long seconds = 0;
    const char* end = epoch + std::strlen(epoch);
    if (const auto [p, ec] = std::from_chars(epoch, end, seconds);
        ec == std::errc() && p == end && seconds > 0) {
      lxw_doc_properties properties{};
      properties.created = static_cast<time_t>(seconds);
      workbook_set_properties(book_->workbook, &properties);
    }
  }
  book_->text = workbook_add_format(book_->workbook);
  if (!book_->text) throw std::bad_alloc();
  format_set_num_format(book_->text, "@");
  if (scored_) {
    book_->score = workbook_add_format(book_->workbook);
    if (!book_->score) throw std::bad_alloc();
    format_set_num_format(book_->score, "0.000000");
  }
  NewSheet();
}

Workbook::~Workbook() = default;

void Workbook::NewSheet() {
  errno = 0;
  book_->sheet = workbook_add_worksheet(book_->workbook, nullptr);
  // What fails there is the working file, in the folder that was fine a moment ago.
  if (!book_->sheet) throw typo::TempFolderError(folder_, errno ? errno : ENOSPC);
  worksheet_set_column(book_->sheet, 0, 4, 14, book_->text);
  if (scored_) worksheet_set_column(book_->sheet, columns_, columns_, 10, book_->score);
  row_ = 0;
  for (std::uint32_t column = 0; column < std::size(kHeaderRow); ++column)
    Cell(column, kHeaderRow[column]);
  if (scored_) Cell(columns_, "score");
  row_ = 1;
}

void Workbook::Cell(std::uint32_t column, std::string_view text) {
  if (text.empty()) {
    if (const lxw_error e =
            worksheet_write_blank(book_->sheet, row_, static_cast<lxw_col_t>(column), book_->text))
      Fail(e);
    return;
  }
  CellText(text, cell_);
  if (const std::size_t chars = Utf8Characters(cell_); chars > kCellCharacters)
    throw CellTooLong(Utf8Characters(text));
  if (const lxw_error e = worksheet_write_string(book_->sheet, row_, static_cast<lxw_col_t>(column),
                                                 cell_.c_str(), nullptr))
    Fail(e);
}

// The number the score's text says, so that the cell holds the value every other format writes.
void Workbook::ScoreCell(std::string_view text) {
  double value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  if (const lxw_error e = worksheet_write_number(book_->sheet, row_,
                                                 static_cast<lxw_col_t>(columns_), value,
                                                 book_->score))
    Fail(e);
}

void Workbook::Write(std::string_view block, std::uint64_t /*lines*/) {
  std::size_t at = 0;
  while (at < block.size()) {
    if (row_ == sheetRows_) NewSheet();
    for (std::uint32_t column = 0; column < columns_; ++column) {
      const std::uint32_t n = LengthAt(block, at);
      at += sizeof n;
      if (n == XlsxFields::kNoValue) continue;
      Cell(column, block.substr(at, n));
      at += n;
    }
    if (scored_) {
      const std::uint32_t n = LengthAt(block, at);
      at += sizeof n;
      ScoreCell(block.substr(at, n));
      at += n;
    }
    ++row_;
  }
}

void Workbook::Close() {
  lxw_workbook* workbook = book_->workbook;
  book_->workbook = nullptr;  // closed or not, the library frees it
  errno = 0;
  const lxw_error e = workbook_close(workbook);
  if (e == LXW_NO_ERROR) return;
  const int error = errno;
  // Creating the file, or writing it or the working files (a full disk): the system's reason.
  if (error != 0 || e == LXW_ERROR_CREATING_XLSX_FILE) {
    if (pathInFolder_ || e == LXW_ERROR_CREATING_TMPFILE)
      throw typo::TempFolderError(folder_, error ? error : EIO);
    throw WriteError(error ? error : EIO, path_);
  }
  Fail(e);
}

}  // namespace typogen
