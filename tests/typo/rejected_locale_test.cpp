// A locale name ICU refuses to parse sorts in the root order, as an unknown one does, in the
// window's Remove duplicates as in any other sort.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/environment.h"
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
  SetEnv("LC_ALL", std::string(300, 'a').c_str());
  MemoryLineList box;
  for (const char* line : {"zil", "Dal", "dal", "çay", "cam"}) box.Add(line);
  EXPECT_NO_THROW(RemoveDuplicates(box));
  SetEnv("LC_ALL", nullptr);
  EXPECT_EQ(box.Lines(), (std::vector<std::string>{"cam", "çay", "Dal", "zil"}));
}

}  // namespace
}  // namespace typo
