// -S read as GNU sort reads it, and the default size within the process's limits.
#include "cli/sort_memory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using typogen::MemoryLimits;

constexpr std::uint64_t KiB = 1024, MiB = KiB << 10, GiB = MiB << 10;

TEST(ParseBufferSize, ReadsSizesAsGnuSort) {
  const std::uint64_t physical = 8 * GiB;
  const std::pair<const char*, std::optional<std::uint64_t>> cases[] = {
      {"1", KiB},  // a bare number is KiB
      {"0", 0},
      {"4096", 4096 * KiB},
      {"100b", 100},
      {"64K", 64 * KiB},
      {"64k", 64 * KiB},
      {"16M", 16 * MiB},
      {"16m", 16 * MiB},
      {"2G", 2 * GiB},
      {"2g", 2 * GiB},
      {"1T", 1024 * GiB},
      {"1t", 1024 * GiB},
      {"1P", std::uint64_t{1} << 50},
      {"2E", std::uint64_t{2} << 60},
      {"50%", 4 * GiB},
      {"1%", physical / 100},
      {"", {}},
      {"K", {}},
      {"b", {}},
      {"%", {}},
      {"-1", {}},
      {"1.5M", {}},
      {"12KB", {}},
      {"1p", {}},
      {"1e", {}},
      {"1Z", {}},
      {"1Y", {}},
      {"1B", {}},
      {"1%b", {}},
      {" 1", {}},
      {"16E", {}},
      {"18014398509481984K", {}},
      {"99999999999999999999", {}},
  };
  for (const auto& [text, size] : cases)
    EXPECT_EQ(typogen::ParseBufferSize(text, physical), size) << text;
  EXPECT_EQ(typogen::ParseBufferSize("10%", 0), std::nullopt) << "unknown memory";
}

TEST(ParseArguments, TakesTheLargestSizeGivenAndNoLessThanTheFloor) {
  const std::pair<std::vector<std::string>, std::size_t> cases[] = {
      {{"dedupe", "-S", "0"}, typogen::kMinBufferSize},
      {{"dedupe", "-S", "1b"}, typogen::kMinBufferSize},
      {{"dedupe", "-S", "16M"}, 16 * MiB},
      {{"dedupe", "-S", "3M", "--buffer-size=2M"}, 3 * MiB},
      {{"dedupe", "-S", "2M", "-S", "3072"}, 3 * MiB},
  };
  for (const auto& [args, size] : cases)
    EXPECT_EQ(typogen::ParseArguments(args).bufferSize, size) << args.back();
}

class CgroupMemoryMax : public TempDirTest {
 protected:
  // A cgroup at `path` below the root, with `max` in its memory.max (none when empty).
  void Group(const std::string& path, const std::string& max) {
    fs::create_directories(dir_ / ("root" + path));
    if (!max.empty()) File("root" + path + "/memory.max", max);
  }
  std::uint64_t Read(const std::string& procSelfCgroup) {
    return typogen::CgroupMemoryMax(File("cgroup", procSelfCgroup).string(),
                                    (dir_ / "root").string());
  }
};

TEST_F(CgroupMemoryMax, TakesTheLowestLimitUpToTheRoot) {
  Group("", "");
  Group("/user.slice", "max\n");
  Group("/user.slice/app", "268435456\n");
  Group("/user.slice/app/job", "max\n");
  Group("/box", "1048576000\n");
  Group("/box/inner", "2097152000\n");
  EXPECT_EQ(Read("0::/user.slice/app/job\n"), 268435456u);
  EXPECT_EQ(Read("0::/user.slice\n"), 0u) << "no limit";
  EXPECT_EQ(Read("0::/box/inner\n"), 1048576000u) << "the parent's is lower";
  EXPECT_EQ(Read("12:memory:/x\n1:name=systemd:/x\n0::/user.slice/app\n"), 268435456u)
      << "cgroup v2's line among v1's";
  EXPECT_EQ(Read("12:memory:/box\n"), 0u) << "cgroup v1 only";
  EXPECT_EQ(Read("0::/\n"), 0u);
  EXPECT_EQ(Read("0::/missing\n"), 0u);
  EXPECT_EQ(typogen::CgroupMemoryMax((dir_ / "none").string(), (dir_ / "root").string()), 0u);
}

TEST(DefaultBufferSize, TakesTheLowestOfTheLimits) {
  const struct {
    const char* what;
    MemoryLimits limits;
    std::uint64_t size;
  } cases[] = {
      {"a sixth of the memory", {6 * GiB, 0, 0, 0}, GiB},
      {"a sixth of the cgroup's memory", {6 * GiB, 600 * MiB, 0, 0}, 100 * MiB},
      {"a cgroup above the memory", {6 * GiB, 60 * GiB, 0, 0}, GiB},
      {"a quarter of the address space left", {6 * GiB, 0, 117 * MiB, 37 * MiB}, 20 * MiB},
      {"the address space and the cgroup", {6 * GiB, 60 * MiB, 500 * MiB, 100 * MiB}, 10 * MiB},
      {"no room at all", {6 * GiB, 0, 30 * MiB, 37 * MiB}, typogen::kMinBufferSize},
      {"tiny memory", {3 * MiB, 0, 0, 0}, typogen::kMinBufferSize},
      {"nothing known", {0, 0, 0, 0}, std::numeric_limits<std::size_t>::max() / 2},
      {"only the address space", {0, 0, 117 * MiB, 37 * MiB}, 20 * MiB},
  };
  for (const auto& c : cases) EXPECT_EQ(typogen::DefaultBufferSize(c.limits), c.size) << c.what;
}

TEST(DefaultBufferSize, ThisProcessHasOne) {
  const MemoryLimits limits = typogen::ProcessMemoryLimits();
  EXPECT_GT(limits.physical, 0u);
  const std::size_t size = typogen::DefaultBufferSize(limits);
  EXPECT_GE(size, typogen::kMinBufferSize);
  EXPECT_LE(size, limits.physical / 6 + typogen::kMinBufferSize);
}

}  // namespace
