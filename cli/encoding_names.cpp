/*
 * Tests a name by opening an ICU converter for it, closed again at once; only success is kept.
 */
#include "cli/encoding_names.h"

#include <unicode/ucnv.h>

namespace typogen {

bool IsKnownEncoding(const std::string& name) {
  if (name.empty()) return false;
  UErrorCode status = U_ZERO_ERROR;
  UConverter* converter = ucnv_open(name.c_str(), &status);
  if (converter != nullptr) ucnv_close(converter);
  return U_SUCCESS(status) && converter != nullptr;
}

}  // namespace typogen
