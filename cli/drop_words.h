// --drop-words: leaves out the variants that are real words. A variant goes when a Hunspell
// dictionary accepts it as a correctly spelled word (Hunspell's own check of the whole string,
// with the dictionary's rules for case), or when it equals one of the input lines.
//
// The decision depends on the variant's bytes alone, so any output path can use it: the plain
// lines and records through the sinks of drop_words_sinks.h, which call DropWords::Decide. Checking
// costs microseconds a variant against nanoseconds to generate one, so it runs on every core, one
// Hunspell object per thread (they are not safe to share), and skips without asking Hunspell every
// variant that holds a character no word of the dictionary can hold (WordAlphabet).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_set>
#include <vector>

#include "cli/dictionary_files.h"
#include "cli/word_alphabet.h"

namespace typogen {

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

  // Returns when a worker has loaded the dictionary; rethrows the failure of a load before.
  void WaitLoaded();

  // keep[i] = whether variants[i] stays: false when it equals an input line or the dictionary
  // accepts it. Returns when every variant is decided; rethrows a worker's failure.
  void Decide(std::span<const std::string_view> variants, std::uint8_t* keep);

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
  std::exception_ptr failure_;
  bool loaded_ = false;  // a worker has its dictionary
  bool stop_ = false;
  std::vector<std::thread> threads_;
};

// --drop-words=DICT for `variants` checks: DICT found in DICPATH's folders, then the system's,
// on as many workers as are worth their load, once the first has loaded it. Throws
// DictionaryError.
std::unique_ptr<DropWords> OpenDropWords(std::string_view dict, std::string_view inputText,
                                         std::uint64_t variants);

// Workers worth starting for `variants` checks: each loads its own dictionary first.
unsigned WorkersFor(std::uint64_t variants);

}  // namespace typogen
