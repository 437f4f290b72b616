#include "cli/drop_words.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/utf8.h>
#include <unistd.h>
#include <hunspell/hunspell.hxx>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "cli/messages.h"

namespace typogen {
namespace {

// Debian splits these languages' dictionaries by country: hunspell-en-us, hunspell-de-at...
constexpr std::string_view kLanguagesByCountry[] = {"de", "en", "pt"};

// Hunspell's SET names that ICU does not know by that name.
const char* IcuEncodingName(const std::string& set) {
  if (set == "microsoft-cp1251") return "windows-1251";
  if (set == "ISCII-DEVANAGARI") return "ISCII,version=0";
  return set.c_str();
}

bool IsRegularFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string ReadDictionaryFile(const std::string& path) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    const int error = errno;  // before gettext, which may change it
    throw DictionaryError(
        Format(_("cannot read the dictionary file %s: %s"), path.c_str(), std::strerror(error)));
  }
  std::string data;
  char buf[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0) {
      data.append(buf, static_cast<std::size_t>(n));
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      const int error = errno;
      ::close(fd);
      throw DictionaryError(
          Format(_("cannot read the dictionary file %s: %s"), path.c_str(), std::strerror(error)));
    }
  }
  ::close(fd);
  if (std::string_view(data).starts_with("\xEF\xBB\xBF")) data.erase(0, 3);
  return data;
}

// Calls f(line) for each line of `text`, without its LF or CR LF.
template <typename F>
void ForEachLine(std::string_view text, F f) {
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    f(line);
    text.remove_prefix(std::min(end + 1, text.size()));
  }
}

std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) fields.push_back(line.substr(start, i - start));
  }
  return fields;
}

// A stem or an affix without its flags ("kitap/12,40": "kitap"); "\/" is a slash of the word.
std::string WithoutFlags(std::string_view s) {
  std::string word;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == '/') {
      word += '/';
      ++i;
    } else if (s[i] == '/') {
      break;
    } else {
      word += s[i];
    }
  }
  return word;
}

// The word of one .dic line: morphological fields follow a tab, or a space before "xx:".
std::string DicWord(std::string_view line) {
  line = line.substr(0, std::min(line.find('\t'), line.size()));
  if (line.find('/') == std::string_view::npos) {
    for (std::size_t i = 0; i + 3 < line.size(); ++i) {
      if (line[i] == ' ' && line[i + 1] != ' ' && line[i + 2] != ' ' && line[i + 3] == ':') {
        line = line.substr(0, i);
        break;
      }
    }
  }
  return WithoutFlags(line);
}

// Calls f(line) for each LF-terminated line of `text`, without its LF.
template <typename F>
void ForEachLfLine(std::string_view text, F f) {
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    f(text.substr(0, end));
    text.remove_prefix(std::min(end + 1, text.size()));
  }
}

bool IsNumberChar(std::uint32_t c) {
  return (c >= '0' && c <= '9') || c == '.' || c == ',' || c == '-';
}

std::mutex& LoadMutex() {
  // Hunspell keeps a process-wide case table, counted by every object's constructor and
  // destructor without a lock: objects are built and freed one at a time.
  static std::mutex mutex;
  return mutex;
}

}  // namespace

// ---- finding a dictionary ----

std::vector<std::string> DictionaryFolders(const char* dicpath) {
  std::vector<std::string> folders;
  for (std::string_view rest = dicpath ? dicpath : ""; !rest.empty();) {
    const std::size_t colon = std::min(rest.find(':'), rest.size());
    if (colon > 0) folders.emplace_back(rest.substr(0, colon));
    rest.remove_prefix(std::min(colon + 1, rest.size()));
  }
  for (const char* system :
       {"/usr/share/hunspell", "/usr/share/myspell", "/usr/share/myspell/dicts"})
    folders.emplace_back(system);
  return folders;
}

std::string DebianPackageFor(std::string_view name) {
  auto lower = [](std::string_view s) {
    std::string out(s);
    for (char& c : out)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
  };
  const std::size_t sep = std::min(name.find_first_of("_-"), name.size());
  const std::string language = lower(name.substr(0, sep));
  std::string_view rest = sep < name.size() ? name.substr(sep + 1) : std::string_view();
  const std::string country =
      lower(rest.substr(0, std::min(rest.find_first_of("_-.@"), rest.size())));
  if (!country.empty() && std::find(std::begin(kLanguagesByCountry), std::end(kLanguagesByCountry),
                                    language) != std::end(kLanguagesByCountry))
    return "hunspell-" + language + "-" + country;
  return "hunspell-" + language;
}

