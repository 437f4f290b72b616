// Brisvane Typo Generator: starts the application and runs the main window until it is closed.
#include <cstdio>
#include <cstdlib>

#include "Application.h"
#include "Unit1.h"

namespace {

bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

}  // namespace

int main(int argc, char** argv) {
  // Without a display Qt would abort with a core dump; say what is missing instead.
  if (!Set("DISPLAY") && !Set("WAYLAND_DISPLAY") && !Set("QT_QPA_PLATFORM")) {
    std::fputs(
        "brisvane-typo-generator: no display to open the window on (DISPLAY and "
        "WAYLAND_DISPLAY are not set)\n",
        stderr);
    return 1;
  }
  TApplication app(argc, argv);
  new TForm2;  // sets Form2
  Form2->show();
  const int code = app.exec();
  delete Form2;
  return code;
}
