#include "cli/typogen_main.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unicode/utf8.h>
#include <unistd.h>

#include <unicode/ucol.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <optional>

#include "cli/arguments.h"
#include "cli/bounded_sort.h"
#include "cli/drop_words.h"
#include "cli/kinds.h"
#include "cli/messages.h"
#include "cli/output_format.h"
#include "cli/sort_memory.h"
#include "typo/big_buffer.h"
#include "typo/dedupe.h"
#include "typo/generators.h"
#include "typo/line_list.h"
#include "typo/neighbour_table.h"
#include "typo/temp_file.h"
#include "typo/version.h"

namespace typogen {
namespace {

using typo::TypoKind;

bool ReadFd(int fd, std::string& data, std::string& error) {
  // A file's size is known up front: the text then lands in one allocation, never moved.
  struct stat st;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
    typo::ReserveLarge(data, data.size() + static_cast<std::size_t>(st.st_size) + 1);
  std::vector<char> buf(std::size_t{1} << 16);
  for (;;) {
    const ssize_t n = ::read(fd, buf.data(), buf.size());
    if (n > 0) {
      if (data.capacity() - data.size() < static_cast<std::size_t>(n))
        typo::ReserveLarge(data, 2 * data.capacity() + static_cast<std::size_t>(n));
      data.append(buf.data(), static_cast<std::size_t>(n));
    } else if (n == 0) {
      return true;
    } else if (errno != EINTR) {
      error = std::strerror(errno);
      return false;
    }
  }
}

void WriteText(typo::BlockSink& out, std::string_view text) {
  if (text.empty()) return;
  out.Write(text, static_cast<std::uint64_t>(std::count(text.begin(), text.end(), '\n')));
}

// Reads every input in order into one text of LF-terminated lines, as the input box would hold
// it. Returns 0, or an exit code with the message in `err`.
int ReadInput(const std::vector<std::string>& files, InputSource& in, std::string& text,
              std::string& err) {
  static const std::vector<std::string> kStdinOnly = {"-"};
  for (const std::string& name : files.empty() ? kStdinOnly : files) {
    const std::string shown = name == "-" ? std::string(kStdinName) : name;
    std::string data, error;
    if (!in.Read(name, data, error)) {
      err = "typogen: " + shown + ": " + error + "\n";
      return kExitNoInput;
    }
    std::string_view view = data;
    if (view.starts_with("\xEF\xBB\xBF")) view.remove_prefix(3);  // a BOM is no text
    if (const std::size_t bad = FirstInvalidByte(view); bad != std::string_view::npos) {
      err = "typogen: " + shown + ":" + std::to_string(LineOf(view, bad)) + ": " +
            _("invalid UTF-8") + "\n";
      return kExitDataErr;
    }
    if (view.empty()) continue;
    if (view.find('\r') == std::string_view::npos) {
      if (text.empty() && view.size() == data.size())
        text = std::move(data);  // the usual case: one input, nothing to change
      else
        text += view;
    } else {
      text += typo::NormalizeLineEnds(view);
    }
    // A last line without a line break still ends with its file.
    if (text.back() != '\n') text += '\n';
  }
  return kExitOk;
}

// The collator for the user's locale. A locale ICU knows nothing of falls back to the root
// order; the user hears of it, since the order then is not the one asked for. (Root is also the
// order of languages without rules of their own, such as English: ICU still calls those valid.)
std::unique_ptr<typo::LineCollator> UserCollator(std::string& err) {
  const std::string locale = typo::UserCollationLocale();
  if (!locale.empty()) {
    UErrorCode status = U_ZERO_ERROR;
    UCollator* probe = ucol_open(locale.c_str(), &status);
    const char* valid = probe ? ucol_getLocaleByType(probe, ULOC_VALID_LOCALE, &status) : nullptr;
    const bool known =
        U_SUCCESS(status) && valid != nullptr && std::strcmp(valid, "root") != 0 && *valid != '\0';
    if (probe != nullptr) ucol_close(probe);
    if (!known)
      err += "typogen: " +
             Format(_("warning: no collation is known for the locale '%s'; sorting in the root "
                      "order"),
                    locale.c_str()) +
             "\n";
  }
  return std::make_unique<typo::LineCollator>(locale);
}

int Run(const Options& options, InputSource& in, typo::BlockSink& out, std::string& err) {
  switch (options.action) {
    case Options::Action::Help:
      WriteText(out, Usage());
      return kExitOk;
    case Options::Action::Version:
      WriteText(out, std::string("typogen ") + typo::kVersion + "\n");
      return kExitOk;
    case Options::Action::Generate:
    case Options::Action::Dedupe:
      break;
  }

  if (options.action == Options::Action::Dedupe) {
    const auto collator = UserCollator(err);
    return DedupeInput(options, in, *collator, out, err);
  }

  std::string text;
  if (const int rc = ReadInput(options.files, in, text, err); rc != kExitOk) return rc;

  const typo::NeighbourTable dic = typo::MakeTurkishQ();
  typo::OutputSize size;
  if (options.removeDuplicates || options.dropWords)
    for (const TypoKind kind : options.kinds) size += typo::Generator{kind, &dic}.MeasureText(text);
  // --drop-words: a stage between the generators and the output or the sort.
  std::unique_ptr<DropWords> filter;
  if (options.dropWords) {
    try {
      filter = OpenDropWords(*options.dropWords, text, size.lines);
    } catch (const DictionaryError& e) {
      err += std::string("typogen: ") + e.what() + "\n";
      return kExitNoInput;
    }
  }

  if (options.format != OutputFormat::Lines) {
    if (!options.removeDuplicates) {
      WriteVariants(options.format, options.kinds, dic, text, filter.get(), out);
    } else {
      const auto collator = UserCollator(err);
      WriteSortedVariants(
          options.format, options.kinds, dic, text, filter.get(), *collator,
          options.bufferSize ? *options.bufferSize : DefaultBufferSize(),
          options.temporaryDirectory ? *options.temporaryDirectory : DefaultTemporaryDirectory(),
          out);
    }
    return kExitOk;
  }
  if (!options.removeDuplicates) {
    // Streams: only one block of output is in memory at a time.
    std::optional<DropWordsSink> stage;
    if (filter) stage.emplace(*filter, out);
    typo::VariantWriter writer(stage ? static_cast<typo::BlockSink&>(*stage) : out);
    for (const TypoKind kind : options.kinds) typo::Generator{kind, &dic}.Generate(text, writer);
    writer.Flush();
    return kExitOk;
  }

  const auto collator = UserCollator(err);
  GenerateSorted(options, text, dic, size.bytes, filter.get(), *collator, out);
  return kExitOk;
}

}  // namespace

std::size_t FirstInvalidByte(std::string_view s) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(s.data());
  const std::size_t n = s.size();
  std::size_t i = 0;
  while (i < n) {
    // Runs of ASCII eight bytes at a time, and two-byte characters (Turkish letters) inline.
    std::uint64_t word;
    if (i + 8 <= n && (std::memcpy(&word, p + i, 8), (word & 0x8080808080808080u) == 0)) {
      i += 8;
      continue;
    }
    if (p[i] < 0x80) {
      ++i;
      continue;
    }
    if (p[i] >= 0xC2 && p[i] <= 0xDF && i + 1 < n && (p[i + 1] & 0xC0) == 0x80) {
      i += 2;
      continue;
    }
    const std::size_t start = i;
    UChar32 c;
    U8_NEXT(p, i, n, c);
    if (c < 0) return start;
  }
  return std::string_view::npos;
}

