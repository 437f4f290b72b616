// typogen under hostile input: a line whose output runs to hundreds of megabytes, NUL bytes,
// CR-only line ends, a 10 MB single line. Most of it goes through the real program.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "../file_size_limit.h"
#include "cli/typogen_main.h"
#include "temp_dir.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// The real program with its standard input from a file and its standard output into a pipe.
class Typogen {
 public:
  Typogen(const std::vector<std::string>& args, const fs::path& input, const fs::path& errors) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    std::vector<char*> argv = {const_cast<char*>(TYPOGEN_BINARY)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const int rc = posix_spawn(&pid_, TYPOGEN_BINARY, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
      close(fds[0]);
      throw std::runtime_error("cannot start typogen");
    }
    out_ = fds[0];
  }
  ~Typogen() {
    StopReading();
    if (pid_ > 0) Wait();
  }

  // Up to `n` more bytes of the output; fewer only at its end.
  std::string Read(std::size_t n) {
    std::string s(n, '\0');
    std::size_t got = 0;
    while (got < n) {
      const ssize_t r = read(out_, s.data() + got, n - got);
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) break;
      got += static_cast<std::size_t>(r);
    }
    s.resize(got);
    return s;
  }

  pid_t pid() const { return pid_; }

  // The reader goes away: the program finds a broken pipe at its next write.
  void StopReading() {
    if (out_ >= 0) close(out_);
    out_ = -1;
  }

  // The program's own peak resident memory so far, in kB; 0 once it has ended. Its rusage
  // would not do: at exec, Linux carries the peak of the memory the program replaces into the
  // program's, and posix_spawn replaces this process's memory, shared until then.
  long PeakKb() const {
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    for (std::string line; std::getline(status, line);)
      if (line.starts_with("VmHWM:")) return std::stol(line.substr(6));
    return 0;
  }

  // The wait status.
  int Wait() {
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    return status;
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
};

class TypogenFaults : public TempDirTest {
 protected:
  std::string Errors() const {
    std::ifstream f(dir_ / "err", std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
  }
  fs::path ErrPath() const { return dir_ / "err"; }
};

std::string Repeat(const std::string& s, std::size_t times) {
  std::string out;
  out.reserve(s.size() * times);
  for (std::size_t i = 0; i < times; ++i) out += s;
  return out;
}

bool EndedByBrokenPipe(int status) {
  return (WIFSIGNALED(status) && WTERMSIG(status) == SIGPIPE) ||
         (WIFEXITED(status) && WEXITSTATUS(status) == typogen::kExitBrokenPipe);
}

// 20,000 characters give 20,000 variants of about 25 kB each: half a gigabyte, which the
// window refuses to hold. typogen passes it on block by block instead of keeping it.
TEST_F(TypogenFaults, TwentyThousandCharacterLineStreamsInLittleMemory) {
  const std::string line = Repeat("kitapçı ", 2500);  // 20,000 characters, 25,000 bytes
  const std::uint64_t n = 20'000, b = line.size();
  Typogen typogen({"missing"}, File("in", line + "\n"), ErrPath());
  std::uint64_t bytes = 0, lines = 0;
  long peakKb = 0;
  for (std::string chunk; !(chunk = typogen.Read(1 << 20)).empty();) {
    bytes += chunk.size();
    lines += static_cast<std::uint64_t>(std::count(chunk.begin(), chunk.end(), '\n'));
    // The program cannot end before its output is read: this is its peak so far.
    peakKb = std::max(peakKb, typogen.PeakKb());
  }
  const int status = typogen.Wait();
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << " " << Errors();
  EXPECT_EQ(lines, n);
  EXPECT_EQ(bytes, n * b - b + n);  // each character left out once, plus a line break
  // Peak memory stays small against the output's 500 MB.
  EXPECT_GT(peakKb, 0) << "no peak read";
  EXPECT_LT(peakKb, 64 * 1024) << "peak resident memory " << peakKb << " kB";
}

// A reader that wants only the start of the output of a 10 MB line gets it at once, and the
// program stops when the reader goes.
TEST_F(TypogenFaults, TenMegabyteLineIsTakenWhole) {
  const std::string unit = "çiş\U0001F600ab";  // 6 characters, 11 bytes
  const std::string line = Repeat(unit, 10'000'000 / unit.size());
  Typogen typogen({"swapped"}, File("in", line + "\n"), ErrPath());
  const std::string first = typogen.Read(line.size() + 1);
  const std::string second = typogen.Read(line.size() + 1);
  typogen.StopReading();
  const int status = typogen.Wait();
  // First the first two characters exchanged, then the second and third.
  EXPECT_TRUE(first == "iç" + line.substr(3) + "\n") << first.substr(0, 16);
  EXPECT_TRUE(second == "ç" + std::string("şi") + line.substr(5) + "\n") << second.substr(0, 16);
  EXPECT_TRUE(EndedByBrokenPipe(status)) << status;
  EXPECT_EQ(Errors(), "");
}

// NUL is a character like any other, in every verb and through the program's own input and
// output.
struct NulCase {
  std::vector<std::string> args;
  std::string input, output;
};

TEST_F(TypogenFaults, NulBytesAreCharacters) {
  using namespace std::string_literals;
  const NulCase cases[] = {
      {{"missing"}, "a\0b\n\0\n"s, "\0b\nab\na\0\n\n"s},
      {{"swapped"}, "a\0b\n"s, "\0ab\nab\0\n"s},
      {{"doubled"}, "\0\n"s, "\0\0\n"s},
      {{"wrong-key"}, "q\0\n"s, "w\0\n2\0\n1\0\n"s},
      {{"extra-key"}, "\0\"\n"s, "\0\"1\n\0001\"\n"s},
      // Lines that differ by a NUL are different lines; case is still ignored around it.
      {{"dedupe"}, "ab\na\0b\nA\0B\n\0\n"s, "\0\na\0b\nab\n"s},
      {{"missing", "-u"}, "a\0A\n"s, "\0A\na\0\naA\n"s},
      {{"doubled", "-u"}, "\0a\n\0A\n"s, "\0\0a\n\0aa\n"s},
  };
  for (const NulCase& c : cases) {
    Typogen typogen(c.args, File("in", c.input), ErrPath());
    const std::string out = typogen.Read(1 << 16);
    const int status = typogen.Wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.args[0] << " " << Errors();
    EXPECT_EQ(out, c.output) << c.args[0];
  }
  // Invalid UTF-8 after a NUL is still found, on its own line.
  Typogen typogen({"combo"}, File("in", "a\0\n\0\xC3"s), ErrPath());
  EXPECT_EQ(typogen.Read(1 << 16), "");
  const int status = typogen.Wait();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == typogen::kExitDataErr) << status;
  EXPECT_EQ(Errors(),
            "typogen: <stdin>:2: invalid UTF-8; if the file is in another encoding, give it with "
            "--input-encoding=NAME\n");
}

