// typogen where the system sets bounds: a locale name ICU refuses, a process with little
// address space.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "run_typogen.h"

namespace {

// Sets LC_ALL for the life of the object, then puts the old value back.
class ScopedLcAll {
 public:
  explicit ScopedLcAll(const std::string& value) {
    if (const char* old = std::getenv("LC_ALL")) old_ = old;
    setenv("LC_ALL", value.c_str(), 1);
  }
  ~ScopedLcAll() {
    if (old_)
      setenv("LC_ALL", old_->c_str(), 1);
    else
      unsetenv("LC_ALL");
  }

 private:
  std::optional<std::string> old_;
};

TEST(TypogenLocale, ALocaleIcuRejectsSortsInTheRootOrder) {
  const std::string rejected(300, 'a');
  const ScopedLcAll lcAll(rejected);
  const std::string warning = "typogen: warning: no collation is known for the locale '" +
                              rejected + "'; sorting in the root order\n";
  const Result dedupe = RunTypogen({"dedupe"}, "zil\nDal\ndal\nçay\ncam\n");
  EXPECT_EQ(dedupe.rc, 0);
  EXPECT_EQ(dedupe.out, "cam\nçay\nDal\nzil\n");
  EXPECT_EQ(dedupe.err, warning);
  const Result combo = RunTypogen({"missing", "-u", "-f", "csv"}, "ab\nAb\n");
  EXPECT_EQ(combo.rc, 0);
  EXPECT_EQ(combo.out, "variant,word,kind,position,key\r\na,ab,missing,2,\r\nb,ab,missing,1,\r\n");
  EXPECT_EQ(combo.err, warning);
}

}  // namespace
