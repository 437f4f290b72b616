// typogen's sorting in the memory -S allows: `dedupe` streams its input and -u its variants into
// typo::ExternalDedupe, which sorts what fits in memory and sends sorted runs of the rest to the
// -T folder. The output is the same either way. (-u with a --format sorts in output_format.cpp,
// with typo::ExternalGroupSort.)
#pragma once

#include <string>
#include <string_view>

#include "cli/arguments.h"
#include "cli/drop_words.h"
#include "cli/typogen_main.h"
#include "typo/line_collator.h"
#include "typo/neighbour_table.h"
#include "typo/variant_writer.h"

namespace typogen {

// `dedupe`: the input lines sorted, one of each group. Returns an exit code, the message in `err`.
int DedupeInput(const Options& options, InputSource& in, const typo::LineCollator& collator,
                typo::BlockSink& out, std::string& err);

// -u: the variants of `text` (about `expectedBytes` of them) sorted, one of each group; with a
// `filter`, only those it keeps.
void GenerateSorted(const Options& options, std::string_view text, const typo::NeighbourTable& dic,
                    std::uint64_t expectedBytes, DropWords* filter,
                    const typo::LineCollator& collator, typo::BlockSink& out);

}  // namespace typogen
