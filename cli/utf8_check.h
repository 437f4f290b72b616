// Where typogen checks that its input is UTF-8, and finds the line a bad byte is on.
#pragma once

#include <cstddef>
#include <string_view>

namespace typogen {

// Offset of the first ill-formed UTF-8 sequence (overlong, surrogate, out of range, truncated),
// or npos when `s` is valid.
std::size_t FirstInvalidByte(std::string_view s);
// Line number (from 1) of byte `offset`: LF, CRLF and a lone CR each end a line.
std::size_t LineOf(std::string_view s, std::size_t offset);

}  // namespace typogen
