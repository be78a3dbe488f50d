// The inspect command, `tavrel inspect`: plays the run its options describe (the run's
// choices and seed, --initial, --fixed or --replay as the runner takes them), and prints
// as JSON (run/inspect.h) the decision of the agent --agent X,Y on the population at the
// end of round --round K (0, the default, the population after set-up). Columns and rows
// count from 1 at the top left. Without --seed one is drawn and told on the error
// stream as "seed: N", as the runner does. The command line: cli/inspect_options.h.
//
// Exit status: 0 with the JSON on `out`; 2 for a bad command line, a file that cannot
// be read, or a round or agent the run does not have, with one line on `err`.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace cli {

// args: those after "inspect".
int InspectMain(const std::vector<std::string>& args, std::FILE* out, std::FILE* err);

}  // namespace cli
