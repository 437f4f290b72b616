/*
 * Fills in printf-style messages as strings of whatever length they need, and words the error for
 * a result too large for memory.
 */
#include "cli/messages.h"

#include <cstdarg>
#include <cstdio>

#include "typo/human_numbers.h"

namespace typogen {

std::string Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  // The measuring pass uses up `args`, so the writing pass needs its own copy.
  va_copy(again, args);
  const int n = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string s;
  if (n > 0) {
    // One more for the NUL vsnprintf writes, cut off again below: "abc" takes 4, then 3. An empty
    // result or a failed format returns an empty string.
    s.resize(static_cast<std::size_t>(n) + 1);
    std::vsnprintf(s.data(), s.size(), format, again);
    s.resize(static_cast<std::size_t>(n));
  }
  va_end(again);
  return s;
}

std::string TranslatedOversizeMessage(const typo::OutputSize& size, std::uint64_t memory) {
  return Format(
      _("Not enough memory: the result would have %s lines (%s of text, about %s to hold it)"),
      typo::WithThousands(size.lines).c_str(), typo::HumanBytes(size.bytes).c_str(),
      typo::HumanBytes(memory, true).c_str());
}

}  // namespace typogen
