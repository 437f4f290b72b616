#include "cli/arguments.h"

#include <getopt.h>

#include <algorithm>
#include <charconv>
#include <iterator>
#include <string_view>
#include <utility>

#include "cli/encoding_names.h"
#include "cli/kinds.h"
#include "cli/likely_meant.h"
#include "cli/messages.h"
#include "cli/sort_memory.h"
#include "typo/big_buffer.h"

namespace typogen {
namespace {

// The dictionary of --drop-words when it names none.
constexpr std::string_view kDefaultDictionary = "tr_TR";

// Long options get values of their own, apart from every short option's character: getopt then
// tells by optopt alone whether a short or a long option was at fault.
enum LongOption : int {
  kOptRemoveDuplicates = 256,
  kOptHelp,
  kOptVersion,
  kOptFormat,
  kOptBufferSize,
  kOptTemporaryDirectory,
  kOptDropWords,
  kOptKeyboard,
  kOptListKeyboards,
  kOptAscii,
  kOptInputEncoding,
  kOptLettersOnly,
  kOptOutput,
  kOptTop,
  kOptMinScore,
  kOptOrder,
};

// ":" first: a missing argument comes back as ':' rather than '?'.
constexpr char kShortOptions[] = ":uhf:S:T:k:o:";

const option kLongOptions[] = {
    {"remove-duplicates", no_argument, nullptr, kOptRemoveDuplicates},
    {"help", no_argument, nullptr, kOptHelp},
    {"version", no_argument, nullptr, kOptVersion},
    {"format", required_argument, nullptr, kOptFormat},
    {"buffer-size", required_argument, nullptr, kOptBufferSize},
    {"temporary-directory", required_argument, nullptr, kOptTemporaryDirectory},
    {"drop-words", optional_argument, nullptr, kOptDropWords},
    {"keyboard", required_argument, nullptr, kOptKeyboard},
    {"list-keyboards", no_argument, nullptr, kOptListKeyboards},
    {"ascii", required_argument, nullptr, kOptAscii},
    {"input-encoding", required_argument, nullptr, kOptInputEncoding},
    {"letters-only", no_argument, nullptr, kOptLettersOnly},
    {"output", required_argument, nullptr, kOptOutput},
    {"top", required_argument, nullptr, kOptTop},
    {"min-score", required_argument, nullptr, kOptMinScore},
    {"order", required_argument, nullptr, kOptOrder},
    {nullptr, 0, nullptr, 0},
};

std::string LongName(int value) {
  for (const option* o = kLongOptions; o->name != nullptr; ++o)
    if (o->val == value) return std::string("--") + o->name;
  return "--?";
}

// getopt has stopped at a bad option: say which, as GNU tools do.
[[noreturn]] void BadOption(int result, char** argv) {
  const int opt = optopt;
  if (result == ':') {
    if (opt >= kOptRemoveDuplicates)
      throw UsageError(Format(_("option '%s' requires an argument"), LongName(opt).c_str()));
    throw UsageError(Format(_("option requires an argument -- '%c'"), opt));
  }
  if (opt == 0) {  // a long option that does not exist, or a prefix of more than one
    std::string_view arg = argv[optind - 1];
    arg = arg.substr(0, arg.find('='));
    throw UsageError(Format(_("unrecognized option '%s'"), std::string(arg).c_str()));
  }
  if (opt >= kOptRemoveDuplicates)
    throw UsageError(Format(_("option '%s' doesn't allow an argument"), LongName(opt).c_str()));
  throw UsageError(Format(_("invalid option -- '%c'"), opt));
}

// --top's N: digits only, 1 or more.
std::optional<std::size_t> ParseTop(std::string_view text) {
  std::size_t n = 0;
  const char* end = text.data() + text.size();
  const auto [p, ec] = std::from_chars(text.data(), end, n);
  if (text.empty() || text[0] == '+' || ec != std::errc() || p != end || n == 0) return {};
  return n;
}

// --min-score's P: a decimal from 0 to 1, written with a point (0.1, .25, 1); no exponent, no
// sign.
std::optional<double> ParseMinScore(std::string_view text) {
  if (text.empty() || text.find_first_not_of("0123456789.") != std::string_view::npos) return {};
  double p = 0;
  const char* end = text.data() + text.size();
  const auto [q, ec] = std::from_chars(text.data(), end, p, std::chars_format::fixed);
  if (ec != std::errc() || q != end || !(p >= 0 && p <= 1)) return {};
  return p;
}

// "dedupe", "all", or kinds joined by commas, each at most once: a kind, a two-step kind, or
// combo, ascii+combo or dotless+combo standing for their five.
void ParseKindList(std::string_view list, Options& options) {
  if (list == "dedupe") {
    options.action = Options::Action::Dedupe;
    return;
  }
  if (list == "all") {
    options.kinds.assign(AllKinds().begin(), AllKinds().end());
    return;
  }
  for (std::size_t start = 0;;) {
    const std::size_t comma = list.find(',', start);
    const std::string_view name = list.substr(start, comma - start);
    if (name.empty()) throw UsageError(Format(_("empty kind in '%s'"), std::string(list).c_str()));
    if (name == "all" || name == "dedupe")
      throw UsageError(
          Format(_("'%s' cannot be combined with other kinds"), std::string(name).c_str()));
    const std::vector<typo::KindStep> kinds = KindsNamed(name);
    if (kinds.empty()) {
      // Two names the user knows, joined as no two-step kind is: say which there are, as the
      // error model scores only those.
      const std::size_t plus = name.find('+');
      const auto known = [](std::string_view part) {
        return !KindsNamed(part).empty() || part == "all";
      };
      if (plus != std::string_view::npos && known(name.substr(0, plus)) &&
          known(name.substr(plus + 1)))
        throw UsageError(Format(_("'%s' is not a two-step kind; they are ascii+KIND and "
                                  "dotless+KIND for a KIND of combo (missing, swapped, wrong-key, "
                                  "doubled, extra-key) or combo itself, dotless+ascii and "
                                  "dotless+ascii-part"),
                                std::string(name).c_str()));
      throw UsageError(UnknownKindMessage(name, list));
    }
    for (const typo::KindStep kind : kinds) {
      if (std::find(options.kinds.begin(), options.kinds.end(), kind) != options.kinds.end())
        throw UsageError(Format(_("kind '%s' given twice"), std::string(KindName(kind)).c_str()));
      options.kinds.push_back(kind);
    }
    if (comma == std::string_view::npos) return;
    start = comma + 1;
  }
}

}  // namespace

Options ParseArguments(const std::vector<std::string>& args) {
  // getopt permutes argv and keeps its state in globals; it gets a fresh copy and, through
  // optind = 0, a fresh start on every call.
  std::vector<std::string> storage;
  storage.reserve(args.size() + 1);
  storage.emplace_back("typogen");
  storage.insert(storage.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& s : storage) argv.push_back(s.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(storage.size());

  Options options;
  optind = 0;
  opterr = 0;
  for (;;) {
    const int c = getopt_long(argc, argv.data(), kShortOptions, kLongOptions, nullptr);
    if (c == -1) break;
    switch (c) {
      case 'u':
      case kOptRemoveDuplicates:
        options.removeDuplicates = true;
        break;
      case 'S':
      case kOptBufferSize: {
        const auto size = ParseBufferSize(optarg, typo::PhysicalMemory());
        if (!size) throw UsageError(Format(_("invalid buffer size '%s'"), optarg));
        // As sort does: the largest of several, and never below the floor.
        options.bufferSize = std::max({options.bufferSize.value_or(0), *size, kMinBufferSize});
        break;
      }
      case 'T':
      case kOptTemporaryDirectory:
        if (*optarg == '\0') throw UsageError(_("empty temporary directory"));
        options.temporaryDirectory = optarg;
        break;
      case 'h':
      case kOptHelp:
        options.action = Options::Action::Help;
        return options;
      case kOptVersion:
        options.action = Options::Action::Version;
        return options;
      case kOptListKeyboards:
        options.action = Options::Action::ListKeyboards;
        return options;
      case 'k':
      case kOptKeyboard:
        if (*optarg == '\0') throw UsageError(_("empty keyboard layout"));
        options.keyboard = optarg;
        break;
      case kOptAscii:
        if (std::string_view(optarg) == "latin")
          options.asciiRules = typo::AsciiRules::Latin;
        else if (std::string_view(optarg) == "de")
          options.asciiRules = typo::AsciiRules::German;
        else
          throw UsageError(Format(_("invalid ascii rules '%s' (latin or de)"), optarg));
        break;
      case 'f':
      case kOptFormat: {
        const auto format = ParseOutputFormat(optarg);
        if (!format)
          throw UsageError(Format(
              _("invalid format '%s' (lines, csv, csv-excel, jsonl, synonyms or xlsx)"), optarg));
        options.format = *format;
        break;
      }
      case kOptDropWords:
        if (optarg != nullptr && *optarg == '\0')
          throw UsageError(_("option '--drop-words=' needs a dictionary after '='"));
        options.dropWords = optarg != nullptr ? optarg : std::string(kDefaultDictionary);
        options.bareDropWords = optarg == nullptr;
        break;
      case kOptLettersOnly:
        options.lettersOnly = true;
        break;
      case 'o':
      case kOptOutput:
        if (*optarg == '\0') throw UsageError(_("empty output file"));
        options.output = optarg;
        break;
      case kOptTop: {
        const auto top = ParseTop(optarg);
        if (!top) throw UsageError(Format(_("invalid count '%s' for --top (1 or more)"), optarg));
        options.top = *top;
        break;
      }
      case kOptMinScore: {
        const auto score = ParseMinScore(optarg);
        if (!score)
          throw UsageError(
              Format(_("invalid score '%s' for --min-score (a decimal from 0 to 1)"), optarg));
        options.minScore = *score;
        break;
      }
      case kOptOrder:
        if (std::string_view(optarg) == "window")
          options.order = Options::Order::Window;
        else if (std::string_view(optarg) == "likely")
          options.order = Options::Order::Likely;
        else
          throw UsageError(Format(_("invalid order '%s' (window or likely)"), optarg));
        break;
      case kOptInputEncoding:
        if (*optarg == '\0')
          throw UsageError(_("option '--input-encoding=' needs an encoding after '='"));
        if (!IsKnownEncoding(optarg))
          throw UsageError(Format(_("unknown input encoding '%s'"), optarg));
        options.inputEncoding = optarg;
        break;
      default:
        BadOption(c, argv.data());
    }
  }

  if (optind >= argc) throw UsageError(_("no kind given"));
  ParseKindList(argv[optind], options);
  if (options.action == Options::Action::Dedupe && options.dropWords)
    throw UsageError(_("option '--drop-words' applies to typos, not to dedupe"));
  options.files.assign(argv.begin() + optind + 1, argv.begin() + argc);
  // The keyboard's options are taken with any kind, as scripts give the same options to every
  // kind they run; the kinds that strike no key read them not.
  if (options.action == Options::Action::Dedupe)
    for (const auto& [given, name] : {std::pair{options.keyboard.has_value(), "--keyboard"},
                                      std::pair{options.lettersOnly, "--letters-only"},
                                      std::pair{options.top.has_value(), "--top"},
                                      std::pair{options.minScore.has_value(), "--min-score"},
                                      std::pair{options.order.has_value(), "--order"}})
      if (given) throw UsageError(Format(_("option '%s' applies to typos, not to dedupe"), name));
  // --top writes each word's most likely first.
  if (options.top && options.order == Options::Order::Window)
    throw UsageError(_("option '--top' writes the most likely first, not in --order=window"));
  // An option that no kind given reads is a mistake: say so rather than ignore it.
  if (options.asciiRules &&
      std::none_of(options.kinds.begin(), options.kinds.end(), typo::WritesWithoutMarks))
    throw UsageError(_("option '--ascii' applies to the ascii kinds only"));
  // dedupe's lines are not typos: they have no word, kind or position to write.
  if (options.action == Options::Action::Dedupe && options.format != OutputFormat::Lines)
    throw UsageError(Format(_("dedupe writes lines only, not %s"),
                            std::string(FormatName(options.format)).c_str()));
  return options;
}

}  // namespace typogen
