#include <gtest/gtest.h>
#include <unicode/normalizer2.h>
#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/uvernum.h>

#include <memory>

#include "typo/annotated_variants.h"
#include "typo/ascii_folding.h"
#include "typo/ascii_table.h"
#include "typo/generators.h"

namespace typo {
namespace {

struct Expected {
  std::string variant;
  std::size_t position;  // 0: every letter at once
};

struct Case {
  AsciiRules rules;
  std::string word;
  std::vector<Expected> variants;
};

TEST(AsciiTypos, EachLetterThenAllAtOnce) {
  using enum AsciiRules;
  const Case cases[] = {
      {Latin, "çiçek", {{"ciçek", 1}, {"çicek", 3}, {"cicek", 0}}},
      {Latin, "şampuan", {{"sampuan", 1}}},
      {Latin, "İstanbul", {{"Istanbul", 1}}},
      {Latin, "ığdır", {{"iğdır", 1}, {"ıgdır", 2}, {"ığdir", 4}, {"igdir", 0}}},
      {Latin, "ÖZGÜR", {{"OZGÜR", 1}, {"ÖZGUR", 4}, {"OZGUR", 0}}},
      {Latin, "kitap", {}},
      {Latin, "", {}},
      {Latin, "Straße", {{"Strasse", 5}}},
      {Latin, "😀ü", {{"😀u", 2}}},  // positions count characters
      {Latin, "αβγ 1,5€", {}},     // Greek letters and symbols stay
      {Latin,
       "\xff"
       "ç",
       {{"\xff"
         "c",
         2}}},  // malformed bytes are no letter
      {German, "Äpfel", {{"Aepfel", 1}}},
      {German, "ÄRGER", {{"AERGER", 1}}},  // Ä before a capital: AE
      {German,
       "Müßiggänger",
       {{"Mueßiggänger", 2}, {"Müssiggänger", 3}, {"Müßiggaenger", 7}, {"Muessiggaenger", 0}}},
      {German, "çiçek", {{"ciçek", 1}, {"çicek", 3}, {"cicek", 0}}},
      // In a word of capitals, what is written as lower-case letters is written in capitals.
      {German, "STRAßE", {{"STRASSE", 5}}},
      {Latin, "STRAßE", {{"STRASSE", 5}}},
      {German, "ÄRGER", {{"AERGER", 1}}},
      {German, "Ärger", {{"Aerger", 1}}},  // capitalised: as the rules say
      {German, "ß", {{"ss", 1}}},          // no capital: no word of capitals
      {German, "MÄßIG", {{"MAEßIG", 2}, {"MÄSSIG", 3}, {"MAESSIG", 0}}},
      {Latin,
       "Große STRAßE-ß",
       {{"Grosse STRAßE-ß", 4},
        {"Große STRASSE-ß", 11},
        {"Große STRAßE-ss", 14},
        {"Grosse STRASSE-ss", 0}}},
      {Latin, "ÆON æon", {{"AEON æon", 1}, {"ÆON aeon", 5}, {"AEON aeon", 0}}},
      // A letter written with combining marks is one letter, at the position of its first
      // character.
      {Latin, "c\u0327ic\u0327ek", {{"cic\u0327ek", 1}, {"c\u0327icek", 4}, {"cicek", 0}}},
      {Latin, "I\u0307stanbul", {{"Istanbul", 1}}},
      {Latin, "ç\u0301a", {{"ca", 1}}},
      {Latin, "😀s\u0327ü", {{"😀sü", 2}, {"😀s\u0327u", 4}, {"😀su", 0}}},
      {German,
       "A\u0308rger A\u0308RGER a\u0308",
       {{"Aerger A\u0308RGER a\u0308", 1},
        {"A\u0308rger AERGER a\u0308", 8},
        {"A\u0308rger A\u0308RGER ae", 15},
        {"Aerger AERGER ae", 0}}},
      {Latin, "1\u0308 \u0308 α\u0301", {}},  // marks on no Latin letter stay
  };
  for (const Case& c : cases) {
    const AsciiFolding folding(c.rules);
    const Generator g{TypoKind::Ascii, nullptr, &folding};
    std::vector<VariantRecord> expected;
    for (const Expected& e : c.variants)
      expected.push_back({e.variant, c.word, TypoKind::Ascii, e.position, ""});
    EXPECT_EQ(AnnotatedVariants(g, c.word), expected) << c.word;

    std::vector<std::string> plain;
    for (const Expected& e : c.variants) plain.push_back(e.variant);
    EXPECT_EQ(Variants(g, c.word), plain) << c.word;
    StringSink sink;
    VariantWriter out(sink);
    g(c.word, out);
    out.Flush();
    EXPECT_EQ(g.Measure(c.word), (OutputSize{sink.count, sink.text.size()})) << c.word;
  }
}

// ICU's own spelling of each letter in its whole word, asked letter by letter: what the kept
// spellings must give for words without marks and outside words of capitals.
struct Spelled {
  std::size_t offset, length, position;
  std::string replacement;
};
std::vector<Spelled> InWord(AsciiRules rules, std::string_view word) {
  UErrorCode status = U_ZERO_ERROR;
  const std::unique_ptr<icu::Transliterator> t(icu::Transliterator::createInstance(
      rules == AsciiRules::German ? "de-ASCII" : "Latin-ASCII", UTRANS_FORWARD, status));
  const icu::UnicodeString text = icu::UnicodeString::fromUTF8(word);
  std::vector<Spelled> changes;
  std::size_t offset = 0, position = 0;
  for (std::int32_t i = 0; i < text.length();) {
    const UChar32 c = text.char32At(i);
    const std::int32_t end = i + U16_LENGTH(c);
    std::string letter;
    text.tempSubStringBetween(i, end).toUTF8String(letter);
    ++position;
    if (c >= 0x80 && u_isalpha(c)) {
      icu::UnicodeString changed(text);
      UTransPosition at{0, changed.length(), i, end};
      t->finishTransliteration(changed, at);
      std::string spelled;
      changed.tempSubStringBetween(i, end + changed.length() - text.length()).toUTF8String(spelled);
      if (spelled != letter) changes.push_back({offset, letter.size(), position, spelled});
    }
    offset += letter.size();
    i = end;
  }
  return changes;
}

TEST(AsciiFolding, KeepsTheSpellingICUGivesInTheWord) {
  // Each letter before and after lower case, capitals, digits, spaces and nothing.
  const std::vector<std::string> words = {
      "Äa ÄA Ä Ä1 aÄ 1Ä ÄÖÜäöüß Ää ÖöÜü",
      "ǅungla ǄUNGLA Ǆa ǅ ǆ",
      "Æther ÆTHER Œuvre œ",
      "çğıİöşü ÇĞIİÖŞÜ ÇĞİÖŞÜa",
      "ŉa ĸa Ŋŋ ẞa ẞ Þórr ĦħĿŀ",
      "ﬁne ＡＢｃ ªº ǈǋ Ǳa",
      "αβγ жук ÅåǺǻ Ǽa ǼA",
      "ÄÄÄa ÜÜÜ öÖöÖ Ää1Ää",
  };
  // Every letter of one or two bytes, which words of ASCII and such letters spell quickly, after
  // a lower-case letter and before a lower-case letter, a capital, another such letter, a digit
  // and nothing.
  std::vector<std::string> quick;
  for (UChar32 c = 0x80; c < 0x800; ++c) {
    if (!u_isalpha(c)) continue;
    std::string letter;
    icu::UnicodeString(c).toUTF8String(letter);
    quick.push_back("a" + letter + "a a" + letter + "A a" + letter + "ä a" + letter + "1 a" +
                    letter);
  }
  for (const AsciiRules rules : {AsciiRules::Latin, AsciiRules::German}) {
    const AsciiFolding folding(rules);
    AsciiChanges changes;
    for (const std::string& word : quick) {
      folding.Changes(word, changes);
      const std::vector<Spelled> expected = InWord(rules, word);
      ASSERT_EQ(changes.list.size(), expected.size()) << word;
      for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(changes.list[i].offset, expected[i].offset) << word;
        EXPECT_EQ(changes.list[i].position, expected[i].position) << word;
        EXPECT_EQ(changes.list[i].replacement, expected[i].replacement) << word << " " << i;
      }
    }
  }
  for (const AsciiRules rules : {AsciiRules::Latin, AsciiRules::German}) {
    const AsciiFolding warm(rules);
    AsciiChanges spelled;
    const std::vector<AsciiChange>& changes = spelled.list;
    for (int pass = 0; pass < 2; ++pass) {
      for (const std::string& word : words) {
        warm.Changes(word, spelled);
        const std::vector<Spelled> expected = InWord(rules, word);
        ASSERT_EQ(changes.size(), expected.size()) << word;
        for (std::size_t i = 0; i < changes.size(); ++i) {
          EXPECT_EQ(changes[i].offset, expected[i].offset) << word;
          EXPECT_EQ(changes[i].length, expected[i].length) << word;
          EXPECT_EQ(changes[i].position, expected[i].position) << word;
          EXPECT_EQ(changes[i].replacement, expected[i].replacement) << word << " " << i;
        }
      }
    }
  }
}

// The kept table spells every letter as the system's ICU does, for both rule sets.
TEST(AsciiTable, SpellsEveryLetterAsICUDoes) {
  for (const AsciiRules rules : {AsciiRules::Latin, AsciiRules::German}) {
    const auto icu = MakeAsciiTransliterator(rules);
    int wrong = 0;
    for (char32_t c = 0x80; c < 0x110000; ++c) {
      if (!u_isalpha(static_cast<UChar32>(c))) continue;
      const AskedSpelling asked = AskTransliterator(*icu, c);
      const AsciiSpelling tabled = TabledSpelling(rules, c);
      if (tabled.fold == asked.fold && tabled.spelling == asked.spelling &&
          tabled.beforeLower == asked.beforeLower)
        continue;
      if (++wrong <= 10)
        ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned>(c) << std::dec << " (rules "
                      << static_cast<int>(rules) << "): ICU " << U_ICU_VERSION << " gives '"
                      << asked.spelling << "'/'" << asked.beforeLower << "', the table (from ICU "
                      << AsciiTableIcuVersion() << ") '" << tabled.spelling << "'/'"
                      << tabled.beforeLower << "'; scripts/make-ascii-table writes it anew";
    }
    EXPECT_EQ(wrong, 0);
  }
}

// A letter written with combining marks is spelled as ICU spells the letter they compose, beside
// a lower-case letter and beside a space: the table's spelling where they compose into one code
// point, ICU's own where they do not.
TEST(AsciiFolding, SpellsLettersWithMarksAsTheirComposedForm) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
  const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
  ASSERT_TRUE(U_SUCCESS(status));
  for (const AsciiRules rules : {AsciiRules::Latin, AsciiRules::German}) {
    const auto icu = MakeAsciiTransliterator(rules);
    const AsciiFolding folding(rules);
    AsciiChanges changes;
    for (char32_t c = 0x80; c < 0x110000; ++c) {
      const auto cp = static_cast<UChar32>(c);
      if (!u_isalpha(cp)) continue;
      const icu::UnicodeString decomposed = nfd->normalize(icu::UnicodeString(cp), status);
      if (decomposed.length() == U16_LENGTH(cp) || !u_isalpha(decomposed.char32At(0))) continue;
      const icu::UnicodeString composed = nfc->normalize(decomposed, status);
      for (const bool lowerAfter : {true, false}) {
        // Before a lower-case letter, or after one and before a space (no word of capitals).
        const icu::UnicodeString before = lowerAfter ? u"" : u"a";
        const icu::UnicodeString after = lowerAfter ? u"a" : u" ";
        std::string word, letter, expected;
        (icu::UnicodeString(before) + decomposed + after).toUTF8String(word);
        decomposed.toUTF8String(letter);
        expected = SpellIn(*icu, before + composed + after, before.length(),
                           before.length() + composed.length());
        std::string kept;
        composed.toUTF8String(kept);
        folding.Changes(word, changes);
        if (expected == kept) {
          EXPECT_TRUE(changes.list.empty()) << word;
          continue;
        }
        ASSERT_EQ(changes.list.size(), 1u) << word;
        EXPECT_EQ(changes.list[0].offset, before.length()) << word;
        EXPECT_EQ(changes.list[0].length, letter.size()) << word;
        EXPECT_EQ(changes.list[0].replacement, expected) << word;
      }
    }
  }
}

