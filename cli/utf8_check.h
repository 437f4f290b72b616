// Where typogen checks that its input is UTF-8.
#pragma once

#include <cstddef>
#include <string_view>

namespace typogen {

// Offset of the first ill-formed UTF-8 sequence (overlong, surrogate, out of range, truncated),
// or npos when `s` is valid.
std::size_t FirstInvalidByte(std::string_view s);

}  // namespace typogen
