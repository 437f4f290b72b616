// typogen, the command-line companion of the window: one verb per button. The whole program runs
// through TypogenMain, so that tests can drive it in-process with their own input and output.
#pragma once

#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/exit_codes.h"
#include "cli/input_source.h"
#include "cli/output_sink.h"
#include "cli/usage.h"
#include "typo/variant_writer.h"

namespace typogen {

// Runs typogen with `args` (without the program name). Output goes to `out`; a failure leaves
// one line starting "typogen: " in `err` (followed by kTryHelp for argument errors) and, unless
// the output itself failed, nothing in `out`; a warning leaves such a line too. Returns the exit
// code. With -o, the output goes to its file instead of `out`. `outIsTerminal`: `out` shows on a
// terminal, where no workbook goes.
int TypogenMain(const std::vector<std::string>& args, InputSource& in, typo::BlockSink& out,
                std::string& err, bool outIsTerminal = false);

// The same with the arguments read already: for callers that set what the command line does
// not reach, such as a sort size below the floor that ParseArguments applies.
int TypogenMain(const Options& options, InputSource& in, typo::BlockSink& out, std::string& err,
                bool outIsTerminal = false);

}  // namespace typogen
