// Duplicate removal through sorted runs in temporary files gives what the in-memory sort gives.
#include "typo/external_dedupe.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <filesystem>
#include <random>

#include "typo/dedupe.h"

namespace typo {
namespace {

namespace fs = std::filesystem;

class ExternalDedupeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "external_dedupe_XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The result through ExternalDedupe, the text handed over `chunk` bytes at a time.
  std::string External(std::string_view text, std::size_t budget, std::size_t chunk = 1 << 20,
                       std::size_t* runs = nullptr) {
    ExternalDedupe dedupe(collator_, budget, dir_.string());
    for (std::size_t i = 0; i < text.size(); i += chunk) dedupe.Add(text.substr(i, chunk));
    StringSink sink;
    VariantWriter out(sink, 64);
    dedupe.Finish(out);
    if (runs) *runs = dedupe.RunsWritten();
    return sink.text;
  }

  static std::size_t OpenFiles() {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
  }

  const LineCollator collator_{"tr_TR"};
  fs::path dir_;
};

std::string Repeat(std::string_view line, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) (s += line) += '\n';
  return s;
}

std::string RandomText(std::size_t n, unsigned seed) {
  static const char* const kPieces[] = {"a", "b", "ç", "ı", "i", "I", "İ", "k", "ş",
                                        "Ç", "Ş", "e", " ", "-", "é", "E", "ğ", ""};
  std::mt19937 rng(seed);
  std::string text;
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t k = rng() % 5; k > 0; --k) text += kPieces[rng() % std::size(kPieces)];
    text += '\n';
  }
  return text;
}

TEST_F(ExternalDedupeTest, GivesTheInMemoryResult) {
  const std::string filler = Repeat("dolgu satırı", 1) + Repeat("başka bir satır", 1);
  const struct {
    const char* what;
    std::string text;
    std::size_t budget;
    bool spills;
  } cases[] = {
      {"empty", "", 100, false},
      {"fits the buffer: no file", RandomText(300, 1), 1 << 20, false},
      {"tiny buffer: many runs, merged in levels", RandomText(3'000, 2), 200, true},
      {"many lines, many runs", RandomText(60'000, 6), 100'000, true},
      {"equal keys spread over runs",
       "Kitap\n" + filler + "kitap\n" + filler + "KİTAP\n" + filler + "kitap\n" + filler, 60, true},
      // The first of the group sorts after its later duplicates byte-wise, and a run holds only
      // duplicates of earlier lines.
      {"survivor in an earlier run than its duplicates",
       "ılık\nzil\n" + Repeat("ILIK", 5) + Repeat("Zil", 5) + "çay\n", 40, true},
      {"a group first seen in the last run", filler + filler + filler + "İnce\nince\nINCE\n", 40,
       true},
      {"empty lines in every run", Repeat("", 3) + "b\n\n" + "a\n\n\n" + "B\n" + Repeat("", 4), 30,
       true},
      {"one line longer than the buffer", "kısa\n" + std::string(500, 'x') + "\nkısa\nX\n", 100,
       true},
      {"last line without a line break", "b\na\nB\nb", 30, true},
      {"accents count, case does not", Repeat("e", 3) + "é\nE\nÉ\n" + Repeat("é", 3), 30, true},
  };
  for (const auto& c : cases) {
    const std::string expected = RemoveDuplicatesText(c.text, collator_);
    for (const std::size_t chunk : {std::size_t{1} << 20, std::size_t{7}}) {
      std::size_t runs = 0;
      EXPECT_EQ(External(c.text, c.budget, chunk, &runs), expected)
          << c.what << ", chunk " << chunk;
      EXPECT_EQ(runs > 0, c.spills) << c.what << ": " << runs << " runs";
    }
  }
}

TEST_F(ExternalDedupeTest, AFullFolderFailsAndLeavesNothing) {
  // Files may grow to 4 KiB: the first runs fit, a later one or a merge does not.
  const std::size_t filesBefore = OpenFiles();
  struct sigaction ignore {
  }, old{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &old);
  rlimit limit{}, saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  limit = saved;
  limit.rlim_cur = 4096;
  setrlimit(RLIMIT_FSIZE, &limit);
  try {
    External(RandomText(5'000, 3), 2'000);
    ADD_FAILURE() << "no error";
  } catch (const TempFolderError& e) {
    EXPECT_EQ(e.folder, dir_.string());
    EXPECT_NE(std::string(e.what()).find(dir_.string()), std::string::npos) << e.what();
  }
  setrlimit(RLIMIT_FSIZE, &saved);
  sigaction(SIGXFSZ, &old, nullptr);
  EXPECT_TRUE(fs::is_empty(dir_));
  EXPECT_EQ(OpenFiles(), filesBefore);
}

TEST_F(ExternalDedupeTest, AMissingFolderFailsAtTheFirstRun) {
  ExternalDedupe dedupe(collator_, 50, (dir_ / "missing").string());
  dedupe.Add("b\na\n");  // fits
  EXPECT_THROW(dedupe.Add(RandomText(100, 4)), TempFolderError);
}

TEST_F(ExternalDedupeTest, LeavesNoFileBehindWhileItRuns) {
  // Runs have no name: the folder looks empty even while they are open.
  ExternalDedupe dedupe(collator_, 100, dir_.string());
  dedupe.Add(RandomText(1'000, 5));
  EXPECT_GT(dedupe.RunsWritten(), 0u);
  EXPECT_TRUE(fs::is_empty(dir_));
}

}  // namespace
}  // namespace typo
