#include "cli/typogen_main.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string_view>
#include <vector>

#include "cli/arguments.h"
#include "cli/drop_words.h"
#include "cli/generate_variants.h"
#include "cli/input_text.h"
#include "cli/likely_meant.h"
#include "cli/messages.h"
#include "cli/output_format.h"
#include "cli/platform.h"
#include "cli/sort_memory.h"
#include "cli/sorted_output.h"
#include "cli/user_collator.h"
#include "cli/xlsx_output.h"
#include "typo/keyboards.h"
#include "typo/neighbour_table.h"
#include "typo/temp_file.h"
#include "typo/utf8.h"
#include "typo/worker_threads.h"

namespace typogen {
namespace {

// Where -S and -T say to sort, or their defaults, on the threads the memory allows.
SortSpace SortSpaceOf(const Options& options) {
  const MemoryLimits limits = ProcessMemoryLimits();
  ShareOneHeapUnderAddressLimit(limits);
  const std::size_t threads = SortThreads(limits, typo::Cores());
  return {options.bufferSize ? *options.bufferSize : DefaultBufferSize(limits, threads),
          options.temporaryDirectory ? *options.temporaryDirectory : DefaultTemporaryDirectory(),
          threads};
}

// A -T folder that cannot take the sort's files is refused before any input is read, not once
// the first run spills: a file is made there and dropped. TempFolderError.
void CheckTemporaryDirectory(const Options& options) {
  if (options.temporaryDirectory) typo::TempFile probe(*options.temporaryDirectory);
}

void WriteText(typo::BlockSink& out, std::string_view text) {
  if (text.empty()) return;
  out.Write(text, static_cast<std::uint64_t>(std::count(text.begin(), text.end(), '\n')));
}

// The layouts are files of the system; the package that brings them puts them back.
std::string MissingKeyboardData() {
  return _("cannot read the XKB keyboard layouts (Debian package xkb-data)");
}

// The layout a name the keyboard list lacks most likely meant, as a line under the error, or
// nothing.
std::string KeyboardHint(const std::string& name) {
  std::vector<std::string> names;
  try {
    for (typo::KeyboardInfo& k : typo::ListKeyboards()) names.push_back(std::move(k.name));
  } catch (const typo::KeyboardError&) {
    return {};
  }
  const std::string meant = LikelyKeyboard(name, names);
  if (meant.empty()) return {};
  return "typogen: " + Format(_("did you mean '%s'?"), meant.c_str()) + "\n";
}

// The keyboard of -k, or the builtin table, with letters alone for letters when --letters-only
// says so; an exit code with the message in `err` when there is none of that name or the
// layouts cannot be read.
int LoadKeyboard(const Options& options, std::optional<typo::NeighbourTable>& dic,
                 std::string& err) {
  try {
    dic.emplace(typo::MakeKeyboard(options.keyboard.value_or(std::string(typo::kBuiltinKeyboard))));
    if (options.lettersOnly) dic.emplace(typo::LettersOnly(*dic));
    return kExitOk;
  } catch (const typo::KeyboardError& e) {
    switch (e.reason()) {
      case typo::KeyboardError::Reason::Unknown:
        err += "typogen: " +
               Format(_("unknown keyboard layout '%s'; 'typogen --list-keyboards' lists them"),
                      e.name().c_str()) +
               "\n" + KeyboardHint(e.name());
        return kExitUsage;
      case typo::KeyboardError::Reason::NotAvailable:
        err += "typogen: " +
               Format(_("keyboard layouts are not available in this build, only '%s'"),
                      std::string(typo::kBuiltinKeyboard).c_str()) +
               "\n";
        return kExitUsage;
      case typo::KeyboardError::Reason::DataMissing:
        break;
    }
    err += "typogen: " + MissingKeyboardData() + "\n";
    return kExitNoInput;
  }
}

// Every keyboard -k takes, a line each: its name, a tab, its description.
int ListKeyboards(typo::BlockSink& out, std::string& err) {
  std::vector<typo::KeyboardInfo> keyboards;
  try {
    keyboards = typo::ListKeyboards();
  } catch (const typo::KeyboardError&) {
    err += "typogen: " + MissingKeyboardData() + "\n";
    return kExitNoInput;
  }
  std::string text;
  for (const typo::KeyboardInfo& k : keyboards) {
    // The builtin table's description is typogen's own, and in the user's language; XKB's are
    // as the registry has them.
    const bool builtin = k.name == typo::kBuiltinKeyboard;
    text += k.name + '\t' + (builtin ? _(k.description.c_str()) : k.description) + '\n';
  }
  WriteText(out, text);
  return kExitOk;
}

// What the library calls the builtin table, for the catalog: ListKeyboards translates it.
[[maybe_unused]] constexpr const char* kBuiltinDescription =
    N_("Turkish (Q), the window's own table (lower case only)");

// Whether `text` holds a capital letter.
bool HasCapitals(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t len = typo::CharLength(text, i);
    if (u_isUUppercase(static_cast<UChar32>(typo::CharAt(text, i, len)))) return true;
    i += len;
  }
  return false;
}

// The builtin table is the window's, lower case only: capitals get no keyboard typos from it. A
// run that meets them says so once, and where to find them, and writes what the window writes.
void WarnOfCapitals(const Options& options, std::string_view text, std::string& err) {
  if (options.keyboard && *options.keyboard != typo::kBuiltinKeyboard) return;
  const auto has = [&](typo::TypoKind kind) {
    return std::find(options.kinds.begin(), options.kinds.end(), kind) != options.kinds.end();
  };
  if (!has(typo::TypoKind::WrongKey) && !has(typo::TypoKind::ExtraKey)) return;
  if (HasCapitals(text))
    err += "typogen: " +
           std::string(_("the builtin keyboard has no capitals, so wrong-key and extra-key leave "
                         "capital letters as they are; '-k tr' gives them typos")) +
           "\n";
}

// The variants as the workbook of -f xlsx, to the file of -o or else to `out`: the library writes
// a file, copied to `out` once whole.
void WriteWorkbook(const Options& options, const KindData& data, const std::string& text,
                   DropWords* filter, const typo::LineCollator* collator, typo::BlockSink& out) {
  const SortSpace space = SortSpaceOf(options);
  std::optional<WorkbookFile> file;
  if (!options.output) file.emplace(space.folder);
  Workbook book(options.output ? *options.output : file->Path(), space.folder, !options.output);
  if (collator)
    WriteSortedVariants(options.format, options.kinds, data, text, filter, *collator, space, book);
  else
    WriteVariants(options.format, options.kinds, data, text, filter, book);
  book.Close();
  if (file) file->CopyTo(out);
}

// Joins the stages: input, generate (through the filter), sort or not, write.
int Run(const Options& options, InputSource& in, typo::BlockSink& out, std::string& err,
        bool outIsTerminal) {
  switch (options.action) {
    case Options::Action::Help:
      WriteText(out, Usage());
      return kExitOk;
    case Options::Action::Version:
      WriteText(out, VersionText());
      return kExitOk;
    case Options::Action::ListKeyboards:
      return ListKeyboards(out, err);
    case Options::Action::Dedupe: {
      CheckTemporaryDirectory(options);
      // The collator before the sort's size: ICU's data then counts among what the program holds.
      const auto collator = UserCollator(err);
      return DedupeInput(options.files, options.inputEncoding, in, *collator, SortSpaceOf(options),
                         out, err);
    }
    case Options::Action::Generate:
      break;
  }

  // A workbook on the terminal would be binary noise: refused before any input is read.
  if (options.format == OutputFormat::Xlsx && !options.output && outIsTerminal) {
    err += "typogen: " +
           std::string(_("a workbook is not written to a terminal: give -o FILE, or redirect the "
                         "output to a file")) +
           "\n";
    return kExitUsage;
  }
  // A bad layout is refused before any input is read.
  std::optional<typo::NeighbourTable> dic;
  if (const int rc = LoadKeyboard(options, dic, err); rc != kExitOk) return rc;
  if (options.removeDuplicates) CheckTemporaryDirectory(options);
  std::optional<typo::AsciiFolding> ascii;
  if (std::find(options.kinds.begin(), options.kinds.end(), typo::TypoKind::Ascii) !=
      options.kinds.end())
    ascii.emplace(options.asciiRules.value_or(typo::AsciiRules::Latin));
  const KindData data{*dic, ascii ? &*ascii : nullptr};

  std::string text, unreadable;
  if (const int rc = ReadInput(options.files, options.inputEncoding, in, text, err, &unreadable);
      rc != kExitOk) {
    // A file that is not there may be a slip of the command line.
    if (!unreadable.empty() && unreadable != "-")
      err += MissingFileHints(options.kinds, options.files, unreadable, options.bareDropWords,
                              std::getenv("DICPATH"));
    return rc;
  }
  WarnOfCapitals(options, text, err);
  std::unique_ptr<DropWords> filter;
  if (options.dropWords) {
    try {
      filter = OpenDropWords(*options.dropWords, text, Measure(options.kinds, data, text).lines);
    } catch (const DictionaryError& e) {
      err += std::string("typogen: ") + e.what() + "\n";
      return kExitNoInput;
    }
  }
  if (!options.removeDuplicates) {
    if (options.format == OutputFormat::Xlsx)
      WriteWorkbook(options, data, text, filter.get(), nullptr, out);
    else
      WriteVariants(options.format, options.kinds, data, text, filter.get(), out);
    return kExitOk;
  }
  const auto collator = UserCollator(err);
  if (options.format == OutputFormat::Xlsx) {
    WriteWorkbook(options, data, text, filter.get(), collator.get(), out);
    return kExitOk;
  }
  WriteSortedVariants(options.format, options.kinds, data, text, filter.get(), *collator,
                      SortSpaceOf(options), out);
  return kExitOk;
}

}  // namespace