std::size_t LineOf(std::string_view s, std::size_t offset) {
  std::size_t line = 1;
  for (std::size_t i = 0; i < offset; ++i) {
    if (s[i] == '\n' || (s[i] == '\r' && (i + 1 >= s.size() || s[i + 1] != '\n'))) ++line;
  }
  return line;
}

// Opens the file `name` to read; -1, with the reason in `error`, when it cannot be opened.
static int OpenToRead(const std::string& name, std::string& error) {
  int fd;
  do {
    fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) error = std::strerror(errno);
  return fd;
}

bool SystemInput::Read(const std::string& name, std::string& data, std::string& error) {
  if (name == "-") return ReadFd(stdinFd_, data, error);
  const int fd = OpenToRead(name, error);
  if (fd < 0) return false;
  const bool ok = ReadFd(fd, data, error);
  ::close(fd);
  return ok;
}

bool InputSource::ReadBlocks(const std::string& name,
                             const std::function<void(std::string_view)>& block,
                             std::uint64_t& sizeHint, std::string& error) {
  std::string data;
  if (!Read(name, data, error)) return false;
  sizeHint = data.size();
  block(data);
  return true;
}

bool SystemInput::ReadBlocks(const std::string& name,
                             const std::function<void(std::string_view)>& block,
                             std::uint64_t& sizeHint, std::string& error) {
  const int fd = name == "-" ? stdinFd_ : OpenToRead(name, error);
  if (fd < 0 && name != "-") return false;  // a bad standard input fails in read(), with its reason
  struct stat st;
  sizeHint =
      ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? static_cast<std::uint64_t>(st.st_size) : 0;
  std::vector<char> buf(std::size_t{1} << 20);
  bool ok = true;
  try {
    for (;;) {
      const ssize_t n = ::read(fd, buf.data(), buf.size());
      if (n > 0) {
        block(std::string_view(buf.data(), static_cast<std::size_t>(n)));
      } else if (n == 0) {
        break;
      } else if (errno != EINTR) {
        error = std::strerror(errno);
        ok = false;
        break;
      }
    }
  } catch (...) {
    if (fd != stdinFd_) ::close(fd);
    throw;
  }
  if (fd != stdinFd_) ::close(fd);
  return ok;
}

