// The xlsx format: the records of csv as an Excel workbook written by libxlsxwriter, every field
// a text cell, so that a spreadsheet shows each byte for byte (no number made of 0532, no formula
// made of =x). The records go through the same stages as csv's (generate, sort), framed as
// XlsxFields; a Workbook takes them and writes the cells, a header row on each sheet.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "cli/kinds.h"
#include "cli/record_formats.h"
#include "typo/annotated_variants.h"
#include "typo/temp_file.h"
#include "typo/variant_writer.h"

namespace typogen {

// A record as its fields, each a 4-byte length and its bytes; the length kNoValue for a field
// without one (the position of ascii's variant with every letter changed, the key of a kind
// that strikes none). Scored, a last field holds the score's text. A Format for RecordWriter.
class XlsxFields {
 public:
  static constexpr std::uint32_t kNoValue = 0xFFFFFFFF;
  static constexpr std::string_view kHeader = "";
  static constexpr std::string_view kScoredHeader = "";
  static constexpr std::size_t kFieldBytes = 40;  // about, in a record besides variant and word

  explicit XlsxFields(bool scored = false) : scored_(scored) {}

  void BeginWord(std::string_view word, typo::KindStep kind) {
    middle_.clear();
    Append(middle_, word);
    Append(middle_, KindName(kind));
  }
  std::size_t Bound(const typo::AnnotatedVariant& v) const {
    return v.VariantSize() + middle_.size() + v.key.size() + 48 + 4 + kScoreBytes;
  }
  char* Format(char* p, const typo::AnnotatedVariant& v) {
    p = PutLength(p, static_cast<std::uint32_t>(v.VariantSize()));
    for (const std::string_view piece : v.pieces) p = typo::PutPiece(p, piece);
    p = typo::PutPiece(p, middle_);
    if (v.position == 0) {
      p = PutLength(p, kNoValue);
    } else {
      char digits[24];
      const std::size_t n = static_cast<std::size_t>(
          std::to_chars(digits, digits + sizeof digits, v.position).ptr - digits);
      p = PutLength(p, static_cast<std::uint32_t>(n));
      p = typo::PutPiece(p, std::string_view(digits, n));
    }
    if (v.key.empty()) {
      p = PutLength(p, kNoValue);
    } else {
      p = PutLength(p, static_cast<std::uint32_t>(v.key.size()));
      p = typo::PutPiece(p, v.key);
    }
    if (!scored_) return p;
    p = PutLength(p, static_cast<std::uint32_t>(kScoreBytes));
    return PutScore(p, v.score);
  }

 private:
  static char* PutLength(char* p, std::uint32_t n) {
    std::memcpy(p, &n, sizeof n);
    return p + sizeof n;
  }
  static void Append(std::string& out, std::string_view field) {
    const auto n = static_cast<std::uint32_t>(field.size());
    out.append(reinterpret_cast<const char*>(&n), sizeof n);
    out += field;
  }
  bool scored_;
  std::string middle_;  // the word and the kind
};

// A field longer than a cell holds.
class CellTooLong : public std::runtime_error {
 public:
  explicit CellTooLong(std::size_t chars)
      : std::runtime_error("field too long for a cell"), characters(chars) {}
  std::size_t characters;
};

// The characters a cell holds at most.
inline constexpr std::size_t kCellCharacters = 32767;
// The rows of a sheet, the header row included.
inline constexpr std::uint32_t kSheetRows = 1048576;

// A workbook that takes XlsxFields records as blocks and writes a row of text cells for each,
// in constant memory: a sheet after the other, each with the header row (variant, word, kind,
// position, key) and up to `sheetRows` - 1 records. A field without a value is an empty cell,
// and so is the empty variant (libxlsxwriter writes no empty text). `scored`: the records end
// with their score, written as a number cell in a last column, "score". Its working files go to
// `folder`; `pathInFolder`: `path` is one of them, its failures the folder's. Close writes the
// file `path`; without it, nothing is written.
class Workbook : public typo::BlockSink {
 public:
  // Throws TempFolderError when the folder cannot hold the working files.
  Workbook(const std::string& path, const std::string& folder, bool pathInFolder,
           bool scored = false, std::uint32_t sheetRows = kSheetRows);
  ~Workbook() override;
  Workbook(const Workbook&) = delete;
  Workbook& operator=(const Workbook&) = delete;

  // Throws CellTooLong, TempFolderError.
  void Write(std::string_view block, std::uint64_t lines) override;
  // Writes the file. Throws WriteError (naming `path`) or TempFolderError when it cannot be
  // written.
  void Close();

 private:
  struct Book;
  void NewSheet();
  void Cell(std::uint32_t column, std::string_view text);
  void ScoreCell(std::string_view text);
  std::string path_, folder_;
  bool pathInFolder_;
  std::uint32_t columns_;  // the text columns, and the score's after them when scored
  bool scored_;
  std::uint32_t sheetRows_;
  std::unique_ptr<Book> book_;
  std::uint32_t row_ = 0;
  std::string cell_;  // scratch
};

}  // namespace typogen
