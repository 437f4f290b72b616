// A Hunspell dictionary's encoding (its SET line): UTF-8, or one of the one-byte encodings
// Hunspell knows, read through ICU's converters.
#pragma once

#include <unicode/utf8.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace typogen {

// Decodes text in the dictionary's encoding, one character at a time.
class Decoder {
 public:
  // `encoding`: the SET name of the .aff file `aff`. Throws DictionaryError for a name Hunspell
  // does not read as its encoding ("utf-8", "windows-1254": it would take ISO-8859-1).
  Decoder(const std::string& encoding, const std::string& aff);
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
  std::unordered_map<std::uint32_t, char> Encoder() const;

 private:
  std::vector<int32_t> table_;
};

}  // namespace typogen
