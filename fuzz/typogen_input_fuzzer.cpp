// typogen's input decoding on any bytes, from standard input or files, in every output format
// and sort size: it never crashes; invalid UTF-8 is always reported (exit 65, the input's name
// and line, nothing on standard output); valid input is read whole, each character once,
// whatever its line breaks and byte order mark. The sort sizes go below the command line's
// floor, so that small inputs spill to temporary files and reach the merge.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/typogen_main.h"
#include "fuzz_utf8.h"
#include "typo/external_merge.h"
#include "typo/line_breaks.h"

namespace {

// Inputs by name ("-" is standard input), from memory.
class MemoryInput : public typogen::InputSource {
 public:
  std::map<std::string, std::string> files;
  bool ReadBlocks(const std::string& name, const typogen::BlockFn& block, std::uint64_t& sizeHint,
                  std::string& error) override {
    const auto it = files.find(name);
    if (it == files.end()) {
      error = "No such file or directory";
      return false;
    }
    sizeHint = it->second.size();
    block(it->second);
    return true;
  }
};

// Checks each block as it comes: whole lines of well-formed UTF-8.
class CheckingSink : public typo::BlockSink {
 public:
  explicit CheckingSink(bool keep) : keep_(keep) {}
  void Write(std::string_view block, std::uint64_t count) override {
    FUZZ_CHECK(!block.empty() && block.back() == '\n');
    FUZZ_CHECK(static_cast<std::uint64_t>(std::count(block.begin(), block.end(), '\n')) == count);
    FUZZ_CHECK(fuzz::IsValid(block));
    lines += count;
    bytes += block.size();
    if (keep_) text.append(block);
  }
  std::uint64_t lines = 0, bytes = 0;
  std::string text;

 private:
  bool keep_;
};

// The lines of one input: LF, CRLF and a lone CR each end a line; a last line needs no break.
std::vector<std::string> LinesOf(std::string_view s) {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\n' && s[i] != '\r') {
      line += s[i];
      continue;
    }
    if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
    lines.push_back(line);
    line.clear();
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

constexpr const char* kVerbs[] = {"missing",   "swapped", "wrong-key", "doubled",
                                  "extra-key", "combo",   "dedupe",    "all"};
constexpr const char* kFormats[] = {"lines", "csv", "jsonl", "synonyms"};
// Sort sizes in bytes: a run for each line, a run for a few, and in memory.
constexpr std::size_t kSortSizes[] = {1, 256, 4096, std::size_t{64} << 20};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::string verb = kVerbs[data[0] % std::size(kVerbs)];
  const bool generator = verb != "dedupe";
  // Generator output grows fast with the input; keep each run short.
  std::string body(reinterpret_cast<const char*>(data + 2), size - 2);
  const bool unique = generator && (data[0] & 0x08) && body.size() <= 256;
  if (verb != "missing" && verb != "dedupe" && body.size() > 512) body.resize(512);
  if (verb == "all" && body.size() > 64) body.resize(64);  // twenty kinds, some of them squared
  const std::size_t split = body.size() * data[1] / 256;

  // Where the bytes come from: standard input, one file, two files, or standard input and a file.
  MemoryInput in;
  std::vector<std::string> args = {verb};
  if (unique) args.push_back("-u");
  const std::string format = generator ? kFormats[data[0] >> 6] : "lines";
  if (format != "lines") args.insert(args.end(), {"-f", format});
  const bool sorted = unique || !generator;
  if (sorted) args.insert(args.end(), {"-T", std::filesystem::temp_directory_path().string()});
  std::vector<std::pair<std::string, std::string>> inputs;  // shown name, content
  switch ((data[0] >> 4) & 3) {
    case 0:
      inputs = {{"<stdin>", body}};
      in.files["-"] = body;
      break;
    case 1:
      inputs = {{"a", body}};
      in.files["a"] = body;
      args.push_back("a");
      break;
    case 2:
      inputs = {{"a", body.substr(0, split)}, {"b", body.substr(split)}};
      in.files["a"] = inputs[0].second;
      in.files["b"] = inputs[1].second;
      args.insert(args.end(), {"a", "b"});
      break;
    default:
      inputs = {{"<stdin>", body.substr(0, split)}, {"a", body.substr(split)}};
      in.files["-"] = inputs[0].second;
      in.files["a"] = inputs[1].second;
      args.insert(args.end(), {"-", "a"});
      break;
  }

