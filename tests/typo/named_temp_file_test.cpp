// Temporary files where the file system has no unnamed ones: each gets a name and loses it at
// once. This program refuses O_TMPFILE to itself before its tests run, so every file here takes
// that way; what it checks is what the process holds open, not only what the folder shows.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "../cli/temp_dir.h"
#include "../file_size_limit.h"
#include "../no_tmpfile.h"
#include "typo/dedupe.h"
#include "typo/external_dedupe.h"
#include "typo/temp_file.h"

namespace typo {
namespace {

namespace fs = std::filesystem;

// What this process's open files in `folder` link to ("/dir/typogen-Ab12Cd (deleted)").
std::vector<std::string> OpenFilesIn(const fs::path& folder) {
  std::vector<std::string> links;
  for (const auto& fd : fs::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    const std::string target = fs::read_symlink(fd.path(), ec).string();
    if (target.starts_with(folder.string() + "/")) links.push_back(target);
  }
  return links;
}

// Every file is open under a name it no longer has: none can be left behind.
void ExpectAllUnlinked(const fs::path& folder, std::size_t atLeast) {
  const std::vector<std::string> links = OpenFilesIn(folder);
  EXPECT_GE(links.size(), atLeast);
  for (const std::string& link : links) {
    EXPECT_TRUE(link.starts_with((folder / "typogen-").string())) << link;
    EXPECT_TRUE(link.ends_with(" (deleted)")) << link;
  }
  EXPECT_TRUE(fs::is_empty(folder));
}

class NamedTempFile : public TempDirTest {};

TEST_F(NamedTempFile, UnnamedFilesAreRefusedHere) {
  errno = 0;
  EXPECT_EQ(::open(dir_.c_str(), O_TMPFILE | O_RDWR, 0600), -1);
  EXPECT_EQ(errno, EOPNOTSUPP);
}

TEST_F(NamedTempFile, LosesItsNameAtOnce) {
  {
    TempFile file(dir_.string());
    ExpectAllUnlinked(dir_, 1);
    file.Write("kitap\n", 1);
    char buf[16];
    EXPECT_EQ(file.Read(buf, sizeof buf), 6u);
    EXPECT_EQ(std::string(buf, 6), "kitap\n");
  }
  EXPECT_EQ(OpenFilesIn(dir_), std::vector<std::string>{});
}

std::string ManyLines(int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += "satır " + std::to_string(i * 7919 % 10'007) + "\n";
  return text;
}

TEST_F(NamedTempFile, SortedRunsAreClosedAtTheEnd) {
  const LineCollator collator("tr_TR");
  {
    ExternalDedupe dedupe(collator, 4'000, dir_.string());
    dedupe.Add(ManyLines(5'000));
    ASSERT_GT(dedupe.RunsWritten(), 1u);
    ExpectAllUnlinked(dir_, 1);
    StringSink sink;
    VariantWriter out(sink);
    dedupe.Finish(out);
    EXPECT_EQ(sink.text, RemoveDuplicatesText(ManyLines(5'000), collator));
  }
  EXPECT_EQ(OpenFilesIn(dir_), std::vector<std::string>{});
  EXPECT_TRUE(fs::is_empty(dir_));
}

TEST_F(NamedTempFile, AFullFolderLeavesNothingOpen) {
  const LineCollator collator("tr_TR");
  try {
    const FileSizeLimit limit(4096);
    ExternalDedupe dedupe(collator, 2'000, dir_.string());
    dedupe.Add(ManyLines(5'000));
    StringSink sink;
    VariantWriter out(sink);
    dedupe.Finish(out);
    ADD_FAILURE() << "no error";
  } catch (const TempFolderError& e) {
    EXPECT_EQ(e.error, EFBIG);
  }
  EXPECT_EQ(OpenFilesIn(dir_), std::vector<std::string>{});
  EXPECT_TRUE(fs::is_empty(dir_));
}

}  // namespace
}  // namespace typo

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  RefuseUnnamedFiles();
  return RUN_ALL_TESTS();
}
