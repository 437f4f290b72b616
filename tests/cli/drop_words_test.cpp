// --drop-words' filter: exact expectations on a tiny dictionary of our own, the installed
// Turkish one, the input-line rule, the lookup of a dictionary, and the shortcut that skips
// Hunspell never changing an answer.
#include "cli/drop_words.h"
#include "cli/drop_words_sinks.h"
#include "cli/platform.h"
#include "cli/word_alphabet.h"

#include <gtest/gtest.h>
#include <hunspell/hunspell.hxx>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "temp_dir.h"
#include "typo/generators.h"
#include "typo/neighbour_table.h"

namespace {

namespace fs = std::filesystem;
using typogen::DictionaryFiles;
using typogen::DropWords;

const DictionaryFiles kTurkish = {"/usr/share/hunspell/tr_TR.aff", "/usr/share/hunspell/tr_TR.dic"};

// Keep (true) or drop for each variant, decided in one batch.
std::vector<bool> Keep(DropWords& filter, const std::vector<std::string>& variants) {
  const std::vector<std::string_view> views(variants.begin(), variants.end());
  std::vector<std::uint8_t> keep(views.size(), 2);
  filter.Decide(views, keep.data());
  return std::vector<bool>(keep.begin(), keep.end());
}

// The combined run's variants of `lines`: each kind over every line, in turn.
std::vector<std::string> ComboVariants(const std::vector<std::string>& lines) {
  const typo::NeighbourTable table = typo::MakeTurkishQ();
  std::vector<std::string> all;
  for (const typo::TypoKind kind : typo::kComboOrder)
    for (const std::string& line : lines)
      for (std::string& v : typo::Variants(typo::Generator{kind, &table}, line))
        all.push_back(std::move(v));
  return all;
}

// Every `step`-th stem of the installed Turkish dictionary.
std::vector<std::string> TurkishStems(std::size_t step) {
  std::ifstream dic(kTurkish.dic);
  std::vector<std::string> stems;
  std::string line;
  std::getline(dic, line);  // the count
  for (std::size_t i = 0; std::getline(dic, line); ++i)
    if (i % step == 0) stems.push_back(line.substr(0, line.find('/')));
  return stems;
}

class DropWordsTest : public TempDirTest {
 protected:
  // A dictionary of three stems with Turkish case rules and one suffix.
  DictionaryFiles Tiny() {
    return {File("tiny.aff", "SET UTF-8\nLANG tr_TR\nSFX L Y 1\nSFX L 0 lar .\n").string(),
            File("tiny.dic", "3\nkitap/L\nkale\nAnkara\n").string()};
  }
};

TEST_F(DropWordsTest, TinyDictionaryDecidesAsHunspell) {
  struct Case {
    std::string_view variant;
    bool word;
  };
  using namespace std::string_view_literals;
  // clang-format off
  const Case cases[] = {
      {"kitap", true},       {"kitaplar", true},     {"kalelar", false},  // a suffix by flag only
      {"Kitap", true},       {"KİTAP", true},        {"KITAP", false},    // Turkish capitals
      {"Ankara", true},      {"ankara", false},      {"kitp", false},
      {"kitap.", true},      {" kitap", true},       {"kitap ", false},   // what Hunspell trims
      {"kit.ap", false},     {"kitap1", false},      {"kit,ap", false},
      {"kitap-kale", true},  {"kitap-kitp", false},  {"kale-$kitap", true},  // break points
      {"123", true},         {"1.5", true},          {"", true},           // numbers, nothing
      {"...", true},         {"kit\xC3\xA2p", false},                      // a letter no word has
      {"<?xml?>", false},    {"kale-<?xml?>", false}, {"kitap\0x"sv, false},  // XML marker, NUL
  };
  // clang-format on
  // The files are written once: a worker may be reading them already when the alphabet is made.
  const DictionaryFiles tiny = Tiny();
  DropWords filter(tiny, "", 1);
  const typogen::WordAlphabet alphabet(tiny);
  std::vector<std::string> variants;
  for (const Case& c : cases) variants.emplace_back(c.variant);
  const std::vector<bool> keep = Keep(filter, variants);
  for (std::size_t i = 0; i < variants.size(); ++i) {
    SCOPED_TRACE("variant '" + variants[i] + "'");
    EXPECT_EQ(keep[i], !cases[i].word);
    if (cases[i].word) EXPECT_TRUE(alphabet.MayBeWord(variants[i]));
  }
  EXPECT_FALSE(alphabet.MayBeWord("kit.ap"));  // skipped without asking Hunspell
  EXPECT_FALSE(alphabet.MayBeWord("kitap1"));
  EXPECT_TRUE(alphabet.MayBeWord("KİTAP"));
}

TEST_F(DropWordsTest, OneByteEncodingDictionary) {
  const DictionaryFiles latin1 = {File("de.aff", "SET ISO8859-1\n").string(), File("de.dic",
                                                                                   "1\nm\xFC"
                                                                                   "de\n")
                                                                                  .string()};
  DropWords filter(latin1, "", 1);
  EXPECT_EQ(Keep(filter, {"müde", "Müde", "MÜDE", "müd", "mude", "müdeş"}),
            (std::vector<bool>{false, false, false, true, true, true}));
}

TEST_F(DropWordsTest, InputLinesAreDroppedByExactBytes) {
  DropWords filter(Tiny(), "kitp\n\nxyz 1\n", 1);
  EXPECT_EQ(Keep(filter, {"kitp", "Kitp", "xyz 1", "xyz", "", "kale"}),
            (std::vector<bool>{false, true, false, true, false, false}));
}

TEST(DropWordsTurkish, InstalledDictionary) {
  DropWords filter(typogen::FindDictionary("tr_TR", typogen::DictionaryFolders(nullptr)), "", 2);
  const std::vector<std::string> words = {"kale",      "kalem", "beğenme",
                                          "getiremem", "KİTAP", "Kitap"};
  const std::vector<std::string> typos = {"kitpa", "klaem",  "getirmme",
                                          "KITAP", "kit.ap", "kita*p"};
  EXPECT_EQ(Keep(filter, words), std::vector<bool>(words.size(), false));
  EXPECT_EQ(Keep(filter, typos), std::vector<bool>(typos.size(), true));
}

// The shortcut may only skip what Hunspell rejects: checked on the combined typos of a sample of
// Turkish stems, capitalised and not, and some strings that Hunspell treats specially.
TEST(DropWordsTurkish, SkippingNeverChangesAnAnswer) {
  std::vector<std::string> lines = TurkishStems(997);
  const std::size_t stems = lines.size();
  for (std::size_t i = 0; i < stems; i += 5) lines.push_back("2" + lines[i] + ".");
  lines.insert(lines.end(), {"İSTANBUL", "kitap-kalem", "12.500", "-kitap", "kitap-", " ev..."});
  std::vector<std::string> variants = ComboVariants(lines);
  variants.insert(variants.end(), lines.begin(), lines.end());
  const typogen::WordAlphabet alphabet(kTurkish);
  Hunspell hunspell(kTurkish.aff.c_str(), kTurkish.dic.c_str());
  std::size_t skipped = 0;
  for (const std::string& v : variants) {
    if (alphabet.MayBeWord(v)) continue;
    ++skipped;
    EXPECT_FALSE(hunspell.spell(v)) << "skipped a word: '" << v << "'";
  }
  // Turkish typos often hold a digit or punctuation; the shortcut must catch them.
  EXPECT_GT(skipped, variants.size() / 10);
}

TEST(DropWordsTurkish, SameResultOnOneCoreAndOnSeveral) {
  const std::vector<std::string> stems = TurkishStems(1999);
  std::string input;
  for (const std::string& s : stems) input += s + "\n";
  const typo::NeighbourTable table = typo::MakeTurkishQ();
  const DictionaryFiles dict = kTurkish;
  auto run = [&](unsigned workers) {
    DropWords filter(dict, input, workers);
    typo::StringSink out;
    typogen::DropWordsSink stage(filter, out);
    typo::VariantWriter writer(stage, 4096);  // many small batches
    for (const typo::TypoKind kind : typo::kComboOrder)
      typo::Generator{kind, &table}.Generate(input, writer);
    writer.Flush();
    return out;
  };
  const typo::StringSink one = run(1), three = run(3);
  EXPECT_TRUE(one.text == three.text);
  EXPECT_EQ(one.count, three.count);

  std::string expected;
  Hunspell hunspell(dict.aff.c_str(), dict.dic.c_str());
  for (const std::string& v : ComboVariants(stems))
    if (!hunspell.spell(v) && std::find(stems.begin(), stems.end(), v) == stems.end())
      expected += v + "\n";
  EXPECT_TRUE(one.text == expected);  // not EXPECT_EQ: its diff of 40,000 lines takes minutes
}

TEST_F(DropWordsTest, FindsNamesInDicpathFirst) {
  File("tr_TR.aff", "SET UTF-8\n");
  File("tr_TR.dic", "0\n");
  const char sep = typogen::kPathListSeparator;
  const auto folders =
      typogen::DictionaryFolders((sep + dir_.string() + sep + sep + "/nowhere").c_str());
  ASSERT_GE(folders.size(), 3u);
  EXPECT_EQ(folders[0], dir_.string());
  EXPECT_EQ(folders[1], "/nowhere");
  EXPECT_EQ(folders[2], typogen::SystemDictionaryFolders().front());
  EXPECT_EQ(typogen::FindDictionary("tr_TR", folders).dic, (dir_ / "tr_TR.dic").string());
  // A path is taken as it is, with or without ".dic".
  std::vector<std::string> paths = {"/x/y/de_DE", "/x/y/de_DE.dic", "de_DE.dic"};
#ifdef _WIN32
  paths.push_back("C:\\x\\de_DE");  // Windows' own slashes
#endif
  for (const std::string& path : paths) {
    // Folders without a de_DE: a name-like path that is not there would be taken for its name.
    const DictionaryFiles f = typogen::FindDictionary(path, {dir_.string()});
    EXPECT_TRUE(f.dic.ends_with("de_DE.dic") && f.aff.ends_with("de_DE.aff")) << path;
  }
}

TEST_F(DropWordsTest, MissingDictionaryIsNamed) {
  try {
    typogen::FindDictionary("xx_YY", {dir_.string()});
    FAIL() << "no error";
  } catch (const typogen::DictionaryError& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find("'xx_YY'"), std::string::npos) << message;
    EXPECT_NE(message.find(dir_.string()), std::string::npos) << message;
    EXPECT_NE(message.find("hunspell-xx"), std::string::npos) << message;
  }
  const DictionaryFiles missing = {(dir_ / "none.aff").string(), (dir_ / "none.dic").string()};
  try {
    DropWords filter(missing, "", 1);
    FAIL() << "no error";
  } catch (const typogen::DictionaryError& e) {
    EXPECT_NE(std::string(e.what()).find(missing.dic), std::string::npos) << e.what();
  }
}

