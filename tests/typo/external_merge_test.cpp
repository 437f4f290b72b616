// The one merge of sorted runs, for each kind of run: lines, records and groups of items.
#include "typo/external_merge.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <utility>
#include <vector>

#include "../cli/temp_dir.h"

namespace typo {
namespace {

namespace fs = std::filesystem;

// Runs go to a folder of the test's own.
class ExternalMergeTest : public TempDirTest {
 protected:
  const LineCollator collator_{"tr_TR"};
};

using Entries = std::vector<std::pair<std::string, std::string>>;  // key, payload

TEST_F(ExternalMergeTest, MergesEveryKindOfRunInTheOrderOfTheInMemorySort) {
  // Each run sorted, one entry per group; groups (keys that differ only in case) span runs,
  // and a group's first key in the input is not the first byte-wise.
  const std::vector<Entries> runs = {
      {{"elma", "x\n"}, {"kitap", "a\n"}},
      {{"Elma", "y\nx\n"}, {"kalem", "k\n"}},
      {{"ılık", "i\n"}, {"KİTAP", "b\na\n"}},
      {{"ILIK", "j\n"}, {"zil", "z\n"}},
      {{"çay", "c\n"}},
  };
  const struct {
    RunHolds holds;
    Entries expected;
  } cases[] = {
      {RunHolds::Lines,
       {{"çay", ""}, {"elma", ""}, {"ılık", ""}, {"kalem", ""}, {"kitap", ""}, {"zil", ""}}},
      {RunHolds::Records,
       {{"çay", "c\n"},
        {"elma", "x\n"},
        {"ılık", "i\n"},
        {"kalem", "k\n"},
        {"kitap", "a\n"},
        {"zil", "z\n"}}},
      {RunHolds::Groups,
       {{"çay", "c\n"},
        {"elma", "x\ny\n"},
        {"ılık", "i\nj\n"},
        {"kalem", "k\n"},
        {"kitap", "a\nb\n"},
        {"zil", "z\n"}}},
  };
  for (const auto& c : cases) {
    // The smallest memory merges two runs at a time: five runs go through merges in levels.
    ExternalMerge merge(collator_, c.holds, 1, dir_.string());
    for (const Entries& run : runs) {
      merge.BeginRun();
      for (const auto& [key, payload] : run)
        merge.Put(key, c.holds == RunHolds::Lines ? "" : payload);
      merge.EndRun();
    }
    EXPECT_GT(merge.RunsWritten(), runs.size());
    Entries got;
    merge.Finish([&](std::string_view key, std::string_view payload) {
      got.emplace_back(std::string(key), std::string(payload));
    });
    EXPECT_EQ(got, c.expected) << static_cast<int>(c.holds);
    EXPECT_TRUE(fs::is_empty(dir_));
  }
}

TEST_F(ExternalMergeTest, ARunCutShortIsAnErrorForEveryKind) {
  const std::uint32_t sizes[2] = {5, 2};
  const std::string header(reinterpret_cast<const char*>(sizes), sizeof sizes);
  const struct {
    RunHolds holds;
    std::string whole, cut;  // a good entry, then one cut short
  } cases[] = {
      {RunHolds::Lines, "kitap\n", "kale"},
      {RunHolds::Records, header + "kitapa\n\n", header + "kit"},
      {RunHolds::Groups, header + "kitapa\n\n", header.substr(0, 3)},
      {RunHolds::Groups, header + "kitapa\n\n", header + "kitapa\nX"},  // the end mark lost
  };
  for (const auto& c : cases) {
    TempFile file(dir_.string());
    file.Write(c.whole + c.cut, 0);
    RunReader reader(file, c.holds);
    ASSERT_TRUE(reader.Next()) << static_cast<int>(c.holds);
    EXPECT_EQ(reader.key, "kitap");
    EXPECT_THROW(reader.Next(), std::runtime_error) << static_cast<int>(c.holds) << " " << c.cut;
  }
}

}  // namespace
}  // namespace typo
