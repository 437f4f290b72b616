#include "typo/output_size.h"

#include <gtest/gtest.h>

namespace typo {
namespace {

TEST(OutputSize, OversizeMessageNamesLinesTextAndMemory) {
  const struct {
    OutputSize size;
    std::uint64_t memory;
    const char* message;
  } cases[] = {
      {{184'000'000, 1'300'000'000},
       24'164'000'000,
       "184,000,000 lines (1.3 GB of text, about 24 GB in the text box)"},
      {{4'500'000, 1'300'000'000'000},
       6'932'000'000'000,
       "4,500,000 lines (1.3 TB of text, about 6.9 TB in the text box)"},
      {{12, 999}, 2'151, "12 lines (999 bytes of text, about 2.2 kB in the text box)"},
      {{2, 10}, 242, "2 lines (10 bytes of text, about 242 bytes in the text box)"},
      {{1000, 25'600'000},
       999'600'000,
       "1,000 lines (25.6 MB of text, about 1.0 GB in the text box)"},
      {{1000, 25'600'000},
       999'400'000,
       "1,000 lines (25.6 MB of text, about 999 MB in the text box)"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(OversizeMessage(c.size, c.memory, "in the text box"),
              std::string("Not enough memory: the result would have ") + c.message);
}

}  // namespace
}  // namespace typo
