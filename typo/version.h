/*
 * Defines the version string as one constant shared across translation units.
 */
#pragma once

namespace typo {
inline constexpr const char* kVersion = "1.0.0.0";
}
