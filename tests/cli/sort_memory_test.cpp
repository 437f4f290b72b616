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

// Checks how the size of the sort buffer is found: parsed from text, raised to a floor, read from
// cgroup files, or worked out from memory limits and threads. The table tests walk rows of input
// and expected value and print the input or a label on failure. The cgroup tests build a made-up
// tree in a temporary folder and pass its paths in, so its limits don't depend on the machine. The
// last test takes the real process's limits and so checks bounds, not exact sizes.
constexpr std::uint64_t KiB = 1024, MiB = KiB << 10, GiB = MiB << 10;

TEST(ParseBufferSize, ReadsSizesAsGnuSort) {
  const std::uint64_t physical = 8 * GiB;
  // An empty {} means the text is refused. K, M, G and T pass in either case, P and E in capitals
  // alone. The last three rows overflow 64 bits: 16E is 2^64, and so is 18014398509481984K, 2^54
  // times 2^10.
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
  // A share of unknown memory has no value, so the result is nullopt and not a size of 0.
  EXPECT_EQ(typogen::ParseBufferSize("10%", 0), std::nullopt) << "unknown memory";
}

TEST(ParseArguments, TakesTheLargestSizeGivenAndNoLessThanTheFloor) {
  // The largest size comes first in one row and last in another, so neither the first nor the last
  // option simply wins. The bare 3072 counts as KiB and makes 3 MiB.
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

// A made-up cgroup tree: cgroup v2's hierarchy under v2/, cgroup v1's memory controller under
// v1/, and the process's /proc/self/cgroup beside them.
class Cgroups : public TempDirTest {
 protected:
  // A cgroup at `path` below the hierarchy's root `root` ("v2" or "v1"), with `limit` in its
  // memory.max or memory.limit_in_bytes (none when empty).
  void Group(const std::string& root, const std::string& path, const std::string& limit) {
    // Root and path are joined as strings first: path starts with '/', and appending it to dir_
    // with the / operator would replace dir_ by an absolute path. Missing parents are created too.
    fs::create_directories(dir_ / (root + path));
    // Without a limit no file is written, which is a different case from a file that says "max".
    if (!limit.empty())
      File(root + path + (root == "v2" ? "/memory.max" : "/memory.limit_in_bytes"), limit);
  }
  // Rewrites the file "cgroup" at each call, so a test can try many contents on one tree.
  typogen::CgroupPlaces Places(const std::string& procSelfCgroup) {
    return {File("cgroup", procSelfCgroup).string(), (dir_ / "v2").string(),
            (dir_ / "v1").string()};
  }
  // The lowest limit found, in bytes; 0 stands for none.
  std::uint64_t Read(const std::string& procSelfCgroup) {
    return typogen::CgroupMemoryMax(Places(procSelfCgroup));
  }
};

TEST_F(Cgroups, TakeTheLowestLimitUpToTheRoot) {
  Group("v2", "", "");
  Group("v2", "/user.slice", "max\n");
  Group("v2", "/user.slice/app", "268435456\n");
  // The job's own "max" must not hide the 256 MiB of its parent.
  Group("v2", "/user.slice/app/job", "max\n");
  Group("v2", "/box", "1048576000\n");
  Group("v2", "/box/inner", "2097152000\n");
  EXPECT_EQ(Read("0::/user.slice/app/job\n"), 268435456u);
  EXPECT_EQ(Read("0::/user.slice\n"), 0u) << "no limit";
  EXPECT_EQ(Read("0::/box/inner\n"), 1048576000u) << "the parent's is lower";
  EXPECT_EQ(Read("12:pids:/x\n1:name=systemd:/x\n0::/user.slice/app\n"), 268435456u)
      << "cgroup v2's line among v1's";
  // The root folder exists but holds no memory.max.
  EXPECT_EQ(Read("0::/\n"), 0u);
  EXPECT_EQ(Read("0::/missing\n"), 0u);
  // Even the list of the process's cgroups is absent here, which also counts as no limit.
  EXPECT_EQ(typogen::CgroupMemoryMax(
                {(dir_ / "none").string(), (dir_ / "v2").string(), (dir_ / "v1").string()}),
            0u);
}

// cgroup v1, as on machines whose /proc/self/cgroup reads "4:memory:/path": the memory
// controller's memory.limit_in_bytes counts as v2's memory.max, also beside a v2 hierarchy.
TEST_F(Cgroups, ReadTheMemoryControllerOfCgroupV1) {
  const std::string none = "9223372036854771712\n";  // what v1 writes for no limit
  Group("v1", "", none);
  Group("v1", "/process_api", "314572800\n");
  Group("v1", "/process_api/job", none);
  Group("v1", "/free", none);
  Group("v2", "", "");
  Group("v2", "/low", "104857600\n");
  // The job has no limit of its own, so its parent's 300 MiB holds; the v2 root adds nothing.
  EXPECT_EQ(Read("4:memory:/process_api/job\n3:cpuset:/\n0::/\n"), 314572800u);
  EXPECT_EQ(Read("7:cpu,memory:/process_api/job\n"), 314572800u) << "controllers together";
  EXPECT_EQ(Read("4:memory:/process_api\n0::/low\n"), 104857600u) << "v2's is lower";
  // The number comes through as it was read; ProcessMemoryLimits is what turns it into 0.
  EXPECT_EQ(Read("4:memory:/free\n"), 9223372036854771712u);
  EXPECT_EQ(Read("4:memsw:/process_api\n"), 0u) << "not the memory controller";
  EXPECT_EQ(Read("4:memory:/process_api/gone\n"), 314572800u) << "a cgroup not mounted here";
}

// The cgroup's limit reaches the default sort size; v1's "no limit" is none.
TEST_F(Cgroups, BoundTheDefaultSortSize) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows has no cgroups";
#endif
  Group("v1", "", "9223372036854771712\n");
  Group("v1", "/job", "62914560\n");
  Group("v1", "/free", "");
  const MemoryLimits bounded = typogen::ProcessMemoryLimits(Places("4:memory:/job\n"));
  // With less memory than this, the cgroup's 60 MiB would not be the lower limit.
  ASSERT_GT(bounded.physical, 60 * MiB);
  EXPECT_EQ(bounded.cgroup, 60 * MiB);
  // A sixth of 60 MiB is 10 MiB. An address space limit on the test process may push it lower,
  // hence no exact size.
  EXPECT_LE(typogen::DefaultBufferSize(bounded), 10 * MiB);
  // /free has no file, so the number at the root is the one dropped.
  EXPECT_EQ(typogen::ProcessMemoryLimits(Places("4:memory:/free\n")).cgroup, 0u);
}

