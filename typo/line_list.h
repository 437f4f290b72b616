// LineList: the ordered lines of one text box, as the typo runs see them. Text is UTF-8 and a
// line never holds its line break (LF). The bulk operations (Text, AddBlock) let a run read and
// write a whole list at once; their defaults go through the per-line operations.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "typo/output_size.h"

namespace typo {

class LineList {
 public:
  virtual ~LineList() = default;

  // Lines, not counting the empty line after a final line break; an empty list has none.
  virtual std::size_t Count() const = 0;
  // Line i (from 0), without its line break.
  virtual std::string Get(std::size_t i) const = 0;
  // Appends `s` as the new last line; the text then ends with a line break.
  virtual void Add(std::string_view s) = 0;
  virtual void Clear() = 0;

  // Update batches nest; only the outermost pair reaches OnBeginUpdate/OnEndUpdate.
  void BeginUpdate() {
    if (updateDepth_++ == 0) OnBeginUpdate();
  }
  void EndUpdate() {
    if (updateDepth_ > 0 && --updateDepth_ == 0) OnEndUpdate();
  }
  bool Updating() const noexcept { return updateDepth_ > 0; }

  // Clear, then add every line of `other`, in one update batch.
  void Assign(const LineList& other);

  // Every line followed by LF: the whole list in one string ("" when empty).
  virtual std::string Text() const;
  // The list's own text, read in place, for a list that holds it in one piece with LF line
  // breaks only: Text() without the copy, except that the last line may lack its LF. Valid
  // until the list changes. None where Text() has to build the text.
  virtual std::optional<std::string_view> TextView() const { return std::nullopt; }
  // A hint that about `bytes` bytes are about to be appended: a list that grows in steps can
  // make room for them at once. Never refuses.
  virtual void ExpectBytes(std::uint64_t bytes) { (void)bytes; }
  // Appends `block`, which holds `lines` lines each followed by LF; same result as Add per line.
  virtual void AddBlock(std::string_view block, std::uint64_t lines);
  // Called before a run appends `incoming` (after clearing the list first when `replacing`).
  // A list that cannot hold the result throws here, before anything has changed.
  virtual void Prepare(const OutputSize& incoming, bool replacing) {
    (void)incoming;
    (void)replacing;
  }

 protected:
  virtual void OnBeginUpdate() {}
  virtual void OnEndUpdate() {}

 private:
  int updateDepth_ = 0;
};

// Ends an update batch on every path out of a scope.
class UpdateBatch {
 public:
  explicit UpdateBatch(LineList& list) : list_(list) { list_.BeginUpdate(); }
  ~UpdateBatch() { list_.EndUpdate(); }
  UpdateBatch(const UpdateBatch&) = delete;
  UpdateBatch& operator=(const UpdateBatch&) = delete;

 private:
  LineList& list_;
};

// Lines kept in memory as one UTF-8 string, each line followed by LF.
class MemoryLineList : public LineList {
 public:
  MemoryLineList() = default;
  // From box text: lines split at LF; a final LF ends the last line.
  explicit MemoryLineList(std::string_view text);
  MemoryLineList(std::initializer_list<std::string_view> lines);

  std::size_t Count() const override;
  std::string Get(std::size_t i) const override;
  void Add(std::string_view s) override;
  void Clear() override;
  std::string Text() const override { return text_; }
  std::optional<std::string_view> TextView() const override { return std::string_view(text_); }
  void AddBlock(std::string_view block, std::uint64_t lines) override;

  std::string_view View() const noexcept { return text_; }
  std::string_view Line(std::size_t i) const;
  std::vector<std::string> Lines() const;

 private:
  void Index() const;
  std::string text_;
  mutable std::vector<std::size_t> starts_;  // start of each line, built on demand
  mutable bool indexed_ = true;
};

}  // namespace typo
