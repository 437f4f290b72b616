// typogen's messages in the user's language, through GNU gettext: the marking macros, the
// formatting of a translated message (message_catalogs.h picks the language and finds the
// catalogs). Output that programs read is never translated.
#pragma once

#include <libintl.h>

#include <string>

#include "typo/output_size.h"

namespace typogen {

// The gettext text domain: the catalogs are <locale dir>/<language>/LC_MESSAGES/typogen.mo.
inline constexpr char kTextDomain[] = "typogen";

// A message's text in the user's language; English when there is no catalog for it. A printf
// format keeps its compile-time checks through it.
__attribute__((format_arg(1))) inline const char* Translate(const char* msgid) {
  return ::dgettext(kTextDomain, msgid);
}

// A printf format, usually a translated one, filled in ("%s" and the like).
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// typo::OversizeMessage in the user's language, for a result of `size` that would take about
// `memory` bytes to hold.
std::string TranslatedOversizeMessage(const typo::OutputSize& size, std::uint64_t memory);

}  // namespace typogen

// Marks a message for xgettext and translates it where it is used; N_ only marks it, for text
// kept in a table and translated when shown.
#define _(msgid) ::typogen::Translate(msgid)
#define N_(msgid) msgid
