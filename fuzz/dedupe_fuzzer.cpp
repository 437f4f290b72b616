// Duplicate removal on any lines, in several locales: the result is in collation order, holds no
// two equal lines, keeps for every input line the first line of its group in the input, and a
// second pass changes nothing. Equality and order are checked by other means than the library's
// sort keys: two lines are equal exactly when their lower-cased canonical decompositions are, and
// the order comes from ICU's string comparison.
#include <unicode/ucol.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "fuzz_utf8.h"
#include "typo/dedupe.h"
#include "typo/generators.h"
#include "typo/line_breaks.h"

namespace {

// The root order, Turkish and Azeri (dotted and dotless i), English, and Lithuanian (whose
// lower-casing adds combining dots).
constexpr const char* kLocales[] = {"", "tr_TR", "en_US", "lt_LT", "az"};
constexpr std::size_t kLocaleCount = std::size(kLocales);

struct Locale {
  std::string name;
  std::unique_ptr<typo::LineCollator> collator;
  UCollator* reference = nullptr;  // compares strings directly, without sort keys
  ~Locale() { ucol_close(reference); }
};

const Locale& LocaleAt(std::size_t i) {
  static std::unique_ptr<Locale> cache[kLocaleCount];
  if (!cache[i]) {
    auto l = std::make_unique<Locale>();
    l->name = kLocales[i];
    l->collator = std::make_unique<typo::LineCollator>(l->name);
    UErrorCode status = U_ZERO_ERROR;
    l->reference = ucol_open(l->name.c_str(), &status);
    ucol_setStrength(l->reference, UCOL_IDENTICAL);
    ucol_setAttribute(l->reference, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
    ucol_setAttribute(l->reference, UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
    FUZZ_CHECK(U_SUCCESS(status));
    cache[i] = std::move(l);
  }
  return *cache[i];
}

std::u16string ToUtf16(std::string_view s) {
  std::u16string out(s.size() + 1, u'\0');
  std::int32_t len = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strFromUTF8WithSub(out.data(), static_cast<std::int32_t>(out.size()), &len, s.data(),
                       static_cast<std::int32_t>(s.size()), 0xFFFD, nullptr, &status);
  FUZZ_CHECK(U_SUCCESS(status));
  out.resize(static_cast<std::size_t>(len));
  return out;
}

std::string ToUtf8(const std::u16string& s) {
  std::string out(s.size() * 3 + 1, '\0');
  std::int32_t len = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strToUTF8(out.data(), static_cast<std::int32_t>(out.size()), &len, s.data(),
              static_cast<std::int32_t>(s.size()), &status);
  FUZZ_CHECK(U_SUCCESS(status));
  out.resize(static_cast<std::size_t>(len));
  return out;
}

// Runs an ICU string function that writes into a buffer, growing the buffer as it asks.
template <class F>
std::u16string Grow(std::size_t guess, F&& f) {
  std::u16string out(guess, u'\0');
  for (;;) {
    UErrorCode status = U_ZERO_ERROR;
    const std::int32_t len = f(out.data(), static_cast<std::int32_t>(out.size()), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      out.resize(static_cast<std::size_t>(len));
      continue;
    }
    FUZZ_CHECK(U_SUCCESS(status));
    out.resize(static_cast<std::size_t>(len));
    return out;
  }
}

// Lower- or upper-cased by the locale's rules.
std::u16string Cased(const std::u16string& s, const std::string& locale, bool upper) {
  const auto fn = upper ? u_strToUpper : u_strToLower;
  return Grow(s.size() + 8, [&](char16_t* buf, std::int32_t cap, UErrorCode* status) {
    return fn(buf, cap, s.data(), static_cast<std::int32_t>(s.size()), locale.c_str(), status);
  });
}

std::u16string Nfd(const std::u16string& s) {
  UErrorCode status = U_ZERO_ERROR;
  const UNormalizer2* nfd = unorm2_getNFDInstance(&status);
  FUZZ_CHECK(U_SUCCESS(status));
  return Grow(s.size() + 8, [&](char16_t* buf, std::int32_t cap, UErrorCode* st) {
    return unorm2_normalize(nfd, s.data(), static_cast<std::int32_t>(s.size()), buf, cap, st);
  });
}

std::vector<std::string_view> Split(std::string_view text) {
  std::vector<std::string_view> lines;
  typo::ForEachLine(text, [&](std::string_view s) { lines.push_back(s); });
  return lines;
}

// Grows short inputs into many lines: the combined run's output (with its repeats), and each
// line again in upper case (lines equal but for case).
std::string Expand(std::string text, std::uint8_t how, const std::string& locale) {
  if (!text.empty() && text.back() != '\n') text += '\n';
  if (how & 1) {
    static const typo::NeighbourTable dic = typo::MakeTurkishQ();
    typo::OutputSize size;
    for (const typo::TypoKind kind : typo::kComboOrder)
      size += typo::Generator{kind, &dic}.MeasureText(text);
    if (size.lines <= 20'000 && size.bytes <= (std::uint64_t{1} << 20)) {
      typo::MemoryLineList out;
      typo::ComboRun(dic, typo::MemoryLineList(text), out);
      text += out.Text();
    }
  }
  if (how & 2) {
    std::string upper;
    for (const std::string_view line : Split(text))
      upper += ToUtf8(Cased(ToUtf16(line), locale, true)) + '\n';
    text += upper;
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const Locale& locale = LocaleAt(data[0] % kLocaleCount);
  const std::string text = Expand(std::string(reinterpret_cast<const char*>(data + 1), size - 1),
                                  static_cast<std::uint8_t>(data[0] >> 4), locale.name);
  const std::vector<std::string_view> lines = Split(text);

  // What the comparison sees of each line: equal lines have equal forms.
  std::vector<std::u16string> lower(lines.size());
  std::map<std::u16string, std::size_t> firstOfGroup;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    lower[i] = Cased(ToUtf16(lines[i]), locale.name, false);
    firstOfGroup.emplace(Nfd(lower[i]), i);
  }

  const std::vector<std::size_t> kept = typo::UniqueSortedOrder(lines, *locale.collator);
  // Strictly ascending: in collation order, and no two neighbours equal.
  for (std::size_t k = 1; k < kept.size(); ++k) {
    const std::u16string &a = lower[kept[k - 1]], &b = lower[kept[k]];
    FUZZ_CHECK(ucol_strcoll(locale.reference, a.data(), static_cast<std::int32_t>(a.size()),
                            b.data(), static_cast<std::int32_t>(b.size())) == UCOL_LESS);
  }
  // Exactly the first line of every group of equal lines survives: one per group, none twice.
  std::set<std::size_t> expected;
  for (const auto& [form, first] : firstOfGroup) expected.insert(first);
  const std::set<std::size_t> got(kept.begin(), kept.end());
  FUZZ_CHECK(got.size() == kept.size());
  FUZZ_CHECK(got == expected);

  // The text and list forms give the same lines, and a second pass changes nothing.
  std::string result;
  for (const std::size_t i : kept) (result += lines[i]) += '\n';
  FUZZ_CHECK(typo::RemoveDuplicatesText(text, *locale.collator) == result);
  FUZZ_CHECK(typo::RemoveDuplicatesText(result, *locale.collator) == result);
  typo::MemoryLineList list(text);
  typo::RemoveDuplicates(list, *locale.collator);
  FUZZ_CHECK(list.Text() == result);
  return 0;
}
