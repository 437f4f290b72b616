#include "cli/message_catalogs.h"

#include <libintl.h>
#include <locale.h>

#include <filesystem>
#include <system_error>

#include "cli/messages.h"
#include "cli/platform.h"

namespace typogen {

namespace {

// The catalogs lie at the same place relative to the program in the build tree and in every
// install (the prefix's bin/ and share/locale/), so the program's own folder finds them wherever
// the tree was put; the folder configured for the install is the fallback when the system does
// not tell where the program is. Paths are UTF-8 (on Windows too, whatever the code page).
std::string LocaleDir() {
  const std::string folder = ProgramFolder();
  if (!folder.empty()) {
    std::error_code ec;
    const std::filesystem::path dir =
        (std::filesystem::path(std::u8string(folder.begin(), folder.end())) /
         TYPOGEN_LOCALEDIR_FROM_PROGRAM)
            .lexically_normal();
    if (std::filesystem::is_directory(dir, ec)) {
      const std::u8string name = dir.u8string();
      return std::string(name.begin(), name.end());
    }
  }
  return TYPOGEN_INSTALL_LOCALEDIR;
}

}  // namespace

void SetUpMessages() {
  // Only the categories messages need: the language (LC_MESSAGES, which strerror follows too)
  // and the character set to show them in (LC_CTYPE). Numbers and sorting stay as they are;
  // sorting takes its locale from the environment itself. The global setlocale: on Windows,
  // libintl.h puts its own in its place, the one that knows LC_MESSAGES.
  ::setlocale(LC_CTYPE, "");
  ::setlocale(LC_MESSAGES, "");
  ::bindtextdomain(kTextDomain, LocaleDir().c_str());
  SetUpMessageCharset(kTextDomain);
}

}  // namespace typogen