DictionaryFiles FindDictionary(std::string_view dict, const std::vector<std::string>& folders) {
  if (dict.find('/') != std::string_view::npos || dict.ends_with(".dic")) {
    std::string base(dict);
    if (base.ends_with(".dic")) base.resize(base.size() - 4);
    return {base + ".aff", base + ".dic"};
  }
  std::string where;
  if (!dict.empty()) {
    for (const std::string& folder : folders) {
      const std::string base = folder + "/" + std::string(dict);
      if (IsRegularFile(base + ".dic") && IsRegularFile(base + ".aff"))
        return {base + ".aff", base + ".dic"};
    }
  }
  for (const std::string& folder : folders) where += (where.empty() ? "" : ", ") + folder;
  throw DictionaryError(Format(_("no Hunspell dictionary named '%s' in %s (DICPATH adds "
                                 "folders); the Debian package %s usually brings it"),
                               std::string(dict).c_str(), where.c_str(),
                               DebianPackageFor(dict).c_str()));
}

// ---- the alphabet ----

namespace {

// Decodes text in the dictionary's encoding, one character at a time.
class Decoder {
 public:
  explicit Decoder(const std::string& encoding) {
    if (encoding == "UTF-8") return;
    UErrorCode status = U_ZERO_ERROR;
    UConverter* conv = ucnv_open(IcuEncodingName(encoding), &status);
    if (U_FAILURE(status))
      throw DictionaryError(Format(_("unknown dictionary encoding '%s'"), encoding.c_str()));
    // Hunspell's other encodings are all one byte a character.
    table_.assign(256, -1);
    for (int b = 1; b < 256; ++b) {
      const char byte = static_cast<char>(b);
      UChar out[4];
      status = U_ZERO_ERROR;
      ucnv_reset(conv);
      const int32_t n = ucnv_toUChars(conv, out, 4, &byte, 1, &status);
      if (U_SUCCESS(status) && n == 1 && out[0] != 0xFFFD && out[0] != 0x1A) table_[b] = out[0];
    }
    ucnv_close(conv);
  }
  bool utf8() const { return table_.empty(); }

  template <typename F>
  void ForEachChar(std::string_view s, F f) const {
    if (utf8()) {
      const auto* p = reinterpret_cast<const std::uint8_t*>(s.data());
      const auto n = static_cast<int32_t>(s.size());
      for (int32_t i = 0; i < n;) {
        UChar32 c;
        U8_NEXT(p, i, n, c);
        if (c >= 0) f(static_cast<std::uint32_t>(c));
      }
    } else {
      for (const char ch : s)
        if (const int32_t c = table_[static_cast<std::uint8_t>(ch)]; c >= 0)
          f(static_cast<std::uint32_t>(c));
    }
  }
  // Byte of each character the encoding has (empty for UTF-8).
  std::unordered_map<std::uint32_t, char> Encoder() const {
    std::unordered_map<std::uint32_t, char> map;
    for (int b = 1; b < static_cast<int>(table_.size()); ++b)
      if (table_[b] >= 0) map.emplace(static_cast<std::uint32_t>(table_[b]), static_cast<char>(b));
    return map;
  }

 private:
  std::vector<int32_t> table_;
};

}  // namespace