WriteError::WriteError(int e)
    : std::runtime_error(Format(_("cannot write the output: %s"), std::strerror(e))), error(e) {}

void FdSink::Write(std::string_view block, std::uint64_t /*lines*/) {
  const char* p = block.data();
  std::size_t left = block.size();
  while (left > 0) {
    const ssize_t n = ::write(fd_, p, std::min<std::size_t>(left, std::size_t{1} << 30));
    if (n < 0) {
      if (errno == EINTR) continue;
      throw WriteError(errno);
    }
    if (n == 0) throw WriteError(EIO);
    p += n;
    left -= static_cast<std::size_t>(n);
  }
}

// The literal kTryHelp holds, marked for the catalog.
static_assert(kTryHelp == N_("Try 'typogen --help' for more information.\n"));

// In pieces for the catalog: a paragraph, or one option with its explanation.
std::string Usage() {
  // TRANSLATORS: the names the user types stay as they are: typogen, the kinds (missing,
  // combo, dedupe...) and the options (-u, --remove-duplicates...). KIND, OPTION and FILE stand
  // for what the user puts there and may be translated, the same way in every message.
  std::string s =
      _("Usage: typogen KIND[,KIND...] [OPTION...] [FILE...]\n"
        "  or:  typogen combo [OPTION...] [FILE...]\n"
        "  or:  typogen dedupe [FILE...]\n");
  s +=
      _("Writes the likely misspellings of each input line, one variant per line: the text\n"
        "the Brisvane Typo Generator's output box holds after the same buttons.\n");
  s += "\n";
  s += _("Kinds, written in the order given:\n");
  for (const TypoKind kind : typo::kComboOrder) {
    std::string name(KindName(kind));
    name.resize(11, ' ');
    s += "  " + name + std::string(KindHelp(kind)) + "\n";
  }
  s += _("  combo      all five kinds, in the order above\n");
  s +=
      _("  dedupe     no typos: the input lines sorted, keeping one line of each group of lines\n"
        "             that differ only in case\n");
  s += "\n";
  s += _("Options (before or after the kinds and the files; \"--\" ends them):\n");
  s +=
      _("  -u, --remove-duplicates  sort the result and keep one line of each group of lines\n"
        "                           that differ only in case\n");
  // TRANSLATORS: the format names (lines, csv, jsonl, synonyms) and the field names (variant,
  // word, kind, position, key) are typed or read by programs and stay as they are.
  s +=
      _("  -f, --format=FORMAT      what each output line holds, for the kinds:\n"
        "                             lines     the variant alone (the default)\n"
        "                             csv       RFC 4180 records: variant,word,kind,position,key\n"
        "                             jsonl     one JSON object a line, with the same fields\n"
        "                             synonyms  Solr/Elasticsearch synonym lines:\n"
        "                                       variant => word, word...\n"
        "                           position: the character (from 1) where the error is made;\n"
        "                           key: the neighbouring key struck (wrong-key, extra-key)\n");
  // TRANSLATORS: the suffixes K, M and G are typed by the user and stay as they are.
  s +=
      _("  -S, --buffer-size=SIZE   sort (dedupe, -u) in SIZE bytes of memory, or KiB, MiB,\n"
        "                           GiB with a suffix K, M, G; what does not fit goes to\n"
        "                           temporary files (default: a sixth of the memory)\n");
  s +=
      _("  -T, --temporary-directory=DIR\n"
        "                           put those files in DIR (default: $TMPDIR, else /tmp)\n");
  // TRANSLATORS: tr_TR, DICPATH and /usr/share/hunspell are names and stay as they are.
  s +=
      _("      --drop-words[=DICT]  leave out the typos that are real words: those the Hunspell\n"
        "                           dictionary DICT accepts (default tr_TR; a name looked up\n"
        "                           in DICPATH and /usr/share/hunspell, or a path to a .dic\n"
        "                           file) and those equal to an input line\n");
  s += _("  -h, --help               show this help and exit\n");
  s += _("      --version            show the version and exit\n");
  s += "\n";
  s +=
      _("FILEs are read in order (UTF-8; LF, CRLF or CR line breaks); with none, or for \"-\",\n"
        "standard input. Sorting follows the locale of LC_ALL, else LC_COLLATE, else LANG.\n");
  s += "\n";
  s +=
      _("Exit status:\n"
        "   0  success\n"
        "   2  bad arguments\n"
        "  65  the input is not valid UTF-8, or has a line too long to sort\n"
        "  66  an input file or the dictionary is missing or unreadable\n"
        "  70  an unexpected failure (out of memory, or a synonyms result without -u too big\n"
        "      to hold in memory)\n"
        "  74  writing the output or a temporary file failed (a full temporary folder)\n"
        " 141  the reader of the output went away before the end\n");
  s += "\n";
  s += _("Examples, one of each format:\n");
  // Commands and what they print, the same in every language.
  s +=
      "  $ printf 'ev\\n' | typogen missing\n"
      "  v\n"
      "  e\n"
      "  $ printf 'ev\\n' | typogen missing -f csv\n"
      "  variant,word,kind,position,key\n"
      "  v,ev,missing,1,\n"
      "  e,ev,missing,2,\n"
      "  $ printf 'ev\\n' | typogen wrong-key --format=jsonl | head -1\n"
      "  {\"variant\":\"wv\",\"word\":\"ev\",\"kind\":\"wrong-key\",\"position\":1,\"key\":\"w\"}\n"
      "  $ printf 'kitap\\nkitab\\n' | typogen missing -f synonyms | grep '^kita '\n"
      "  kita => kitap, kitab\n";
  return s;
}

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
