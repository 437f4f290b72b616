// Counts and byte sizes as messages show them to people.
#pragma once

#include <cstdint>
#include <string>

namespace typo {

// "184,000,000".
std::string WithThousands(std::uint64_t n);
// `bytes` in the largest unit that keeps the figure below 1000 ("999 bytes", "25.6 MB"), rounded
// to whole units from 10 on when `rough` ("24 GB").
std::string HumanBytes(std::uint64_t bytes, bool rough = false);

}  // namespace typo
