#include "cli/typogen_main.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "cli/arguments.h"
#include "cli/drop_words.h"
#include "cli/generate_variants.h"
#include "cli/input_text.h"
#include "cli/likely_meant.h"
#include "cli/messages.h"
#include "cli/output_format.h"
#include "cli/sort_memory.h"
#include "cli/sorted_output.h"
#include "cli/user_collator.h"
#include "typo/keyboards.h"
#include "typo/neighbour_table.h"
#include "typo/temp_file.h"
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

// The keyboard of -k, or the builtin table; an exit code with the message in `err` when there
// is none of that name or the layouts cannot be read.
int LoadKeyboard(const Options& options, std::optional<typo::NeighbourTable>& dic,
                 std::string& err) {
  try {
    dic.emplace(typo::MakeKeyboard(options.keyboard.value_or(std::string(typo::kBuiltinKeyboard))));
    return kExitOk;
  } catch (const typo::KeyboardError& e) {
    switch (e.reason()) {
      case typo::KeyboardError::Reason::Unknown:
        err += "typogen: " +
               Format(_("unknown keyboard layout '%s'; 'typogen --list-keyboards' lists them"),
                      e.name().c_str()) +
               "\n";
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
  for (const typo::KeyboardInfo& k : keyboards) text += k.name + '\t' + k.description + '\n';
  WriteText(out, text);
  return kExitOk;
}

// Joins the stages: input, generate (through the filter), sort or not, write.
int Run(const Options& options, InputSource& in, typo::BlockSink& out, std::string& err) {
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
      // The collator before the sort's size: ICU's data then counts among what the program holds.
      CheckTemporaryDirectory(options);
      const auto collator = UserCollator(err);
      return DedupeInput(options.files, options.inputEncoding, in, *collator, SortSpaceOf(options),
                         out, err);
    }
    case Options::Action::Generate:
      break;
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
    WriteVariants(options.format, options.kinds, data, text, filter.get(), out);
    return kExitOk;
  }
  const auto collator = UserCollator(err);
  WriteSortedVariants(options.format, options.kinds, data, text, filter.get(), *collator,
                      SortSpaceOf(options), out);
  return kExitOk;
}

}  // namespace

int TypogenMain(const std::vector<std::string>& args, InputSource& in, typo::BlockSink& out,
                std::string& err) {
  err.clear();
  Options options;
  try {
    options = ParseArguments(args);
  } catch (const UsageError& e) {
    err = std::string("typogen: ") + e.what() + "\n" + _(kTryHelp.data());
    return kExitUsage;
  }
  return TypogenMain(options, in, out, err);
}

int TypogenMain(const Options& options, InputSource& in, typo::BlockSink& out, std::string& err) {
  err.clear();
  try {
    return Run(options, in, out, err);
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
