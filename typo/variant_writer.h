// VariantWriter: the block writer every output goes through. Generators build each variant from
// up to four pieces straight into a block buffer, followed by LF; the output formats put whole
// records there. Full blocks go to a BlockSink. Nothing is allocated per variant.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace typo {

class BlockSink {
 public:
  virtual ~BlockSink() = default;
  // `block` holds `lines` lines, each followed by LF.
  virtual void Write(std::string_view block, std::uint64_t lines) = 0;
};

// Copies `s` to `p` and returns the end. The pieces of a variant are a few bytes long: a call
// into memcpy costs more than such a copy, so short pieces are copied inline as two
// overlapping words, reading nothing outside the piece.
template <std::size_t N>
inline void MoveWord(char* dst, const char* src) {
  char word[N];
  std::memcpy(word, src, N);
  std::memcpy(dst, word, N);
}

inline char* PutPiece(char* p, std::string_view s) {
  const char* src = s.data();
  const std::size_t n = s.size();
  if (n >= 8) {
    if (n <= 16) {
      MoveWord<8>(p, src);
      MoveWord<8>(p + n - 8, src + n - 8);
    } else if (n <= 32) {
      MoveWord<16>(p, src);
      MoveWord<16>(p + n - 16, src + n - 16);
    } else {
      std::memcpy(p, src, n);
    }
  } else if (n >= 4) {
    MoveWord<4>(p, src);
    MoveWord<4>(p + n - 4, src + n - 4);
  } else if (n > 0) {
    p[0] = src[0];
    p[n / 2] = src[n / 2];
    p[n - 1] = src[n - 1];
  }
  return p + n;
}

class VariantWriter {
 public:
  static constexpr std::size_t kDefaultBlock = std::size_t{1} << 20;

  explicit VariantWriter(BlockSink& sink, std::size_t blockSize = kDefaultBlock)
      : sink_(sink), capacity_(blockSize ? blockSize : 1), buf_(new char[capacity_]) {}
  VariantWriter(const VariantWriter&) = delete;
  VariantWriter& operator=(const VariantWriter&) = delete;

  // Appends a + b + c + d and a line break as one line.
  void Line(std::string_view a, std::string_view b = {}, std::string_view c = {},
            std::string_view d = {}) {
    const std::size_t need = a.size() + b.size() + c.size() + d.size() + 1;
    if (capacity_ - used_ < need) MakeRoom(need);
    char* p = buf_.get() + used_;
    p = PutPiece(p, a);
    p = PutPiece(p, b);
    p = PutPiece(p, c);
    p = PutPiece(p, d);
    *p++ = '\n';
    used_ = static_cast<std::size_t>(p - buf_.get());
    ++lines_;
  }

  // Room for `need` more bytes at the returned place; Commit(end) then takes them as one line
  // (a record of a format, which may hold line breaks of its own), Commit(end, n) as n lines.
  char* Room(std::size_t need) {
    if (capacity_ - used_ < need) MakeRoom(need);
    return buf_.get() + used_;
  }
  void Commit(const char* end, std::uint64_t lines = 1) {
    used_ = static_cast<std::size_t>(end - buf_.get());
    lines_ += lines;
  }
  // Appends `record` whole as one line.
  void Append(std::string_view record) {
    char* p = Room(record.size());
    std::memcpy(p, record.data(), record.size());
    Commit(p + record.size());
  }

  // Hands the buffered lines to the sink.
  void Flush() {
    if (lines_ == 0) return;
    const std::uint64_t n = lines_;
    const std::size_t used = used_;
    lines_ = 0;
    used_ = 0;
    sink_.Write(std::string_view(buf_.get(), used), n);
  }

 private:
  void MakeRoom(std::size_t need) {
    Flush();
    if (need > capacity_) {
      buf_.reset(new char[need]);
      capacity_ = need;
    }
  }

  BlockSink& sink_;
  std::size_t capacity_;
  std::unique_ptr<char[]> buf_;
  std::size_t used_ = 0;
  std::uint64_t lines_ = 0;
};

// A sink that gathers everything into one string (tests, small outputs).
class StringSink : public BlockSink {
 public:
  void Write(std::string_view block, std::uint64_t lines) override {
    text.append(block);
    count += lines;
  }
  std::string text;
  std::uint64_t count = 0;
};

}  // namespace typo
