// The LineList of a QScintilla box. Text goes in and out as UTF-8 bytes, without QString copies,
// and a whole run's output is appended in one go.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "typo/line_list.h"

class QsciScintilla;

class MemoLines : public typo::LineList {
 public:
  explicit MemoLines(QsciScintilla& box);

  std::size_t Count() const override;
  std::string Get(std::size_t i) const override;
  void Add(std::string_view s) override;
  void Clear() override;
  std::string Text() const override;
  // Scintilla's own buffer, where its line breaks are all LF.
  std::optional<std::string_view> TextView() const override;
  void ExpectBytes(std::uint64_t bytes) override;
  void AddBlock(std::string_view block, std::uint64_t lines) override;
  // Throws the "Not enough memory" error when the box would outgrow its budget.
  void Prepare(const typo::OutputSize& incoming, bool replacing) override;

  // Memory a box may take: half of the physical memory.
  static std::uint64_t DefaultBudget();
  // What a box of this size costs, with room to remove its duplicates.
  static std::uint64_t Footprint(const typo::OutputSize& size);
  // Scintilla's positions are 32-bit: a document cannot grow past this many bytes.
  static constexpr std::uint64_t kMaxBytes = 0x7fffffff;
  // Where the refusal message says the memory would go.
  static constexpr const char* kWhere = "in the text box";

  std::uint64_t Budget() const noexcept { return budget_; }
  void SetBudget(std::uint64_t bytes) noexcept { budget_ = bytes; }

 protected:
  void OnBeginUpdate() override;
  void OnEndUpdate() override;

 private:
  std::uint64_t Length() const;
  std::string_view Buffer() const;
  char LastChar() const;
  void StartChange();
  void FinishChange();
  void Reserve();

  QsciScintilla& box_;
  std::uint64_t budget_;
  bool changing_ = false;
  bool readOnly_ = false;      // the box's own setting, restored after a change
  long eventMask_ = 0;         // likewise
  std::uint64_t reserve_ = 0;  // the size a run announced, to make room for at its first block
};
