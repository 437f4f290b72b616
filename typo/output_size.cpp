#include "typo/output_size.h"

#include "typo/human_numbers.h"

namespace typo {

std::string OversizeMessage(const OutputSize& size, std::uint64_t memory, std::string_view where) {
  return "Not enough memory: the result would have " + WithThousands(size.lines) + " lines (" +
         HumanBytes(size.bytes) + " of text, about " + HumanBytes(memory, true) + " " +
         std::string(where) + ")";
}

}  // namespace typo
