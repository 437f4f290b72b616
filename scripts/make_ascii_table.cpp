// Writes typo/ascii_table.inc: how ICU's Latin-ASCII and de-ASCII spell each letter of Unicode
// (general category L) that they change. Run by scripts/make-ascii-table.
#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/uvernum.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "typo/ascii_table.h"

namespace {

// `s` as a C++ string literal: printable ASCII as it is, the rest as octal escapes.
std::string Literal(std::string_view s) {
  std::string out = "\"";
  for (const char ch : s) {
    const auto b = static_cast<unsigned char>(ch);
    if (b == '"' || b == '\\') {
      out += '\\';
      out += ch;
    } else if (b >= 0x20 && b < 0x7F) {
      out += ch;
    } else {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\%03o", b);
      out += esc;
    }
  }
  return out + "\"";
}

const char* FoldName(typo::AsciiFold fold) {
  switch (fold) {
    case typo::AsciiFold::Same:
      return "Same";
    case typo::AsciiFold::One:
      return "One";
    case typo::AsciiFold::ByNext:
      return "ByNext";
    case typo::AsciiFold::InWord:
      return "InWord";
  }
  return "";
}

void Entry(char32_t c, const typo::AskedSpelling& s) {
  std::printf("    {0x%04X, AsciiFold::%s, %s, %s},\n", static_cast<unsigned>(c), FoldName(s.fold),
              Literal(s.spelling).c_str(), Literal(s.beforeLower).c_str());
}

bool operator==(const typo::AskedSpelling& a, const typo::AskedSpelling& b) {
  return a.fold == b.fold && a.spelling == b.spelling && a.beforeLower == b.beforeLower;
}

}  // namespace

int main() {
  const auto latin = typo::MakeAsciiTransliterator(typo::AsciiRules::Latin);
  const auto german = typo::MakeAsciiTransliterator(typo::AsciiRules::German);
  std::string latinEntries, germanEntries;
  std::printf(
      "// Written by scripts/make-ascii-table from ICU %s; do not edit. Included by "
      "ascii_table.cpp.\n"
      "constexpr char kTableIcuVersion[] = \"%s\";\n\n",
      U_ICU_VERSION, U_ICU_VERSION);
  std::printf("// Latin-ASCII: the letters it changes, by code point; any other letter stays.\n");
  std::printf("constexpr TableEntry kLatin[] = {\n");
  for (char32_t c = 0x80; c < 0x110000; ++c) {
    if (!u_isalpha(static_cast<UChar32>(c))) continue;
    const typo::AskedSpelling s = typo::AskTransliterator(*latin, c);
    if (s.fold != typo::AsciiFold::Same) Entry(c, s);
  }
  std::printf("};\n\n");
  std::printf("// de-ASCII: the letters it spells otherwise than Latin-ASCII.\n");
  std::printf("constexpr TableEntry kGerman[] = {\n");
  for (char32_t c = 0x80; c < 0x110000; ++c) {
    if (!u_isalpha(static_cast<UChar32>(c))) continue;
    const typo::AskedSpelling s = typo::AskTransliterator(*german, c);
    if (!(s == typo::AskTransliterator(*latin, c))) Entry(c, s);
  }
  std::printf("};\n");
  return 0;
}
