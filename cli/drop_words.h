// --drop-words: leaves out the variants that are real words. A variant goes when a Hunspell
// dictionary accepts it as a correctly spelled word (Hunspell's own check of the whole string,
// with the dictionary's rules for case), or when it equals one of the input lines.
//
// The decision depends on the variant's bytes alone, so any output path can use it: the plain
// lines through DropWordsSink, records (a variant with its kind and position) through
// DropWords::Decide on their words. Checking costs microseconds a variant against nanoseconds
// to generate one, so it runs on every core, one Hunspell object per thread (they are not safe
// to share), and skips without asking Hunspell every variant that holds a character no word of
// the dictionary can hold (WordAlphabet).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "typo/annotated_variants.h"
#include "typo/variant_writer.h"

namespace typogen {

// The dictionary used when --drop-words names none.
inline constexpr std::string_view kDefaultDictionary = "tr_TR";

// A dictionary cannot be found or read; the message names it (and, for a name, the Debian
// package that usually brings it).
class DictionaryError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A dictionary's two files.
struct DictionaryFiles {
  std::string aff;
  std::string dic;
};

// The folders searched for a dictionary name, in order: those of `dicpath` (the DICPATH
// variable, colon-separated; null or empty for none), then the system's.
std::vector<std::string> DictionaryFolders(const char* dicpath);

// The Debian package that usually brings the dictionary `name` ("tr_TR": "hunspell-tr").
std::string DebianPackageFor(std::string_view name);

// Finds `dict`: a path to a .dic file (anything holding a '/' or ending in ".dic"; ".dic" is
// added when missing) with its .aff beside it, or a name looked up in `folders`. Throws
// DictionaryError when it is not there. Whether the files can be read is seen when they are.
DictionaryFiles FindDictionary(std::string_view dict, const std::vector<std::string>& folders);

// The characters a word that the dictionary accepts can hold, read from its files: the letters
// of its stems and affixes, closed under upper and lower case (Turkish dotted and dotless i
// included), the characters of its IGNORE, ICONV and BREAK rules, and what Hunspell accepts
// around words: numbers (digits with '.', ',' or '-'), leading spaces and trailing dots.
class WordAlphabet {
 public:
  // Reads both files; throws DictionaryError when one cannot be read, or its encoding (SET)
  // is unknown.
  explicit WordAlphabet(const DictionaryFiles& files);

  // False only when Hunspell cannot accept `word` (UTF-8): it holds a character outside the
  // alphabet, or, short of a break point, is neither a number nor made of word letters alone.
  bool MayBeWord(std::string_view word) const;

  // The dictionary's encoding, as its SET line names it ("UTF-8" when none).
  const std::string& encoding() const { return encoding_; }

  // `word` (UTF-8) in the dictionary's encoding, as Hunspell takes it; false when the encoding
  // lacks one of its characters (then it is no word of the dictionary).
  bool ToDictionaryEncoding(std::string_view word, std::string& out) const;

 private:
  bool Has(const std::vector<std::uint64_t>& set, std::uint32_t c) const {
    return c < kChars && (set[c >> 6] >> (c & 63) & 1) != 0;
  }
  static void Add(std::vector<std::uint64_t>& set, std::uint32_t c) {
    if (c < kChars) set[c >> 6] |= std::uint64_t{1} << (c & 63);
  }

  static constexpr std::uint32_t kChars = 0x110000;
  std::string encoding_ = "UTF-8";
  std::vector<std::uint64_t> letters_;  // characters of the dictionary's words, any case
  std::vector<std::uint64_t> allowed_;  // letters plus every character Hunspell may look past
  std::vector<std::string> breaks_;     // BREAK patterns, as written and without ^ and $
  bool exact_ = true;  // no IGNORE or ICONV: the word's characters reach the lookup unchanged
  std::unordered_map<std::uint32_t, char> encoder_;  // one-byte encodings only
};

// Decides which variants to keep, on a pool of threads with a Hunspell object each.
class DropWords {
 public:
  // `inputText`: the input lines, each followed by LF; it must outlive this object. `workers`:
  // threads to check on (0: one per available core). Throws DictionaryError when the
  // dictionary cannot be read. A worker loads its own copy of the dictionary only when work
  // reaches it, so a small input costs one load.
  DropWords(const DictionaryFiles& files, std::string_view inputText, unsigned workers = 0);
  ~DropWords();
  DropWords(const DropWords&) = delete;
  DropWords& operator=(const DropWords&) = delete;

  // keep[i] = whether variants[i] stays: false when it equals an input line or the dictionary
  // accepts it. Returns when every variant is decided; rethrows a worker's failure.
  void Decide(std::span<const std::string_view> variants, std::uint8_t* keep);

  // How many variants went to Hunspell so far (the rest were decided without it).
  std::uint64_t checked();
  unsigned workers() const { return static_cast<unsigned>(threads_.size()); }

 private:
  class Checker;
  void Work();
  void Stop();

  DictionaryFiles files_;
  WordAlphabet alphabet_;
  std::unordered_set<std::string_view> inputLines_;

  std::mutex mutex_;
  std::condition_variable workReady_;
  std::condition_variable workDone_;
  std::span<const std::string_view> batch_;
  std::uint8_t* keep_ = nullptr;
  std::size_t next_ = 0;  // first variant of the batch nobody has claimed
  std::size_t done_ = 0;  // variants of the batch decided
  std::uint64_t checked_ = 0;
  std::exception_ptr failure_;
  bool stop_ = false;
  std::vector<std::thread> threads_;
};

// --drop-words=DICT for `variants` checks: DICT found in DICPATH's folders, then the system's,
// on as many workers as are worth their load. Throws DictionaryError.
std::unique_ptr<DropWords> OpenDropWords(std::string_view dict, std::string_view inputText,
                                         std::uint64_t variants);

// Passes on, in order, only the lines that DropWords keeps: a stage between a VariantWriter and
// the sink that would have taken its blocks. Holds one block at a time.
class DropWordsSink : public typo::BlockSink {
 public:
  DropWordsSink(DropWords& filter, typo::BlockSink& next) : filter_(filter), next_(next) {}
  void Write(std::string_view block, std::uint64_t lines) override;

 private:
  DropWords& filter_;
  typo::BlockSink& next_;
  std::vector<std::string_view> lines_;
  std::vector<std::uint8_t> keep_;
  std::string kept_;
};

// The same for records (a variant with its word, kind, position and key): passes on, in order,
// only those whose variant DropWords keeps. Records are held in batches; Flush passes on the
// last one.
class DropWordsRecordSink : public typo::AnnotatedSink {
 public:
  DropWordsRecordSink(DropWords& filter, typo::AnnotatedSink& next)
      : filter_(filter), next_(next) {}
  void Put(const typo::AnnotatedVariant& v) override;
  void Flush();

 private:
  struct Held {
    std::size_t offset, size;  // the variant, in text_
    std::string_view word;     // the input line, which outlives the run
    typo::TypoKind kind;
    std::size_t position;
    std::string_view key;  // into the neighbour table
  };
  DropWords& filter_;
  typo::AnnotatedSink& next_;
  std::string text_;
  std::vector<Held> held_;
  std::vector<std::string_view> variants_;
  std::vector<std::uint8_t> keep_;
  std::string_view lastWord_;  // the word and kind next_ was last told of
  typo::TypoKind lastKind_{};
  bool begun_ = false;
};

// Threads that checking can use: the cores this process may run on.
unsigned AvailableCores();

// Workers worth starting for `variants` checks: each loads its own dictionary first.
unsigned WorkersFor(std::uint64_t variants);

}  // namespace typogen