  typogen::Options options = typogen::ParseArguments(args);
  const std::size_t sortSize = kSortSizes[data[1] & 3];
  if (sorted) options.bufferSize = sortSize;
  CheckingSink out(verb == "dedupe");
  std::string err;
  const std::size_t runsBefore = typo::ExternalMerge::SortedRunsInProcess();
  const int rc = typogen::TypogenMain(options, in, out, err);

  // An input that starts with UTF-16's byte order mark (and not UTF-32's) is read as UTF-16,
  // which this model does not follow: it is read, or refused, and nothing else.
  for (const auto& [name, content] : inputs) {
    const std::string_view view = content;
    if ((view.starts_with("\xFE\xFF") || view.starts_with("\xFF\xFE")) &&
        !view.starts_with(std::string_view("\xFF\xFE\0\0", 4))) {
      FUZZ_CHECK(rc == typogen::kExitOk || rc == typogen::kExitDataErr);
      return 0;
    }
    if (fuzz::FirstInvalid(view.starts_with("\xEF\xBB\xBF") ? view.substr(3) : view) !=
        std::string_view::npos)
      break;  // an earlier input's bad byte is what gets reported
  }

  // The first ill-formed byte of the first input that has one is reported, with its line.
  std::uint64_t characters = 0;
  std::set<std::string> lines;
  for (const auto& [name, content] : inputs) {
    std::string_view view = content;
    if (view.starts_with("\xEF\xBB\xBF")) view.remove_prefix(3);
    if (const std::size_t bad = fuzz::FirstInvalid(view); bad != std::string_view::npos) {
      const std::size_t line = LinesOf(std::string(view.substr(0, bad)) + "x").size();
      FUZZ_CHECK(rc == typogen::kExitDataErr);
      FUZZ_CHECK(err == "typogen: " + name + ":" + std::to_string(line) +
                            ": invalid UTF-8; if the file is in another encoding, give it with "
                            "--input-encoding=NAME\n");
      FUZZ_CHECK(out.bytes == 0);
      return 0;
    }
    for (const std::string& l : LinesOf(view)) {
      characters += fuzz::Decode(l).size();
      lines.insert(l);
    }
  }
  FUZZ_CHECK(rc == typogen::kExitOk);
  // The one warning a good input may get: capitals meet the builtin keyboard.
  const bool keyboard =
      verb == "wrong-key" || verb == "extra-key" || verb == "combo" || verb == "all";
  FUZZ_CHECK(err.empty() ||
             (keyboard && err == "typogen: the builtin keyboard has no capitals, so wrong-key and "
                                 "extra-key leave capital letters as they are; '-k tr' gives "
                                 "them typos\n"));
  // A sort of a byte spills every line after the first: two lines out mean runs in files.
  const std::uint64_t sortedLines = out.lines - (format == "csv" && out.lines > 0 ? 1 : 0);
  if (sorted && sortSize == 1 && sortedLines >= 2)
    FUZZ_CHECK(typo::ExternalMerge::SortedRunsInProcess() >= runsBefore + 2);
  // Each character is left out once, or doubled once: one variant each.
  if (!unique && format == "lines" && (verb == "missing" || verb == "doubled"))
    FUZZ_CHECK(out.lines == characters);
  // Duplicate removal only drops and reorders the lines read.
  if (verb == "dedupe") {
    FUZZ_CHECK(out.lines <= lines.size());
    typo::ForEachLine(out.text,
                      [&](std::string_view l) { FUZZ_CHECK(lines.count(std::string(l))); });
  }
  return 0;
}