// A name that is not there, when the folders hold what it likely meant: the dictionary of its
// language, the same in other capitals, or a .dic file's name without the file.
TEST_F(DropWordsTest, MissingDictionaryNamesTheLikelyOne) {
  for (const std::string name : {"tr_TR", "en_GB", "en_US", "xx"}) {
    File(name + ".aff", "SET UTF-8\n");
    File(name + ".dic", "1\nkitap\n");
  }
  File("de_DE.dic", "1\nkitap\n");  // no .aff: no dictionary
  const std::string in = "no Hunspell dictionary named '%' in " + dir_.string() + "; ";
  const std::string package = "no Hunspell dictionary named '%' in " + dir_.string() +
                              " (DICPATH adds folders); the Debian package ";
  struct Case {
    std::string dict;
    std::string message;  // '%' for the name
  };
  const Case cases[] = {
      {"tr", in + "did you mean '--drop-words=tr_TR'?"},
      {"TR_tr", in + "did you mean '--drop-words=tr_TR'?"},
      {"en", in + "did you mean '--drop-words=en_GB', '--drop-words=en_US'?"},
      {"tr_TR.dic", "no dictionary file tr_TR.dic here; did you mean '--drop-words=tr_TR'?"},
      {"de", package + "hunspell-de usually brings it"},
      {"x", package + "hunspell-x usually brings it"},
  };
  for (const Case& c : cases) {
#ifdef _WIN32
    // Windows' file names ignore case: TR_tr opens tr_TR.dic there.
    if (c.dict == "TR_tr") continue;
#endif
    std::string message = c.message;
    if (const std::size_t at = message.find('%'); at != std::string::npos)
      message.replace(at, 1, c.dict);
    try {
      typogen::FindDictionary(c.dict, {dir_.string()});
      ADD_FAILURE() << c.dict << ": no error";
    } catch (const typogen::DictionaryError& e) {
      EXPECT_EQ(e.what(), message);
    }
  }
}