// The same words with LF, CRLF or CR alone give the same output, also where a line break falls
// on the boundary between two reads of the program's input (64 KiB).
TEST_F(TypogenFaults, CrOnlyLineEndsReadLikeLf) {
  const std::string words[] = {"kitap", "Çiş", "ılık", "ILIK", "book", "a😀b", "", "Ağaç"};
  std::vector<std::string> lines;
  std::size_t size = 0;
  for (std::size_t i = 0; size < 100'000; ++i) {
    // Line lengths chosen so that, with CRLF, a CR ends one read and its LF starts the next.
    if (size < 65'536 && size + 48 > 65'536) {
      lines.push_back(std::string(65'535 - size, 'x'));
      size = 65'535 + 2;
      continue;
    }
    lines.push_back(words[i % std::size(words)]);
    size += lines.back().size() + 2;
  }
  const auto joined = [&](const std::string& brk) {
    std::string s;
    for (const std::string& l : lines) s += l + brk;
    return s;
  };
  ASSERT_EQ(joined("\r\n").substr(65'535, 2), "\r\n");
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"combo"}, {"dedupe"}, {"doubled", "-u"}}) {
    std::string outputs[3];
    const std::string breaks[] = {"\n", "\r\n", "\r"};
    for (int k = 0; k < 3; ++k) {
      Typogen typogen(args, File("in", joined(breaks[k])), ErrPath());
      for (std::string chunk; !(chunk = typogen.Read(1 << 20)).empty();) outputs[k] += chunk;
      const int status = typogen.Wait();
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << args[0] << " " << Errors();
    }
    EXPECT_FALSE(outputs[0].empty());
    EXPECT_TRUE(outputs[1] == outputs[0]) << args[0] << ": CRLF differs from LF";
    EXPECT_TRUE(outputs[2] == outputs[0]) << args[0] << ": CR differs from LF";
  }
}

// Lines enough for many runs in a 64 KiB buffer.
std::string ManyLines() {
  std::string text;
  for (int i = 0; i < 200'000; ++i) text += "satır " + std::to_string(i * 7919 % 100'003) + "\n";
  return text;
}

// Whether process `pid` has a file open in `folder`.
bool HasFileIn(pid_t pid, const fs::path& folder) {
  std::error_code ec;
  for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
    const std::string target = fs::read_symlink(fd.path(), ec).string();
    if (target.starts_with(folder.string() + "/")) return true;
  }
  return false;
}

// Stopped by a signal while its sorted runs are open, the program leaves nothing in the
// temporary folder; nor when its reader goes away in the middle of the output.
TEST_F(TypogenFaults, SignalsLeaveNoTemporaryFiles) {
  const fs::path tmp = dir_ / "tmp";
  fs::create_directory(tmp);
  const fs::path input = File("in", ManyLines());
  for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
    Typogen typogen({"dedupe", "-S", "64K", "-T", tmp.string()}, input, ErrPath());
    if (sig == SIGPIPE) {
      EXPECT_EQ(typogen.Read(1).size(), 1u);
      typogen.StopReading();
      EXPECT_TRUE(EndedByBrokenPipe(typogen.Wait()));
    } else {
      bool seen = false;
      for (int i = 0; i < 2000 && !(seen = HasFileIn(typogen.pid(), tmp)); ++i) usleep(1000);
      EXPECT_TRUE(seen) << "no run file was open";
      kill(typogen.pid(), sig);
      const int status = typogen.Wait();
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
    }
    EXPECT_TRUE(fs::is_empty(tmp)) << strsignal(sig);
  }
}

// A temporary folder that fills up (here: a file size limit): exit 74 naming the folder,
// nothing on standard output, nothing left behind.
TEST_F(TypogenFaults, AFullTemporaryFolderExits74) {
  const fs::path tmp = dir_ / "tmp";
  fs::create_directory(tmp);
  const fs::path input = File("in", ManyLines());
  std::optional<Typogen> started;
  {
    const FileSizeLimit limit(256 * 1024);  // the child keeps it
    started.emplace(std::vector<std::string>{"dedupe", "-S", "64K", "-T", tmp.string()}, input,
                    ErrPath());
  }
  Typogen& typogen = *started;
  EXPECT_EQ(typogen.Read(1), "");
  const int status = typogen.Wait();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), typogen::kExitIoErr);
  EXPECT_EQ(Errors(),
            "typogen: cannot use the temporary folder '" + tmp.string() + "': File too large\n");
  EXPECT_TRUE(fs::is_empty(tmp));
}

}  // namespace
