// Whether an encoding name of --input-encoding is one ICU can convert from: checked as the
// command line is read, so that a misspelt name is refused before any other work.
#pragma once

#include <string>

namespace typogen {

// False for the empty name too, which ICU would take for the system's default.
bool IsKnownEncoding(const std::string& name);

}  // namespace typogen