// A text is written line by line as each line on its own: the lines the text's own pass writes
// (ASCII and letters of two bytes) and those it leaves to the general way (marks, letters of three
// and four bytes, words of capitals, malformed bytes, more changes than the quick list holds),
// one after the other, at the text's end without a line break, and in blocks too small for them.
TEST(AsciiTypos, WritesATextAsEachOfItsLines) {
  std::string many, most;
  for (int i = 0; i < 40; ++i) many += "ç";
  for (int i = 0; i < 32; ++i) most += "ş";
  const std::vector<std::string> lines = {"çiçek",
                                          "kitap",
                                          "",
                                          "ÄRGER Ärger ärger",
                                          "STRAßE",
                                          "Straße",
                                          "c\u0327ic\u0327ek",
                                          "I\u0307stanbul",
                                          "€ çiçek",
                                          "😀ü",
                                          "ǅungla ǄUNGLA",
                                          "Ǯǯ",
                                          "obʺekt",
                                          "\xff"
                                          "ç",
                                          "ç\xc3",
                                          "\xc3",
                                          "a\xcc",
                                          "ç\x80",
                                          "abcdefgç",
                                          "abcdefg\xc3",
                                          "abcdefghijklmnoçabcdefghijklmnopqrstuvwxyzç",
                                          many,
                                          many + "a",
                                          most,
                                          "ÆON æon",
                                          "şğüıöİ ŞĞÜIÖİ",
                                          "ﬁne ＡＢｃ",
                                          "α\u0301ç",
                                          "Tiếng Việt",
                                          "ΑΘΗΝΑ Москва"};
  for (const AsciiRules rules : {AsciiRules::Latin, AsciiRules::German}) {
    const AsciiFolding folding(rules);
    const Generator g{TypoKind::Ascii, nullptr, &folding};
    for (std::size_t first = 0; first < lines.size(); ++first) {
      // From each line on, so that each stands last, with and without a line break after it.
      std::string text, expected;
      for (std::size_t i = first; i < lines.size(); ++i) {
        text += lines[i] + "\n";
        for (const std::string& v : Variants(g, lines[i])) expected += v + "\n";
      }
      for (const bool lastBreak : {true, false}) {
        const std::string in = lastBreak ? text : text.substr(0, text.size() - 1);
        for (const std::size_t block : {std::size_t{1} << 20, std::size_t{7}}) {
          StringSink sink;
          VariantWriter out(sink, block);
          g.Generate(in, out);
          out.Flush();
          EXPECT_EQ(sink.text, expected) << first << " " << lastBreak << " " << block;
          EXPECT_EQ(g.MeasureText(in), (OutputSize{sink.count, sink.text.size()})) << first;
        }
      }
    }
  }
}

TEST(AsciiTypos, NeedsItsRules) {
  StringSink sink;
  VariantWriter out(sink);
  EXPECT_THROW((Generator{TypoKind::Ascii})("ç", out), std::invalid_argument);
}

}  // namespace
}  // namespace typo