TEST(DefaultBufferSize, TakesTheLowestOfTheLimitsWithTheThreadsInside) {
  const struct {
    const char* what;
    // In order: memory, the cgroup's limit, the address space limit, the part of it in use, and a
    // thread's stack. 117 MiB less 37 MiB leaves 80 MiB, a fifth of which is 16 MiB. Where use
    // exceeds the limit, the difference must not wrap around.
    MemoryLimits limits;
    // Counts the first thread too. 16 threads bring 15 MiB of scratch, which lowers a sixth of the
    // memory by a third of that, 5 MiB. In the address space a second thread takes 9 MiB with its
    // stack: (64 - 9) / 4 MiB, where 64 is four fifths of 80.
    std::size_t threads;
    std::uint64_t size;
  } cases[] = {
      {"a sixth of the memory", {6 * GiB, 0, 0, 0}, 1, GiB},
      {"a sixth of the cgroup's memory", {6 * GiB, 600 * MiB, 0, 0}, 1, 100 * MiB},
      {"a cgroup above the memory", {6 * GiB, 60 * GiB, 0, 0}, 1, GiB},
      {"a fifth of the address space left", {6 * GiB, 0, 117 * MiB, 37 * MiB}, 1, 16 * MiB},
      {"the address space and the cgroup", {6 * GiB, 60 * MiB, 500 * MiB, 100 * MiB}, 1, 10 * MiB},
      {"no room at all", {6 * GiB, 0, 30 * MiB, 37 * MiB}, 1, typogen::kMinBufferSize},
      {"tiny memory", {3 * MiB, 0, 0, 0}, 1, typogen::kMinBufferSize},
      {"nothing known", {0, 0, 0, 0}, 1, std::numeric_limits<std::size_t>::max() / 2},
      {"only the address space", {0, 0, 117 * MiB, 37 * MiB}, 1, 16 * MiB},
      // Each thread besides the first takes 1 MiB of scratch, and its stack of the address space.
      {"threads in the memory", {6 * GiB, 0, 0, 0}, 16, GiB - 5 * MiB},
      {"threads in the cgroup", {6 * GiB, 60 * MiB, 0, 0}, 16, 5 * MiB},
      {"a thread in the address space",
       {6 * GiB, 0, 117 * MiB, 37 * MiB, 8 * MiB},
       2,
       55 * MiB / 4},
      {"threads that take the room",
       {6 * GiB, 0, 50 * MiB, 37 * MiB, 8 * MiB},
       2,
       typogen::kMinBufferSize},
  };
  for (const auto& c : cases)
    EXPECT_EQ(typogen::DefaultBufferSize(c.limits, c.threads), c.size) << c.what;
}

