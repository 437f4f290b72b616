#include "typo/line_list.h"

#include <gtest/gtest.h>

namespace typo {
namespace {

TEST(MemoryLineList, CountsLinesAsATextBoxDoes) {
  const struct {
    const char* text;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {}},
      {"\n", {""}},
      {"abc", {"abc"}},
      {"abc\n", {"abc"}},
      {"abc\n\n", {"abc", ""}},
      {"a\n\nb", {"a", "", "b"}},
  };
  for (const auto& c : cases) {
    MemoryLineList list(c.text);
    ASSERT_EQ(list.Count(), c.lines.size()) << c.text;
    for (std::size_t i = 0; i < c.lines.size(); ++i) EXPECT_EQ(list.Get(i), c.lines[i]);
    EXPECT_EQ(list.Lines(), c.lines);
  }
}

TEST(MemoryLineList, AddEndsTheTextWithALineBreak) {
  MemoryLineList list("typed without a break");
  list.Add("x");
  list.Add("");
  EXPECT_EQ(list.View(), "typed without a break\nx\n\n");
  EXPECT_EQ(list.Count(), 3u);
  list.AddBlock("p\nq\n", 2);
  EXPECT_EQ(list.Get(4), "q");
  list.Clear();
  EXPECT_EQ(list.Count(), 0u);
  EXPECT_EQ(list.Text(), "");
  EXPECT_THROW(list.Get(0), std::out_of_range);
}

// Records the batches that reach the list.
class CountingList : public MemoryLineList {
 public:
  int begins = 0, ends = 0;

 protected:
  void OnBeginUpdate() override { ++begins; }
  void OnEndUpdate() override { ++ends; }
};

TEST(LineList, OnlyTheOutermostUpdateBatchActs) {
  CountingList list;
  list.BeginUpdate();
  list.BeginUpdate();
  list.EndUpdate();
  EXPECT_EQ(list.ends, 0);
  EXPECT_TRUE(list.Updating());
  list.EndUpdate();
  EXPECT_EQ(list.begins, 1);
  EXPECT_EQ(list.ends, 1);
  list.EndUpdate();  // unbalanced: ignored
  EXPECT_EQ(list.ends, 1);

  const MemoryLineList other{"a", "", "b"};
  list.Assign(other);
  EXPECT_EQ(list.Text(), "a\n\nb\n");
  EXPECT_EQ(list.begins, 2);
  EXPECT_EQ(list.ends, 2);
  list.Assign(list);  // assigning a list to itself keeps its lines
  EXPECT_EQ(list.Text(), "a\n\nb\n");
}

TEST(LineList, NormalizesLineEndsAsAPaste) {
  EXPECT_EQ(NormalizeLineEnds("a\r\nb\rc\n\r\n\rd"), "a\nb\nc\n\n\nd");
  EXPECT_EQ(NormalizeLineEnds(""), "");
}

TEST(LineList, OversizeMessageNamesLinesTextAndMemory) {
  const struct {
    OutputSize size;
    std::uint64_t memory;
    const char* message;
  } cases[] = {
      {{184'000'000, 1'300'000'000}, 24'164'000'000,
       "184,000,000 lines (1.3 GB of text, about 24 GB in the text box)"},
      {{4'500'000, 1'300'000'000'000}, 6'932'000'000'000,
       "4,500,000 lines (1.3 TB of text, about 6.9 TB in the text box)"},
      {{12, 999}, 2'151, "12 lines (999 bytes of text, about 2.2 kB in the text box)"},
      {{2, 10}, 242, "2 lines (10 bytes of text, about 242 bytes in the text box)"},
      {{1000, 25'600'000}, 999'600'000,
       "1,000 lines (25.6 MB of text, about 1.0 GB in the text box)"},
      {{1000, 25'600'000}, 999'400'000,
       "1,000 lines (25.6 MB of text, about 999 MB in the text box)"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(OversizeMessage(c.size, c.memory, "in the text box"),
              std::string("Not enough memory: the result would have ") + c.message);
}

}  // namespace
}  // namespace typo
