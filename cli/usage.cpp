#include "cli/usage.h"

#include "cli/kinds.h"
#include "cli/messages.h"
#include "cli/platform.h"
#include "typo/generators.h"
#include "typo/version.h"

namespace typogen {

using typo::TypoKind;

// The literal kTryHelp holds, marked for the catalog.
static_assert(kTryHelp == N_("Try 'typogen --help' for more information.\n"));

namespace {

// A kind's name and help; a name too long for the column has its help on the next line, under
// the others'.
std::string KindLine(TypoKind kind) {
  std::string name(KindName(kind));
  if (name.size() < 11)
    name.resize(11, ' ');
  else
    name.append("\n").append(13, ' ');
  return "  " + name + std::string(KindHelp(kind)) + "\n";
}

}  // namespace

// In pieces for the catalog: a paragraph, or one option with its explanation.
std::string Usage() {
  // TRANSLATORS: the names the user types stay as they are: typogen, the kinds (missing,
  // combo, dedupe...) and the options (-u, --remove-duplicates...). KIND, OPTION and FILE stand
  // for what the user puts there and may be translated, the same way in every message.
  std::string s =
      _("Usage: typogen KIND[,KIND...] [OPTION...] [FILE...]\n"
        "  or:  typogen combo [OPTION...] [FILE...]\n"
        "  or:  typogen dedupe [FILE...]\n");
  s +=
      _("Writes the likely misspellings of each input line, one variant per line: the text\n"
        "the Brisvane Typo Generator's output box holds after the same buttons.\n");
  s += "\n";
  // TRANSLATORS: combo,ascii,dotless is typed by the user and stays as it is.
  s += _("Kinds, written in the order given (combo,ascii,dotless), each once:\n");
  for (const TypoKind kind : typo::kComboOrder) s += KindLine(kind);
  s += _("  combo      all five kinds, in the order above\n");
  for (const TypoKind kind : {TypoKind::Ascii, TypoKind::AsciiPart, TypoKind::Dotless,
                              TypoKind::DotlessPart, TypoKind::OtherKey, TypoKind::OtherExtra})
    s += KindLine(kind);
  // TRANSLATORS: A, B and KIND stand for kinds and may be translated; the kinds' names stay as
  // they are.
  s +=
      _("  A+B        a two-step kind: A on each variant of B, A being ascii (after a slip,\n"
        "             every letter without its marks at once) or dotless; ascii+KIND and\n"
        "             dotless+KIND for a KIND of combo or combo itself (its five), and\n"
        "             dotless+ascii, dotless+ascii-part; records keep B's position and key\n"
        "             and have the kind A+B (ascii+missing)\n"
        "  all        every kind and two-step kind: combo, ascii, ascii-part, dotless,\n"
        "             dotless-part, ascii+combo, dotless+combo, dotless+ascii,\n"
        "             dotless+ascii-part, other-key, other-extra\n");
  s +=
      _("  dedupe     no typos: the input lines sorted, keeping one line of each group of lines\n"
        "             that differ only in case\n");
  s += "\n";
  s += _("Options (before or after the kinds and the files; \"--\" ends them):\n");
  s +=
      _("  -u, --remove-duplicates  sort the result and keep one line of each group of lines\n"
        "                           that differ only in case\n");
  // TRANSLATORS: the format names (lines, csv, csv-excel, jsonl, synonyms, xlsx) and the field
  // names (variant, word, kind, position, key) are typed or read by programs and stay as they are.
  s +=
      _("  -f, --format=FORMAT      what each output line holds, for the kinds:\n"
        "                             lines     the variant alone (the default)\n"
        "                             csv       RFC 4180 records: variant,word,kind,position,key\n"
        "                             csv-excel the same as Excel opens them where ';'\n"
        "                                       separates lists: ';' between fields, a UTF-8\n"
        "                                       byte order mark first, and a ' before a\n"
        "                                       field starting with = + - @ (not a formula)\n"
        "                             jsonl     one JSON object a line, with the same fields\n"
        "                             synonyms  Solr/Elasticsearch synonym lines:\n"
        "                                       variant => word, word...\n"
        "                             xlsx      an Excel workbook of the same records, every\n"
        "                                       field a text cell kept exactly (to a file of\n"
        "                                       -o, or to an output that is no terminal)\n"
        "                           position: the character (from 1) where the error is made,\n"
        "                           empty where no one character is (ascii's variant with\n"
        "                           every letter changed, ascii-part, dotless);\n"
        "                           key: the neighbouring key struck (wrong-key, extra-key),\n"
        "                           the letter written (other-key, other-extra)\n");
  s +=
      _("  -o, --output=FILE        write to FILE, not to standard output; it is created (or\n"
        "                           emptied) once the input has been read\n");
  // TRANSLATORS: builtin, latin, de and the layout names (tr, tr(f)...) are typed by the user
  // and stay as they are.
  s +=
      _("  -k, --keyboard=LAYOUT    the keyboard of wrong-key and extra-key: an XKB layout with\n"
        "                           an optional variant (tr, tr(f), de, us...), whose keys'\n"
        "                           places give the neighbours, capitals included (those of\n"
        "                           Caps Lock in a word in capitals); the default, builtin,\n"
        "                           is the window's table (lower case only)\n"
        "      --list-keyboards     list the layouts -k takes, with their descriptions\n");
  s +=
      _("      --letters-only       for a letter, wrong-key and extra-key strike only keys that\n"
        "                           type letters: no digit or sign in its place or beside it\n");
  s +=
      _("      --ascii=RULES        how the ascii kinds write letters: latin (ä as a; the\n"
        "                           default) or de (ä as ae, ö as oe, ü as ue, ß as ss)\n");
  // TRANSLATORS: likely and window are typed by the user and stay as they are; so do the
  // format names.
  s +=
      _("      --top=N              each word's N most likely variants, most likely first\n"
        "      --min-score=P        only the variants at least P likely (a decimal, 0 to 1)\n"
        "      --order=ORDER        likely: every variant, most likely first; window: in the\n"
        "                           order of the kinds (the default; not with --top)\n"
        "                           Any of the three ranks each word's variants by an error\n"
        "                           model learned from real Turkish misspellings: each variant\n"
        "                           once a word, the word itself left out, and the records of\n"
        "                           csv, csv-excel, jsonl and xlsx end with a score, the chance\n"
        "                           that people make that misspelling of the word\n");
  s +=
      // xgettext:no-c-format
      // TRANSLATORS: the suffixes b, K, M, G, T, P, E and % are typed by the user and stay as
      // they are.
      _("  -S, --buffer-size=SIZE   sort (dedupe, -u) in SIZE of memory, as GNU sort reads it:\n"
        "                           KiB, or with a suffix b bytes, K, M, G, T, P, E powers of\n"
        "                           1024, % a share of the memory; at least 1M; what does not\n"
        "                           fit goes to temporary files (default: a sixth of the\n"
        "                           memory, less under a cgroup's or ulimit's limit)\n");
  // TRANSLATORS: %s is where the files go without -T: $TMPDIR, else /tmp, or %TEMP% on Windows.
  s += Format(_("  -T, --temporary-directory=DIR\n"
                "                           put those files in DIR (default: %s)\n"),
              TemporaryDirectoryHelp().c_str());
  s += Format(
      // TRANSLATORS: tr_TR is a name and stays as it is. %s is the rest of this help, whole
      // lines from where the name is looked up: a message of its own, as it differs on Windows.
      _("      --drop-words[=DICT]  leave out the typos that are real words: those the Hunspell\n"
        "                           dictionary DICT accepts (default tr_TR; a name looked up\n"
        "%s"),
      DictionaryPlacesHelp().c_str());
  // TRANSLATORS: the encoding names (windows-1254, iso-8859-9, utf-16) and ICU stay as they
  // are.
  s +=
      _("      --input-encoding=NAME\n"
        "                           read the input in the encoding NAME, not UTF-8: any that\n"
        "                           ICU knows (windows-1254, iso-8859-9, utf-16...)\n");
  s += _("  -h, --help               show this help and exit\n");
  s += _("      --version            show the version and exit\n");
  s += "\n";
  s +=
      _("FILEs are read in order (UTF-8, or UTF-16 after a byte order mark, unless\n"
        "--input-encoding says otherwise; LF, CRLF or CR line breaks); with none, or for \"-\",\n"
        "standard input. Sorting follows the locale of LC_ALL, else LC_COLLATE, else LANG.\n");
  s += "\n";
  s +=
      _("Exit status:\n"
        "   0  success\n"
        "   2  bad arguments\n"
        "  65  the input is not valid UTF-8 (or not valid in its --input-encoding), or has\n"
        "      a line too long to sort, or with too many variants to rank, or a field too\n"
        "      long for a cell of xlsx\n"
        "  66  an input file, the dictionary or the keyboard layouts are missing or\n"
        "      unreadable, or the dictionary is broken\n"
        "  70  an unexpected failure (out of memory, or a synonyms result without -u too big\n"
        "      to hold in memory)\n"
        "  74  writing the output or a temporary file failed (a full temporary folder)\n"
        " 141  the reader of the output went away before the end\n");
  s += "\n";
  s += _("Each word's ten most likely misspellings:\n");
  s += "  $ typogen combo --top 10 brands.txt\n";
  s += "\n";
  s += _("Examples, one of each format:\n");
  // Commands and what they print, the same in every language.
  s +=
      "  $ printf 'ev\\n' | typogen missing\n"
      "  v\n"
      "  e\n"
      "  $ printf 'ev\\n' | typogen missing -f csv\n"
      "  variant,word,kind,position,key\n"
      "  v,ev,missing,1,\n"
      "  e,ev,missing,2,\n"
      "  $ printf 'ev\\n' | typogen wrong-key --format=jsonl | head -1\n"
      "  {\"variant\":\"wv\",\"word\":\"ev\",\"kind\":\"wrong-key\",\"position\":1,\"key\":\"w\"}\n"
      "  $ printf 'kitap\\nkitab\\n' | typogen missing -f synonyms | grep '^kita '\n"
      "  kita => kitap, kitab\n";
  s += "\n";
  s += Format(_("Report bugs to: %s\n"), TYPOGEN_BUG_ADDRESS);
  // TRANSLATORS: the first %s is the program's name, Brisvane Typo Generator; the second its
  // web address.
  s += Format(_("%s home page: <%s>\n"), "Brisvane Typo Generator", TYPOGEN_HOMEPAGE);
  return s;
}

std::string VersionText() {
  // The copyright line stays in English in every language, as GNU's programs keep it.
  std::string s = std::string("typogen (Brisvane Typo Generator) ") + typo::kVersion +
                  "\nCopyright (C) 2026 The Brisvane Typo Generator developers.\n";
  s += Format(_("License GPLv3+: GNU GPL version 3 or later <%s>.\n"
                "This is free software: you are free to change and redistribute it.\n"
                "There is NO WARRANTY, to the extent permitted by law.\n"),
              "https://gnu.org/licenses/gpl.html");
  return s;
}

}  // namespace typogen
