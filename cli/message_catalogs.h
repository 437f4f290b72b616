// Where typogen's message catalogs are, and the language its messages are in.
#pragma once

namespace typogen {

// Chooses the language from the environment as gettext does (LANGUAGE, then LC_ALL,
// LC_MESSAGES, LANG; English for C and POSIX) and tells gettext where typogen's catalogs are.
// Call once, first thing in main: until then every message is English.
void SetUpMessages();

}  // namespace typogen
