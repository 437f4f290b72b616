// Setting and removing environment variables in tests, on POSIX systems and on Windows (whose C
// runtime has no setenv; an empty value removes the variable there).
#pragma once

#include <cstdlib>

// Sets `name` to `value`, or removes it for nullptr.
inline void SetEnv(const char* name, const char* value) {
#ifdef _WIN32
  _putenv_s(name, value ? value : "");
#else
  if (value)
    setenv(name, value, 1);
  else
    unsetenv(name);
#endif
}
