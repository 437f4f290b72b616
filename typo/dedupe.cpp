#include "typo/dedupe.h"

#include <unicode/ucol.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <stdexcept>

namespace typo {

std::string UserCollationLocale() {
  const char* value = nullptr;
  for (const char* name : {"LC_ALL", "LC_COLLATE", "LANG"}) {
    value = std::getenv(name);
    if (value && *value) break;
    value = nullptr;
  }
  if (!value) return "";
  std::string locale(value);
  locale = locale.substr(0, locale.find_first_of(".@"));
  // ICU reads C and POSIX as en_US_POSIX, which is case-sensitive: use the root order instead.
  if (locale == "C" || locale == "POSIX") return "";
  return locale;
}

struct LineCollator::Impl {
  UCollator* collator = nullptr;
  // Scratch buffers, reused between lines.
  mutable std::u16string utf16, lower;
  ~Impl() { ucol_close(collator); }
};

namespace {

void Check(UErrorCode status, const char* what) {
  if (U_FAILURE(status)) throw std::runtime_error(std::string(what) + ": " + u_errorName(status));
}

}  // namespace

LineCollator::LineCollator(const std::string& locale)
    : locale_(locale), impl_(std::make_unique<Impl>()) {
  UErrorCode status = U_ZERO_ERROR;
  impl_->collator = ucol_open(locale.c_str(), &status);
  Check(status, "Cannot open the collation");
  // Case is taken out by lower-casing first, so every difference that remains must count:
  // identical strength, with spaces and punctuation significant. Canonically equivalent
  // spellings (é precomposed or as e + U+0301) still compare equal.
  ucol_setStrength(impl_->collator, UCOL_IDENTICAL);
  ucol_setAttribute(impl_->collator, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
  ucol_setAttribute(impl_->collator, UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
  Check(status, "Cannot set up the collation");
}

LineCollator::~LineCollator() = default;

void LineCollator::AppendSortKey(std::string_view line, std::string& key) const {
  auto& utf16 = impl_->utf16;
  auto& lower = impl_->lower;
  UErrorCode status = U_ZERO_ERROR;
  std::int32_t len = 0;
  utf16.resize(line.size() + 1);
  u_strFromUTF8WithSub(utf16.data(), static_cast<std::int32_t>(utf16.size()), &len, line.data(),
                       static_cast<std::int32_t>(line.size()), 0xFFFD, nullptr, &status);
  Check(status, "Cannot read a line");
  for (;;) {
    status = U_ZERO_ERROR;
    lower.resize(std::max<std::size_t>(lower.size(), static_cast<std::size_t>(len) + 1));
    const std::int32_t n = u_strToLower(lower.data(), static_cast<std::int32_t>(lower.size()),
                                        utf16.data(), len, locale_.c_str(), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      lower.resize(static_cast<std::size_t>(n) + 1);
      continue;
    }
    Check(status, "Cannot lower-case a line");
    len = n;
    break;
  }
  const std::size_t start = key.size();
  std::size_t room = std::max<std::size_t>(64, 4 * static_cast<std::size_t>(len) + 16);
  for (;;) {
    key.resize(start + room);
    const std::int32_t need = ucol_getSortKey(impl_->collator, lower.data(), len,
                                              reinterpret_cast<std::uint8_t*>(key.data() + start),
                                              static_cast<std::int32_t>(room));
    if (need <= 0) throw std::runtime_error("Cannot build a sort key");
    if (static_cast<std::size_t>(need) <= room) {
      key.resize(start + static_cast<std::size_t>(need));
      return;
    }
    room = static_cast<std::size_t>(need);
  }
}

int LineCollator::Compare(std::string_view a, std::string_view b) const {
  std::string ka, kb;
  AppendSortKey(a, ka);
  AppendSortKey(b, kb);
  return ka.compare(kb);
}

std::vector<std::size_t> UniqueSortedOrder(const std::vector<std::string_view>& lines,
                                           const LineCollator& collator) {
  std::string keys;  // every key, one after the other
  std::vector<std::size_t> ends(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    collator.AppendSortKey(lines[i], keys);
    ends[i] = keys.size();
  }
  const auto key = [&](std::size_t i) {
    const std::size_t begin = i ? ends[i - 1] : 0;
    return std::string_view(keys).substr(begin, ends[i] - begin);
  };
  std::vector<std::size_t> order(lines.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  // Stable: the first line of each group of equal lines comes first and is the one kept.
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return key(a) < key(b); });
  const auto last = std::unique(order.begin(), order.end(),
                                [&](std::size_t a, std::size_t b) { return key(a) == key(b); });
  order.erase(last, order.end());
  return order;
}

std::string RemoveDuplicatesText(std::string_view text, const LineCollator& collator) {
  std::vector<std::string_view> lines;
  ForEachLine(text, [&](std::string_view s) { lines.push_back(s); });
  std::string out;
  out.reserve(text.size() + 1);
  for (std::size_t i : UniqueSortedOrder(lines, collator)) {
    out += lines[i];
    out += '\n';
  }
  return out;
}

void RemoveDuplicates(LineList& lines, const LineCollator& collator) {
  // Everything is computed before the list changes, so a failure leaves it as it was.
  const std::string result = RemoveDuplicatesText(lines.Text(), collator);
  const auto count = static_cast<std::uint64_t>(std::count(result.begin(), result.end(), '\n'));
  UpdateBatch batch(lines);
  lines.Clear();
  lines.AddBlock(result, count);
}

void RemoveDuplicates(LineList& lines) {
  RemoveDuplicates(lines, LineCollator(UserCollationLocale()));
}

}  // namespace typo
