#include "cli/dictionary_encoding.h"

#include <unicode/ucnv.h>

#include "cli/dictionary_files.h"
#include "cli/messages.h"

namespace typogen {
namespace {

// Hunspell's SET names that ICU does not know by that name.
const char* IcuEncodingName(const std::string& set) {
  if (set == "microsoft-cp1251") return "windows-1251";
  if (set == "ISCII-DEVANAGARI") return "ISCII,version=0";
  return set.c_str();
}

}  // namespace

Decoder::Decoder(const std::string& encoding) {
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

std::unordered_map<std::uint32_t, char> Decoder::Encoder() const {
  std::unordered_map<std::uint32_t, char> map;
  for (int b = 1; b < static_cast<int>(table_.size()); ++b)
    if (table_[b] >= 0) map.emplace(static_cast<std::uint32_t>(table_[b]), static_cast<char>(b));
  return map;
}

}  // namespace typogen
