#include "cli/typogen_main.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string_view>

#include "cli/drop_words.h"
#include "cli/drop_words_sinks.h"
#include "cli/generate_variants.h"
#include "cli/input_text.h"
#include "cli/keyboard_choice.h"
#include "cli/likely_meant.h"
#include "cli/messages.h"
#include "cli/output_format.h"
#include "cli/rank_variants.h"
#include "cli/sort_memory.h"
#include "cli/sorted_output.h"
#include "cli/user_collator.h"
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

// The generated lines into `next`, through the filter when there is one.
void FilteredLines(const Variants& variants, DropWords* filter, typo::BlockSink& next) {
  if (!filter) return variants.Lines(next);
  DropWordsSink kept(*filter, next);
  variants.Lines(kept);
}

// The generated records into `next`, through the filter when there is one: ranked word by word
// first when `ranking` says so, and cut to each word's N after the filter.
void FilteredRecords(const Variants& variants, const Ranking* ranking, DropWords* filter,
                     typo::AnnotatedSink& next) {
  if (!ranking) {
    if (!filter) return variants.Records(next);
    DropWordsRecordSink kept(*filter, next);
    variants.Records(kept);
    kept.Flush();
    return;
  }
  if (!filter) return RankWords(variants, *ranking, true, next);
  std::optional<WordCut> cut;
  if (ranking->top) cut.emplace(ranking->top, next);
  DropWordsRecordSink kept(*filter, cut ? static_cast<typo::AnnotatedSink&>(*cut) : next);
  RankWords(variants, *ranking, false, kept);
  kept.Flush();
}

// The generated lines into `next`: ranked, they are the records' variants.
void FlowLines(const Variants& variants, const Ranking* ranking, DropWords* filter,
               typo::BlockSink& next) {
  if (!ranking) return FilteredLines(variants, filter, next);
  RecordLines lines(next);
  FilteredRecords(variants, ranking, filter, lines);
  lines.Flush();
}

// Generate (→ rank) → filter → sort → write, in what the format is written from: bare lines,
// records or synonym groups. Each stage hands the next what it keeps; the sort and the synonym
// groups hold theirs until the generation ends. `size`: about what reaches the sort.
void Flow(const Variants& variants, const Ranking* ranking, const typo::OutputSize& size,
          DropWords* filter, const SortOrder* sort, Output& output) {
  std::optional<ScopedSortThreads> threads;
  if (sort) threads.emplace(sort->space.threads);
  switch (output.From()) {
    case WrittenFrom::Lines:
      if (!sort) {
        FlowLines(variants, ranking, filter, output.Lines());
      } else {
        typo::ExternalDedupe sorted(sort->collator, sort->space.bufferBytes, sort->space.folder,
                                    static_cast<std::size_t>(size.bytes));
        FlowLines(variants, ranking, filter, sorted);
        sorted.Finish(output.LineWriter());
      }
      break;
    case WrittenFrom::Records:
      if (!sort) {
        FilteredRecords(variants, ranking, filter, output.Records());
      } else {
        SortedRecords sorted(*sort, size);
        FilteredRecords(variants, ranking, filter, sorted);
        sorted.Finish(output.Records());
      }
      break;
    case WrittenFrom::Groups:
      if (!sort) {
        CheckMapFits(size);
        SynonymMap groups;
        groups.Reserve(size);
        FilteredRecords(variants, ranking, filter, groups);
        groups.ForEachGroup(output.Groups());
      } else {
        SortedSynonyms sorted(*sort, size);
        FilteredRecords(variants, ranking, filter, sorted);
        sorted.Finish(output.Groups());
      }
      break;
  }
  output.Finish();
}

// dedupe: the input, read a block at a time, straight into the sort, and written as lines.
int Dedupe(const Options& options, InputSource& in, typo::BlockSink& out, std::string& err) {
  CheckTemporaryDirectory(options);
  // The collator before the sort's size: ICU's data then counts among what the program holds.
  const auto collator = UserCollator(err);
  const SortSpace space = SortSpaceOf(options);
  const ScopedSortThreads threads(space.threads);
  typo::ExternalDedupe sorted(*collator, space.bufferBytes, space.folder);
  const int rc = StreamInput(
      options.files, options.inputEncoding, in, typo::kLongestSortableLine,
      [&](std::uint64_t size) { sorted.Expect(static_cast<std::size_t>(size)); },
      [&](std::string_view text) { sorted.Add(text); }, err);
  if (rc != kExitOk) return rc;
  Output output(OutputFormat::Lines, out, std::nullopt, space.folder);
  sorted.Finish(output.LineWriter());
  output.Finish();
  return kExitOk;
}