WordAlphabet::WordAlphabet(const DictionaryFiles& files)
    : letters_(kChars / 64), allowed_(kChars / 64) {
  const std::string aff = ReadDictionaryFile(files.aff);
  const std::string dic = ReadDictionaryFile(files.dic);

  ForEachLine(aff, [&](std::string_view line) {
    const auto f = Fields(line);
    if (f.size() >= 2 && f[0] == "SET") encoding_ = std::string(f[1]);
  });
  const Decoder decoder(encoding_);
  std::vector<std::uint64_t> raw(kChars / 64);
  auto addAll = [&](std::vector<std::uint64_t>& set, std::string_view s) {
    decoder.ForEachChar(s, [&](std::uint32_t c) { Add(set, c); });
  };

  // Stems: the first line is their count.
  bool first = true;
  ForEachLine(dic, [&](std::string_view line) {
    if (!first) addAll(raw, DicWord(line));
    first = false;
  });

  // Affixes: a header "SFX flag Y|N count", then `count` rules "SFX flag strip add[/flags] ...".
  std::unordered_map<std::string, long> rulesLeft;
  bool sawBreak = false;
  long breaksLeft = -1;
  ForEachLine(aff, [&](std::string_view line) {
    const auto f = Fields(line);
    if (f.empty() || f[0].starts_with('#')) return;
    const std::string_view key = f[0];
    if ((key == "PFX" || key == "SFX") && f.size() >= 4) {
      long& left = rulesLeft[std::string(key) + " " + std::string(f[1])];
      if (left <= 0) {
        left = std::strtol(std::string(f[3]).c_str(), nullptr, 10);
      } else {
        --left;
        if (f[3] != "0") addAll(raw, WithoutFlags(f[3]));
      }
    } else if (key == "CHECKCOMPOUNDPATTERN" && f.size() >= 4) {
      addAll(raw, f[3]);  // a compound may show this text in place of the pattern's
    } else if (key == "IGNORE" && f.size() >= 2) {
      addAll(allowed_, f[1]);
      exact_ = false;
    } else if (key == "ICONV" && f.size() >= 3) {
      addAll(allowed_, f[1]);
      addAll(allowed_, f[2]);
      exact_ = false;
    } else if (key == "BREAK" && f.size() >= 2) {
      sawBreak = true;
      if (breaksLeft < 0) {
        breaksLeft = std::strtol(std::string(f[1]).c_str(), nullptr, 10);
      } else if (breaksLeft > 0) {
        --breaksLeft;
        breaks_.emplace_back(f[1]);
      }
    }
  });
  if (!sawBreak) breaks_ = {"-", "^-", "-$"};  // Hunspell's default
  // Hunspell splits at an anchored pattern at its end of the word, but also wherever the
  // pattern's text, anchor included, stands inside it ("kitap-$a" is two words): both count.
  for (std::size_t i = 0, n = breaks_.size(); i < n; ++i) {
    std::string core = breaks_[i];
    if (core.starts_with('^')) core.erase(0, 1);
    if (core.ends_with('$')) core.pop_back();
    if (!core.empty()) breaks_.push_back(core);
  }
  for (const std::string& pattern : breaks_) addAll(allowed_, pattern);

  // Hunspell looks a word up in lower case and capitalised too: every character whose upper,
  // lower, title or folded form is a letter is one, and so are those forms.
  auto isRaw = [&](UChar32 c) { return c >= 0 && c < static_cast<UChar32>(kChars) && Has(raw, c); };
  for (UChar32 c = 0; c < static_cast<UChar32>(kChars); ++c) {
    const UChar32 forms[] = {c, u_tolower(c), u_toupper(c), u_totitle(c),
                             u_foldCase(c, U_FOLD_CASE_DEFAULT)};
    if (std::any_of(std::begin(forms), std::end(forms), isRaw))
      for (const UChar32 form : forms) Add(letters_, static_cast<std::uint32_t>(form));
  }
  // Turkish and Azeri pair i with İ and ı with I; German matches SS with ß.
  constexpr std::uint32_t kIs[] = {'i', 'I', 0x130, 0x131};
  if (std::any_of(std::begin(kIs), std::end(kIs),
                  [&](std::uint32_t c) { return Has(letters_, c); }))
    for (const std::uint32_t c : kIs) Add(letters_, c);
  if (Has(letters_, 0xDF) || Has(letters_, 0x1E9E))
    for (const std::uint32_t c : {std::uint32_t{'s'}, std::uint32_t{'S'}, 0xDFu, 0x1E9Eu})
      Add(letters_, c);

  for (std::size_t i = 0; i < allowed_.size(); ++i) allowed_[i] |= letters_[i];
  for (std::uint32_t c = '0'; c <= '9'; ++c) Add(allowed_, c);
  for (const char c : {'.', ',', '-', ' '}) Add(allowed_, static_cast<std::uint32_t>(c));

  if (!decoder.utf8()) encoder_ = decoder.Encoder();
}

bool WordAlphabet::MayBeWord(std::string_view word) const {
  // Hunspell passes over leading spaces and trailing dots before it looks a word up (and
  // accepts what is left of "", "..." or "  ").
  std::size_t begin = 0, end = word.size();
  while (begin < end && word[begin] == ' ') ++begin;
  while (end > begin && word[end - 1] == '.') --end;

  const auto* p = reinterpret_cast<const std::uint8_t*>(word.data());
  const auto n = static_cast<int32_t>(word.size());
  bool letters = true, number = true;
  for (int32_t i = 0; i < n;) {
    const auto at = static_cast<std::size_t>(i);
    UChar32 c;
    U8_NEXT(p, i, n, c);
    if (c < 0 || !Has(allowed_, static_cast<std::uint32_t>(c))) return false;
    if (at >= begin && at < end) {
      letters = letters && Has(letters_, static_cast<std::uint32_t>(c));
      number = number && IsNumberChar(static_cast<std::uint32_t>(c));
    }
  }
  if (!exact_ || letters || number) return true;
  // Otherwise only a break point ("kitap-kalem") can split it into words and numbers.
  return std::any_of(breaks_.begin(), breaks_.end(),
                     [&](const std::string& b) { return word.find(b) != std::string_view::npos; });
}

bool WordAlphabet::ToDictionaryEncoding(std::string_view word, std::string& out) const {
  if (encoder_.empty()) {
    out.assign(word);
    return true;
  }
  out.clear();
  const auto* p = reinterpret_cast<const std::uint8_t*>(word.data());
  const auto n = static_cast<int32_t>(word.size());
  for (int32_t i = 0; i < n;) {
    UChar32 c;
    U8_NEXT(p, i, n, c);
    const auto it = c < 0 ? encoder_.end() : encoder_.find(static_cast<std::uint32_t>(c));
    if (it == encoder_.end()) return false;
    out += it->second;
  }
  return true;
}

