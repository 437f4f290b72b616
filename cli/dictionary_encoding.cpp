#include "cli/dictionary_encoding.h"

#include <unicode/ucnv.h>

#include <string_view>
#include <utility>

#include "cli/dictionary_files.h"
#include "cli/messages.h"

namespace typogen {
namespace {

// The one-byte encodings Hunspell knows, by the names it compares (the SET name in lower case,
// letters and digits only), with ICU's name for each. Hunspell reads any other name but "UTF-8"
// as ISO-8859-1.
constexpr std::pair<std::string_view, const char*> kHunspellEncodings[] = {
    {"iso88591", "ISO-8859-1"},   {"iso88592", "ISO-8859-2"},
    {"iso88593", "ISO-8859-3"},   {"iso88594", "ISO-8859-4"},
    {"iso88595", "ISO-8859-5"},   {"iso88596", "ISO-8859-6"},
    {"iso88597", "ISO-8859-7"},   {"iso88598", "ISO-8859-8"},
    {"iso88599", "ISO-8859-9"},   {"iso885910", "ISO-8859-10"},
    {"tis620", "TIS-620"},        {"tis6202533", "TIS-620"},
    {"iso885911", "TIS-620"},     {"iso885913", "ISO-8859-13"},
    {"iso885914", "ISO-8859-14"}, {"iso885915", "ISO-8859-15"},
    {"koi8r", "KOI8-R"},          {"koi8u", "KOI8-U"},
    {"cp1251", "windows-1251"},   {"microsoftcp1251", "windows-1251"},
    {"xisciias", "x-iscii-as"},   {"isciidevanagari", "ISCII,version=0"},
};

std::string HunspellName(std::string_view set) {
  std::string name;
  for (const char c : set) {
    if (c >= 'A' && c <= 'Z')
      name += static_cast<char>(c - 'A' + 'a');
    else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
      name += c;
  }
  return name;
}

}  // namespace

Decoder::Decoder(const std::string& encoding, const std::string& aff) {
  if (encoding == "UTF-8") return;
  const std::string name = HunspellName(encoding);
  // Hunspell compares "UTF-8" as written: "utf-8" gets ISO-8859-1's case rules, and ours would
  // not be Hunspell's.
  if (name == "utf8")
    throw DictionaryError(Format(_("%s says 'SET %s': Hunspell reads a dictionary as UTF-8 only "
                                   "when it says 'SET UTF-8', in capitals"),
                                 aff.c_str(), encoding.c_str()));
  const char* icuName = nullptr;
  for (const auto& [hunspell, icu] : kHunspellEncodings)
    if (hunspell == name) icuName = icu;
  UErrorCode status = U_ZERO_ERROR;
  UConverter* conv = icuName ? ucnv_open(icuName, &status) : nullptr;
  if (!conv || U_FAILURE(status))
    throw DictionaryError(Format(_("%s says 'SET %s', an encoding Hunspell does not know (it "
                                   "would read the words as ISO-8859-1)"),
                                 aff.c_str(), encoding.c_str()));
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
