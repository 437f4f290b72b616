// How much memory typogen sorts in (-S, --buffer-size) and where its sorted runs go when that is
// not enough (-T, --temporary-directory), read as GNU sort reads them.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace typogen {

// A number of bytes with an optional suffix K, M or G (powers of 1024, either case): "64M".
// Nothing for anything else, zero included, or a size past what the machine can address.
std::optional<std::size_t> ParseBufferSize(std::string_view text);

// The buffer without -S: as much as the in-memory sort has always been allowed, a share of the
// physical memory (all of it counted with ExternalDedupe::kLineCost per line).
std::size_t DefaultBufferSize();

// The folder without -T: SystemTemporaryDirectory() ($TMPDIR, else /tmp; %TEMP% on Windows).
std::string DefaultTemporaryDirectory();

}  // namespace typogen
