#include "cli/messages.h"

#include <locale.h>

#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "cli/platform.h"
#include "typo/human_numbers.h"

namespace typogen {

std::string Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  const int n = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string s;
  if (n > 0) {
    s.resize(static_cast<std::size_t>(n) + 1);
    std::vsnprintf(s.data(), s.size(), format, again);
    s.resize(static_cast<std::size_t>(n));
  }
  va_end(again);
  return s;
}

std::string TranslatedOversizeMessage(const typo::OutputSize& size, std::uint64_t memory) {
  return Format(
      _("Not enough memory: the result would have %s lines (%s of text, about %s to hold it)"),
      typo::WithThousands(size.lines).c_str(), typo::HumanBytes(size.bytes).c_str(),
      typo::HumanBytes(memory, true).c_str());
}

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
