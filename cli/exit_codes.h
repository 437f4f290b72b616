// typogen's exit codes, after sysexits.h.
#pragma once

namespace typogen {

inline constexpr int kExitOk = 0;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitDataErr = 65;      // invalid UTF-8 in the input
inline constexpr int kExitNoInput = 66;      // an input file is missing or unreadable
inline constexpr int kExitSoftware = 70;     // anything unexpected (out of memory, ICU failure)
inline constexpr int kExitIoErr = 74;        // writing the output failed
inline constexpr int kExitBrokenPipe = 141;  // the reader went away: as if killed by SIGPIPE

}  // namespace typogen
