// What the synonym-file parsers of Solr, Elasticsearch and OpenSearch make of a term, so that the
// synonyms format writes only mappings they read as written. The parser trims each term as
// Java's String.trim() does (every character up to U+0020, at either end), then its analyzer,
// by default a whitespace tokenizer, splits the rest where Java's Character.isWhitespace says.
// A term left with no word at all makes the parser refuse the whole file.
#pragma once

#include <string_view>

namespace typogen {

// What the parser and its tokenizer leave of `term`'s (UTF-8) ends: the term without the white
// space below (and the characters up to U+0020) at either end.
std::string_view TrimAsSynonymParser(std::string_view term);

// Whether nothing of `term` is left to the parser: it is empty, or made only of characters up
// to U+0020 and those Java calls white space (U+1680, U+2000-U+2006, U+2008-U+200A, U+2028,
// U+2029, U+205F, U+3000; not the no-break spaces U+00A0, U+2007, U+202F).
bool VanishesInSynonymFile(std::string_view term);

// Whether "variant => word" means to the parser what it says: neither term vanishes, the
// variant has no white space at either end (the format cannot say it, and a trimmed variant
// would map a different, real text), and the variant is not its own word once trimmed.
bool KeepsSynonymMapping(std::string_view variant, std::string_view word);

}  // namespace typogen
