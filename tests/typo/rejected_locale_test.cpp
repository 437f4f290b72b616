// A locale name ICU refuses to parse sorts in the root order, as an unknown one does, in the
// window's Remove duplicates as in any other sort.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "typo/dedupe.h"

namespace typo {
namespace {

TEST(RejectedLocale, SortsInTheRootOrder) {
  const std::string rejected(300, 'a');
  const LineCollator collator(rejected);
  EXPECT_EQ(collator.Locale(), "");
  EXPECT_EQ(RemoveDuplicatesText("b\nB\nçay\ncam\na\n", collator), "a\nb\ncam\nçay\n");
}

TEST(RejectedLocale, RemoveDuplicatesOfABoxFallsBackToTheRootOrder) {
  setenv("LC_ALL", std::string(300, 'a').c_str(), 1);
  MemoryLineList box;
  for (const char* line : {"zil", "Dal", "dal", "çay", "cam"}) box.Add(line);
  EXPECT_NO_THROW(RemoveDuplicates(box));
  unsetenv("LC_ALL");
  EXPECT_EQ(box.Lines(), (std::vector<std::string>{"cam", "çay", "Dal", "zil"}));
}

}  // namespace
}  // namespace typo
