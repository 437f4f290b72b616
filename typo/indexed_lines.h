// Lines by index, over one text or over a list of views: what the key sort reads its lines from.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <vector>

#include "typo/big_buffer.h"

namespace typo {

// The lines of a text, by index, from where each starts.
class TextLines {
 public:
  explicit TextLines(std::string_view text) : text_(text) {
    ReserveLarge(starts_, static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 2);
    for (std::size_t pos = 0; pos < text.size();) {
      starts_.push_back(pos);
      const std::size_t end = text.find('\n', pos);
      pos = end == std::string_view::npos ? text.size() : end + 1;
    }
    starts_.push_back(text.size());
  }
  std::size_t size() const noexcept { return starts_.size() - 1; }
  std::string_view operator[](std::size_t i) const noexcept {
    std::string_view line = text_.substr(starts_[i], starts_[i + 1] - starts_[i]);
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    return line;
  }
  const char* data(std::size_t i) const noexcept { return text_.data() + starts_[i]; }
  void Prefetch(std::size_t i) const noexcept { __builtin_prefetch(&starts_[i]); }

 private:
  std::string_view text_;
  std::vector<std::size_t> starts_;
};

// Lines given as views.
class ViewLines {
 public:
  explicit ViewLines(const std::vector<std::string_view>& lines) : lines_(lines) {}
  std::size_t size() const noexcept { return lines_.size(); }
  std::string_view operator[](std::size_t i) const noexcept { return lines_[i]; }
  const char* data(std::size_t i) const noexcept { return lines_[i].data(); }
  void Prefetch(std::size_t i) const noexcept { __builtin_prefetch(&lines_[i]); }

 private:
  const std::vector<std::string_view>& lines_;
};

}  // namespace typo
