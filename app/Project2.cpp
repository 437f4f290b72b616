// Brisvane Typo Generator: starts the application and runs the main window until it is closed.
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>

#include "Application.h"
#include "Unit1.h"

// Only where the window goes through X11 or Wayland does a display have to be named in the
// environment; Windows and macOS always have theirs.
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN) && !defined(Q_OS_ANDROID)
#define TYPO_NEEDS_DISPLAY_VARIABLE 1
#endif

namespace {

#ifdef TYPO_NEEDS_DISPLAY_VARIABLE
bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}
#endif

}  // namespace

int main(int argc, char** argv) {
#ifdef TYPO_NEEDS_DISPLAY_VARIABLE
  // Without a display Qt would abort with a core dump; say what is missing instead.
  if (!Set("DISPLAY") && !Set("WAYLAND_DISPLAY") && !Set("QT_QPA_PLATFORM")) {
    std::fputs(
        "brisvane-typo-generator: no display to open the window on (DISPLAY and "
        "WAYLAND_DISPLAY are not set)\n",
        stderr);
    return 1;
  }
#endif
  TApplication app(argc, argv);
  new TForm2;  // sets Form2
  Form2->show();
  const int code = app.exec();
  delete Form2;
  return code;
}
