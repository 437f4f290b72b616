// typogen's input text, cleaned in one place however it is read: a BOM dropped, UTF-8 checked,
// CR and CRLF made LF, a last line given its LF. Whole (for generating) or a block at a time
// (for sorting in bounded memory, where no line may be longer than the sort can take).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/input_source.h"

namespace typogen {

// Hands the text of `files` in order (standard input for none or "-") to `emit`, in pieces of
// LF-terminated lines that may split a line anywhere; `expect` hears each file's size first,
// where it is known. Returns 0, or an exit code with the message in `err`: 66 for an unreadable
// file (its name, as given, in `unreadable` when there is one), 65 for invalid UTF-8 or a line
// longer than `longestLine` bytes, naming file and line.
int StreamInput(const std::vector<std::string>& files, InputSource& in, std::size_t longestLine,
                const std::function<void(std::uint64_t)>& expect,
                const std::function<void(std::string_view)>& emit, std::string& err,
                std::string* unreadable = nullptr);

// The same text whole, as the input box would hold it: every input in order, LF-terminated
// lines, in `text`. Returns 0, or an exit code with the message in `err` (and `unreadable`).
int ReadInput(const std::vector<std::string>& files, InputSource& in, std::string& text,
              std::string& err, std::string* unreadable = nullptr);

}  // namespace typogen