int TypogenMain(const std::vector<std::string>& args, InputSource& in, typo::BlockSink& out,
                std::string& err, bool outIsTerminal) {
  err.clear();
  Options options;
  try {
    options = ParseArguments(args);
  } catch (const UsageError& e) {
    err = std::string("typogen: ") + e.what() + "\n" + _(kTryHelp.data());
    return kExitUsage;
  }
  return TypogenMain(options, in, out, err, outIsTerminal);
}

int TypogenMain(const Options& options, InputSource& in, typo::BlockSink& out, std::string& err,
                bool outIsTerminal) {
  err.clear();
  try {
    // The file of -o takes what standard output would; a workbook writes it itself.
    const bool toFile =
        options.output && options.format != OutputFormat::Xlsx &&
        (options.action == Options::Action::Generate || options.action == Options::Action::Dedupe);
    if (!toFile) return Run(options, in, out, err, outIsTerminal);
    FileSink file(*options.output);
    const int rc = Run(options, in, file, err, false);
    if (rc == kExitOk) file.Close();
    return rc;
  } catch (const WriteError& e) {
    if (e.error == EPIPE) return kExitBrokenPipe;  // the reader has all it wanted
    err += std::string("typogen: ") + e.what() + "\n";
    return kExitIoErr;
  } catch (const typo::TempFolderError& e) {
    err += "typogen: " +
           Format(_("cannot use the temporary folder '%s': %s"), e.folder.c_str(),
                  std::strerror(e.error)) +
           "\n";
    return kExitIoErr;
  } catch (const CellTooLong& e) {
    err += "typogen: " +
           Format(_("a field of %s characters is longer than a spreadsheet cell holds (%s)"),
                  std::to_string(e.characters).c_str(), std::to_string(kCellCharacters).c_str()) +
           "\n";
    return kExitDataErr;
  } catch (const typo::LineTooLongToSort& e) {
    err += "typogen: " +
           Format(_("a line of %s bytes is too long to sort (at most %s)"),
                  std::to_string(e.bytes).c_str(),
                  std::to_string(typo::kLongestSortableLine).c_str()) +
           "\n";
    return kExitDataErr;
  } catch (const std::bad_alloc&) {
    err += std::string("typogen: ") + _("out of memory") + "\n";
    return kExitSoftware;
  } catch (const std::exception& e) {
    err += std::string("typogen: ") + e.what() + "\n";
    return kExitSoftware;
  }
}

}  // namespace typogen
