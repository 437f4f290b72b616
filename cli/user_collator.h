// The order typogen sorts in: the collation of the user's locale.
#pragma once

#include <memory>
#include <string>

#include "typo/line_collator.h"

namespace typogen {

// The collator for the user's locale. A locale ICU knows nothing of falls back to the root
// order, with a warning line in `err`.
std::unique_ptr<typo::LineCollator> UserCollator(std::string& err);

}  // namespace typogen
