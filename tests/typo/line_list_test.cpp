/*
 * Checks how MemoryLineList splits a text into lines and keeps it ended by a line break as lines
 * are added, and how nested update batches reach the OnBeginUpdate and OnEndUpdate hooks as one.
 */
#include "typo/line_list.h"

#include <gtest/gtest.h>

namespace typo {
namespace {

TEST(MemoryLineList, CountsLinesAsATextBoxDoes) {
  // An LF ends a line and does not start another: "abc\n\n" is "abc" and one empty line, "\n" a
  // single empty line, and the empty text has no lines.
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
  // The unfinished line gets its LF before "x" goes in, so the two do not run together; adding ""
  // gives a line that is only its LF.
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
  // Assign is one batch of its own, so each counter goes from 1 to 2; the ignored EndUpdate above
  // has not upset the nesting.
  EXPECT_EQ(list.begins, 2);
  EXPECT_EQ(list.ends, 2);
  list.Assign(list);  // assigning a list to itself keeps its lines
  EXPECT_EQ(list.Text(), "a\n\nb\n");
}

}  // namespace
}  // namespace typo