// The whole job: read the input → generate the variants → filter them → sort them → write them.
int Run(const Options& options, InputSource& in, typo::BlockSink& out, std::string& err,
        bool outIsTerminal) {
  switch (options.action) {
    case Options::Action::Help:
      WriteText(out, Usage());
      return kExitOk;
    case Options::Action::Version:
      WriteText(out, VersionText());
      return kExitOk;
    case Options::Action::ListKeyboards: {
      std::string list;
      const int rc = ListKeyboards(list, err);
      WriteText(out, list);
      return rc;
    }
    case Options::Action::Dedupe:
      return Dedupe(options, in, out, err);
    case Options::Action::Generate:
      break;
  }

  // What can be refused is refused before any input is read: a workbook on the terminal (binary
  // noise), a layout there is none of, a -T folder that takes no file.
  if (options.format == OutputFormat::Xlsx && !options.output && outIsTerminal) {
    err += "typogen: " +
           std::string(_("a workbook is not written to a terminal: give -o FILE, or redirect the "
                         "output to a file")) +
           "\n";
    return kExitUsage;
  }
  std::optional<typo::NeighbourTable> dic;
  if (const int rc = LoadKeyboard(options, dic, err); rc != kExitOk) return rc;
  if (options.removeDuplicates) CheckTemporaryDirectory(options);
  std::optional<typo::AsciiFolding> ascii;
  if (std::any_of(options.kinds.begin(), options.kinds.end(), typo::WritesWithoutMarks))
    ascii.emplace(options.asciiRules.value_or(typo::AsciiRules::Latin));

  // Read.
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

  // Generate, and rank.
  const Variants variants(options.kinds, {*dic, ascii ? &*ascii : nullptr}, text);
  std::optional<Ranking> ranking;
  if (options.Ranked())
    ranking.emplace(Ranking{options.top.value_or(0), options.minScore.value_or(0),
                            options.top || options.order == Options::Order::Likely});

  // Filter.
  std::unique_ptr<DropWords> filter;
  if (options.dropWords) {
    try {
      filter = OpenDropWords(*options.dropWords, text, variants.Size().lines);
    } catch (const DictionaryError& e) {
      err += std::string("typogen: ") + e.what() + "\n";
      return kExitNoInput;
    }
  }

  // Sort, in the user's order; a workbook's working files go where the sort's do.
  std::unique_ptr<typo::LineCollator> collator;
  if (options.removeDuplicates) collator = UserCollator(err);
  std::optional<SortSpace> space;
  if (options.removeDuplicates || options.format == OutputFormat::Xlsx)
    space = SortSpaceOf(options);
  std::optional<SortOrder> sort;
  if (collator) sort.emplace(SortOrder{*collator, *space});

  // Write.
  Output output(options.format, out, options.output, space ? space->folder : std::string(),
                ranking.has_value());
  // What the sort and the synonym groups set memory aside for: measured only when one needs it.
  const bool sized = sort || options.format == OutputFormat::Synonyms;
  const typo::OutputSize size =
      !sized     ? typo::OutputSize{}
      : ranking ? RankedSize(variants.Size(),
                              static_cast<std::uint64_t>(std::count(text.begin(), text.end(), '\n')),
                              *ranking)
                : variants.Size();
  Flow(variants, ranking ? &*ranking : nullptr, size, filter.get(), sort ? &*sort : nullptr,
       output);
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
  } catch (const WordTooLongToRank& e) {
    err += "typogen: " +
           Format(_("a line of %s bytes has too many variants to rank (they would take more "
                    "than %s bytes)"),
                  std::to_string(e.bytes).c_str(), std::to_string(kMostRankedBytes).c_str()) +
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
