/*
 * Keeps lines as text in which each line ends in LF. The base class builds its bulk operations
 * from Count, Get and Add, while the in-memory list appends straight to one string and finds line
 * starts lazily: appends may leave the index stale, and the next Count or Line rebuilds it.
 */
#include "typo/line_list.h"

#include <stdexcept>

#include "typo/line_breaks.h"

namespace typo {

void LineList::Assign(const LineList& other) {
  const std::string text = other.Text();  // before Clear: `other` may be this list
  // Read before Clear too: on self-assignment it would be 0 afterwards.
  const std::size_t n = other.Count();
  UpdateBatch batch(*this);
  Clear();
  AddBlock(text, n);
}

std::string LineList::Text() const {
  std::string text;
  const std::size_t n = Count();
  for (std::size_t i = 0; i < n; ++i) {
    text += Get(i);
    text += '\n';
  }
  return text;
}

void LineList::AddBlock(std::string_view block, std::uint64_t) {
  ForEachLine(block, [this](std::string_view line) { Add(line); });
}

MemoryLineList::MemoryLineList(std::string_view text) : text_(text), indexed_(false) {
  // Index and Line rely on text_ being empty or ending in LF, so that their searches for a line's
  // end succeed.
  if (!text_.empty() && text_.back() != '\n') text_ += '\n';
}

MemoryLineList::MemoryLineList(std::initializer_list<std::string_view> lines) {
  for (std::string_view s : lines) Add(s);
}

void MemoryLineList::Index() const {
  if (indexed_) return;
  starts_.clear();
  // For "a\n\nb\n" the starts are 0, 2 and 3; the next position is 5, the size, which stops the
  // loop.
  for (std::size_t pos = 0; pos < text_.size(); pos = text_.find('\n', pos) + 1)
    starts_.push_back(pos);
  indexed_ = true;
}

std::size_t MemoryLineList::Count() const {
  Index();
  return starts_.size();
}

std::string_view MemoryLineList::Line(std::size_t i) const {
  Index();
  if (i >= starts_.size()) throw std::out_of_range("List index out of bounds");
  const std::size_t end = text_.find('\n', starts_[i]);
  return std::string_view(text_).substr(starts_[i], end - starts_[i]);
}

std::string MemoryLineList::Get(std::size_t i) const {
  return std::string(Line(i));
}

std::vector<std::string> MemoryLineList::Lines() const {
  std::vector<std::string> lines;
  ForEachLine(text_, [&](std::string_view s) { lines.emplace_back(s); });
  return lines;
}

void MemoryLineList::Add(std::string_view s) {
  const std::size_t start = text_.size();
  text_.append(s);
  text_ += '\n';
  if (!indexed_) return;
  // A line that itself holds LF becomes several lines, as in a box.
  if (s.find('\n') == std::string_view::npos)
    starts_.push_back(start);
  else
    indexed_ = false;
}

void MemoryLineList::AddBlock(std::string_view block, std::uint64_t) {
  if (block.empty()) return;
  text_.append(block);
  if (text_.back() != '\n') text_ += '\n';
  indexed_ = false;
}

void MemoryLineList::Clear() {
  text_.clear();
  starts_.clear();
  // Empty text has no line starts, so the empty index is already right and Add can extend it.
  indexed_ = true;
}

}  // namespace typo