// ---- checking ----

class DropWords::Checker {
 public:
  Checker(const DictionaryFiles& files, const WordAlphabet& alphabet)
      : hunspell_(files.aff.c_str(), files.dic.c_str()), alphabet_(alphabet) {}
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
  if (workers == 0) workers = AvailableCores();
  // The loads begin at once, while the input lines are indexed.
  for (unsigned i = 0; i < workers; ++i) threads_.emplace_back([this] { Work(); });
  try {
    ForEachLfLine(inputText, [&](std::string_view line) { inputLines_.insert(line); });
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
  if (failure) {
    if (!failure_) failure_ = failure;
    workDone_.notify_all();
  }
  while (checker) {
    workReady_.wait(lock, [&] { return stop_ || (!failure_ && next_ < batch_.size()); });
    if (stop_) break;
    const std::size_t begin = next_, end = std::min(begin + kChunk, batch_.size());
    next_ = end;
    const std::span<const std::string_view> batch = batch_;
    std::uint8_t* const keep = keep_;
    lock.unlock();
    std::uint64_t asked = 0;
    try {
      for (std::size_t i = begin; i < end; ++i) {
        const std::string_view v = batch[i];
        bool word = inputLines_.contains(v);
        if (!word && alphabet_.MayBeWord(v)) {
          ++asked;
          word = checker->IsWord(v);
        }
        keep[i] = word ? 0 : 1;
      }
    } catch (...) {
      failure = std::current_exception();
    }
    lock.lock();
    checked_ += asked;
    done_ += end - begin;
    if (failure && !failure_) failure_ = failure;
    if (done_ == next_ && (next_ == batch_.size() || failure_)) workDone_.notify_all();
  }
  lock.unlock();
  std::lock_guard load(LoadMutex());
  checker.reset();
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

std::uint64_t DropWords::checked() {
  std::lock_guard lock(mutex_);
  return checked_;
}

void DropWordsSink::Write(std::string_view block, std::uint64_t /*lines*/) {
  lines_.clear();
  ForEachLfLine(block, [&](std::string_view line) { lines_.push_back(line); });
  keep_.resize(lines_.size());
  filter_.Decide(lines_, keep_.data());
  kept_.clear();
  std::uint64_t count = 0;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (!keep_[i]) continue;
    kept_.append(lines_[i]);
    kept_ += '\n';
    ++count;
  }
  if (count > 0) next_.Write(kept_, count);
}

void DropWordsRecordSink::Put(const typo::AnnotatedVariant& v) {
  const std::size_t offset = text_.size();
  v.AppendVariant(text_);
  held_.push_back({offset, text_.size() - offset, v.word, v.kind, v.position, v.key});
  if (text_.size() >= typo::VariantWriter::kDefaultBlock) Flush();
}

void DropWordsRecordSink::Flush() {
  variants_.clear();
  for (const Held& h : held_) variants_.push_back(std::string_view(text_).substr(h.offset, h.size));
  keep_.resize(held_.size());
  filter_.Decide(variants_, keep_.data());
  for (std::size_t i = 0; i < held_.size(); ++i) {
    if (!keep_[i]) continue;
    const Held& h = held_[i];
    if (!begun_ || h.word.data() != lastWord_.data() || h.word.size() != lastWord_.size() ||
        h.kind != lastKind_) {
      next_.BeginWord(h.word, h.kind);
      lastWord_ = h.word;
      lastKind_ = h.kind;
      begun_ = true;
    }
    next_.Put({h.word, h.kind, h.position, h.key, {variants_[i]}});
  }
  held_.clear();
  text_.clear();
}

std::unique_ptr<DropWords> OpenDropWords(std::string_view dict, std::string_view inputText,
                                         std::uint64_t variants) {
  const DictionaryFiles files = FindDictionary(dict, DictionaryFolders(std::getenv("DICPATH")));
  return std::make_unique<DropWords>(files, inputText, WorkersFor(variants));
}

unsigned AvailableCores() {
  cpu_set_t set;
  if (::sched_getaffinity(0, sizeof set, &set) == 0) {
    const int n = CPU_COUNT(&set);
    if (n > 0) return static_cast<unsigned>(n);
  }
  return std::max(1u, std::thread::hardware_concurrency());
}

unsigned WorkersFor(std::uint64_t variants) {
  // A worker's own dictionary load (about 0.3 s) is worth about 100,000 checks.
  const std::uint64_t useful = 1 + variants / 100'000;
  return static_cast<unsigned>(std::min<std::uint64_t>(AvailableCores(), useful));
}

}  // namespace typogen
