// The character helpers at offsets past 2 GiB and 4 GiB, where a 32-bit offset would turn
// negative or wrap. The long line is reserved address space, never touched but for the few bytes
// under test, so the test needs no gigabytes of memory.
#include "typo/utf8.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstring>

namespace typo {
namespace {

class HugeLine {
 public:
  explicit HugeLine(std::size_t size) : size_(size) {
    void* p = ::mmap(nullptr, size_, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    data_ = p == MAP_FAILED ? nullptr : static_cast<char*>(p);
  }
  ~HugeLine() {
    if (data_) ::munmap(data_, size_);
  }
  HugeLine(const HugeLine&) = delete;
  HugeLine& operator=(const HugeLine&) = delete;

  bool Ok() const { return data_ != nullptr; }
  void Put(std::size_t at, std::string_view bytes) { std::memcpy(data_ + at, bytes.data(), bytes.size()); }
  std::string_view View() const { return {data_, size_}; }

 private:
  std::size_t size_;
  char* data_;
};

TEST(Utf8, CharactersPastTwoAndFourGibibytes) {
  constexpr std::size_t k2G = std::size_t{1} << 31, k4G = std::size_t{1} << 32;
  HugeLine line(k4G + 64);
  if (!line.Ok()) GTEST_SKIP() << "no room for 4 GiB of address space";
  // At 4 GiB + 1 a 32-bit offset would read the bytes at 1: make those differ.
  line.Put(1, "x");
  line.Put(k2G, "Ç");
  line.Put(k4G + 1, "😀");
  line.Put(k4G + 60, "\xE2\x82");  // a character cut short by the end of the line
  line.Put(k4G + 62, "\xC3");
  const std::string_view s = line.View().substr(0, k4G + 63);

  const struct {
    std::size_t at;
    std::size_t length;
    char32_t c;
  } cases[] = {
      {k2G, 2, U'Ç'}, {k2G + 2, 1, 0}, {k4G + 1, 4, U'😀'}, {k4G + 60, 2, 0xFFFD}, {k4G + 62, 1, 0xFFFD},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CharLength(s, c.at), c.length) << c.at;
    EXPECT_EQ(CharAt(s, c.at, c.length), c.c) << c.at;
  }
  // From 4 GiB on: 56 single bytes, the emoji, the cut character and the lone lead byte.
  EXPECT_EQ(CharCount(s.substr(k4G)), 59u);
}

TEST(Utf8, MalformedBytesStepAsIcuSteps) {
  const struct {
    std::string_view s;
    std::size_t length;
    char32_t c;
  } cases[] = {
      {"a", 1, U'a'},          {"ç", 2, U'ç'},          {"€", 3, U'€'},
      {"😀", 4, U'😀'},        {"\xC3", 1, 0xFFFD},     {"\xE2\x82", 2, 0xFFFD},
      {"\xE2\x82x", 2, 0xFFFD}, {"\x80", 1, 0xFFFD},    {"\xC0\xAF", 1, 0xFFFD},
      {"\xED\xA0\x80", 1, 0xFFFD}, {"\xF4\x90\x80\x80", 1, 0xFFFD},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CharLength(c.s, 0), c.length) << testing::PrintToString(c.s);
    EXPECT_EQ(CharAt(c.s, 0, c.length), c.c) << testing::PrintToString(c.s);
  }
}

}  // namespace
}  // namespace typo