// Hunspell reads a dictionary as UTF-8 only for "SET UTF-8" as written, knows a list of one-byte
// encodings by their letters and digits, and takes any other name for ISO-8859-1: a name it would
// misread is refused, naming the .aff.
TEST_F(DropWordsTest, EncodingsAreTakenAsHunspellTakesThem) {
  const std::string dic = File("enc.dic", "1\nta\xFE\n").string();  // taş in ISO-8859-9
  const std::string notUtf8 =
      "': Hunspell reads a dictionary as UTF-8 only when it says 'SET UTF-8', in capitals";
  const std::string unknown =
      "', an encoding Hunspell does not know (it would read the words as ISO-8859-1)";
  for (const auto& [set, message] : {std::pair{"utf-8", notUtf8},
                                     {"utf8", notUtf8},
                                     {"Utf-8", notUtf8},
                                     {"windows-1254", unknown},
                                     {"latin5", unknown},
                                     {"ISO-8859-16", unknown}}) {
    const std::string aff = File("enc.aff", std::string("SET ") + set + "\n").string();
    try {
      const typogen::WordAlphabet alphabet({aff, dic});
      ADD_FAILURE() << set << ": no error";
    } catch (const typogen::DictionaryError& e) {
      EXPECT_EQ(e.what(), aff + " says 'SET " + set + message);
    }
  }
  // Any spelling of a name it knows; the first SET counts, as in Hunspell.
  for (const std::string aff : {"SET ISO-8859-9\n", "SET iso8859_9\nSET UTF-8\n"}) {
    DropWords filter({File("enc.aff", aff).string(), dic}, "", 1);
    EXPECT_EQ(Keep(filter, {"taş", "TAŞ", "tas", "taş\xC3\xA7"}),
              (std::vector<bool>{false, false, true, true}))
        << aff;
  }
}