TEST(SortThreads, AreAsManyAsAQuarterOfTheAddressSpaceLeftHolds) {
  const struct {
    const char* what;
    MemoryLimits limits;
    // Cores cap the threads, and the result is at least 1. With 1 GiB left, the quarter is 256
    // MiB: stacks of 32 MiB plus 1 MiB of scratch fit seven times, which makes 8 threads with the
    // first.
    std::size_t cores, threads;
  } cases[] = {
      {"no address space limit", {6 * GiB, 60 * MiB, 0, 0, 8 * MiB}, 16, 16},
      {"one core", {6 * GiB, 0, 117 * MiB, 37 * MiB, 8 * MiB}, 1, 1},
      {"no cores known", {6 * GiB, 0, 0, 0, 8 * MiB}, 0, 1},
      {"80 MiB left: two more stacks", {6 * GiB, 0, 117 * MiB, 37 * MiB, 8 * MiB}, 16, 3},
      {"80 MiB left, two cores", {6 * GiB, 0, 117 * MiB, 37 * MiB, 8 * MiB}, 2, 2},
      {"30 MiB left: no more", {6 * GiB, 0, 67 * MiB, 37 * MiB, 8 * MiB}, 16, 1},
      {"nothing left", {6 * GiB, 0, 30 * MiB, 37 * MiB, 8 * MiB}, 16, 1},
      {"1 GiB left", {6 * GiB, 0, GiB + 37 * MiB, 37 * MiB, 8 * MiB}, 16, 16},
      {"32 MiB stacks", {6 * GiB, 0, GiB + 37 * MiB, 37 * MiB, 32 * MiB}, 16, 8},
  };
  for (const auto& c : cases)
    EXPECT_EQ(typogen::SortThreads(c.limits, c.cores), c.threads) << c.what;
}

TEST(DefaultBufferSize, ThisProcessHasOne) {
  const MemoryLimits limits = typogen::ProcessMemoryLimits();
  EXPECT_GT(limits.physical, 0u);
  const std::size_t size = typogen::DefaultBufferSize(limits);
  EXPECT_GE(size, typogen::kMinBufferSize);
  // The floor is added for a machine so small that a sixth of its memory lies below it.
  EXPECT_LE(size, limits.physical / 6 + typogen::kMinBufferSize);
}

}  // namespace
