#include "cli/drop_words.h"

#include <hunspell/hunspell.hxx>

#include <algorithm>
#include <cstdlib>

#include "cli/messages.h"
#include "typo/line_breaks.h"
#include "typo/worker_threads.h"

namespace typogen {
namespace {

std::mutex& LoadMutex() {
  // Hunspell keeps a process-wide case table, counted by every object's constructor and
  // destructor without a lock: objects are built and freed one at a time.
  static std::mutex mutex;
  return mutex;
}

}  // namespace

class DropWords::Checker {
 public:
  Checker(const DictionaryFiles& files, const WordAlphabet& alphabet)
      : hunspell_(files.aff.c_str(), files.dic.c_str()), alphabet_(alphabet) {
    // Hunspell reports no failure to load (a table it cannot allocate, say): it then accepts
    // no word, and every variant would pass as a typo.
    const auto& probes = alphabet.probes();
    if (!probes.empty() && std::none_of(probes.begin(), probes.end(),
                                        [&](const std::string& w) { return hunspell_.spell(w); }))
      throw DictionaryError(Format(_("Hunspell loaded no words from %s"), files.dic.c_str()));
  }
  ~Checker() = default;

  bool IsWord(std::string_view variant) {
    // Hunspell takes its marker of XML input for a word, also as a part split off at a break
    // point; and it stops reading at a NUL. Either way it would not be checking this variant.
    if (variant.find(SPELL_XML) != std::string_view::npos ||
        variant.find('\0') != std::string_view::npos)
      return false;
    if (!alphabet_.ToDictionaryEncoding(variant, word_)) return false;
    return hunspell_.spell(word_);
  }

 private:
  Hunspell hunspell_;
  const WordAlphabet& alphabet_;
  std::string word_;
};

namespace {
// Variants claimed at a time: about a millisecond of checking.
constexpr std::size_t kChunk = 256;
}  // namespace

DropWords::DropWords(const DictionaryFiles& files, std::string_view inputText, unsigned workers)
    : files_(files), alphabet_(files) {
  if (workers == 0) workers = static_cast<unsigned>(typo::Cores());
  // The loads begin at once, while the input lines are indexed.
  for (unsigned i = 0; i < workers; ++i) threads_.emplace_back([this] { Work(); });
  try {
    typo::ForEachLine(inputText, [&](std::string_view line) { inputLines_.insert(line); });
  } catch (...) {
    Stop();
    throw;
  }
}

DropWords::~DropWords() {
  Stop();
}

void DropWords::Stop() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  workReady_.notify_all();
  for (std::thread& t : threads_)
    if (t.joinable()) t.join();
}

void DropWords::Work() {
  std::unique_ptr<Checker> checker;
  std::exception_ptr failure;
  {
    std::lock_guard load(LoadMutex());
    try {
      bool stopping;
      {
        std::lock_guard lock(mutex_);
        stopping = stop_;
      }
      if (!stopping) checker = std::make_unique<Checker>(files_, alphabet_);
    } catch (...) {
      failure = std::current_exception();
    }
  }
  std::unique_lock lock(mutex_);
  if (failure && !failure_) failure_ = failure;
  if (checker) loaded_ = true;
  workDone_.notify_all();
  while (checker) {
    workReady_.wait(lock, [&] { return stop_ || (!failure_ && next_ < batch_.size()); });
    if (stop_) break;
    const std::size_t begin = next_, end = std::min(begin + kChunk, batch_.size());
    next_ = end;
    const std::span<const std::string_view> batch = batch_;
    std::uint8_t* const keep = keep_;
    lock.unlock();
    try {
      for (std::size_t i = begin; i < end; ++i) {
        const std::string_view v = batch[i];
        bool word = inputLines_.contains(v);
        if (!word && alphabet_.MayBeWord(v)) word = checker->IsWord(v);
        keep[i] = word ? 0 : 1;
      }
    } catch (...) {
      failure = std::current_exception();
    }
    lock.lock();
    done_ += end - begin;
    if (failure && !failure_) failure_ = failure;
    if (done_ == next_ && (next_ == batch_.size() || failure_)) workDone_.notify_all();
  }
  lock.unlock();
  std::lock_guard load(LoadMutex());
  checker.reset();
}

void DropWords::WaitLoaded() {
  std::unique_lock lock(mutex_);
  workDone_.wait(lock, [&] { return loaded_ || failure_; });
  if (failure_) std::rethrow_exception(failure_);
}

void DropWords::Decide(std::span<const std::string_view> variants, std::uint8_t* keep) {
  if (variants.empty()) return;
  std::unique_lock lock(mutex_);
  if (failure_) std::rethrow_exception(failure_);
  batch_ = variants;
  keep_ = keep;
  next_ = done_ = 0;
  workReady_.notify_all();
  workDone_.wait(lock, [&] { return done_ == next_ && (next_ == batch_.size() || failure_); });
  batch_ = {};
  keep_ = nullptr;
  next_ = done_ = 0;
  if (failure_) std::rethrow_exception(failure_);
}

std::unique_ptr<DropWords> OpenDropWords(std::string_view dict, std::string_view inputText,
                                         std::uint64_t variants) {
  const DictionaryFiles files = FindDictionary(dict, DictionaryFolders(std::getenv("DICPATH")));
  auto filter = std::make_unique<DropWords>(files, inputText, WorkersFor(variants));
  filter->WaitLoaded();
  return filter;
}

unsigned WorkersFor(std::uint64_t variants) {
  // A worker's own dictionary load (about 0.3 s) is worth about 100,000 checks.
  const std::uint64_t useful = 1 + variants / 100'000;
  return static_cast<unsigned>(std::min<std::uint64_t>(typo::Cores(), useful));
}

}  // namespace typogen