// The stems that tell whether Hunspell loaded the words: ones it accepts alone, whatever the
// affixes say.
TEST_F(DropWordsTest, ProbesAreStemsHunspellAcceptsAlone) {
  const std::string dic = File("p.dic",
                               "9\nkitap/L\nkale\n1.990\nev\tpo:noun\nyol st:yol\n"
                               "a\\/b\nvs.\nAnkara\n"
                               "\n")
                              .string();
  const typogen::WordAlphabet plain({File("p.aff", "SET UTF-8\n").string(), dic});
  EXPECT_EQ(plain.probes(), (std::vector<std::string>{"kale", "Ankara"}));
  // Hunspell changes a word before it looks it up: no stem is sure to be found as written.
  const typogen::WordAlphabet ignoring({File("i.aff", "SET UTF-8\nIGNORE a\n").string(), dic});
  EXPECT_TRUE(ignoring.probes().empty());
  DropWords filter({File("p.aff", "SET UTF-8\n").string(), dic}, "", 1);
  filter.WaitLoaded();
  EXPECT_EQ(Keep(filter, {"kale", "Ankara", "kitp"}), (std::vector<bool>{false, false, true}));
}

TEST(DropWordsPackages, DebianPackageOfEachName) {
  const std::pair<const char*, const char*> cases[] = {
      {"tr_TR", "hunspell-tr"},    {"en_US", "hunspell-en-us"}, {"de_AT", "hunspell-de-at"},
      {"pt_BR", "hunspell-pt-br"}, {"fr_FR", "hunspell-fr"},    {"ru", "hunspell-ru"}};
  for (const auto& [name, package] : cases) EXPECT_EQ(typogen::DebianPackageFor(name), package);
}

}  // namespace
