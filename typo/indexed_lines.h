// Lines by index, over one text or over a list of views: what the key sort reads its lines from.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "typo/big_buffer.h"
#include "typo/worker_threads.h"

namespace typo {

// The lines of a text, by index, from where each starts. A large text is indexed on all cores,
// each over its own stretch of whole lines; the index is first written there too, so that its
// fresh pages are not all taken on one core.
class TextLines {
 public:
  explicit TextLines(std::string_view text) : text_(text) {
    constexpr std::size_t kThreadsFrom = std::size_t{1} << 18;
    const std::size_t threads = text.size() >= kThreadsFrom ? Cores() : 1;
    // Stretch t is [cut[t], cut[t + 1]); every stretch but the last ends after an LF.
    std::vector<std::size_t> cut(threads + 1, text.size()), first(threads + 1, 0);
    cut[0] = 0;
    for (std::size_t t = 1; t < threads; ++t) {
      const std::size_t lf = text.find('\n', std::max(cut[t - 1], text.size() * t / threads));
      cut[t] = lf == std::string_view::npos ? text.size() : lf + 1;
    }
    RunOnThreads(threads, [&](std::size_t t) {
      const std::string_view part = text.substr(cut[t], cut[t + 1] - cut[t]);
      first[t + 1] = static_cast<std::size_t>(std::count(part.begin(), part.end(), '\n')) +
                     (!part.empty() && part.back() != '\n' ? 1 : 0);
    });
    for (std::size_t t = 0; t < threads; ++t) first[t + 1] += first[t];
    size_ = first[threads];
    starts_.reset(new std::size_t[size_ + 1]);  // left unset: the threads write every entry
    AdviseHugePages(starts_.get(), (size_ + 1) * sizeof(std::size_t));
    RunOnThreads(threads, [&](std::size_t t) {
      std::size_t* out = starts_.get() + first[t];
      for (std::size_t pos = cut[t]; pos < cut[t + 1];) {
        *out++ = pos;
        const std::size_t end = text.find('\n', pos);
        pos = end == std::string_view::npos ? text.size() : end + 1;
      }
    });
    starts_[size_] = text.size();
  }
  std::size_t size() const noexcept { return size_; }
  std::string_view operator[](std::size_t i) const noexcept {
    std::string_view line = text_.substr(starts_[i], starts_[i + 1] - starts_[i]);
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    return line;
  }
  const char* data(std::size_t i) const noexcept { return text_.data() + starts_[i]; }
  void Prefetch(std::size_t i) const noexcept { __builtin_prefetch(&starts_[i]); }

 private:
  std::string_view text_;
  std::size_t size_ = 0;
  std::unique_ptr<std::size_t[]> starts_;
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
