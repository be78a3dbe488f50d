// The command line of `tavrel inspect` (cli/inspect_command.h): --agent X,Y (columns and
// rows from 1 at the top left), --round K (0 .. , 0 the default) and --help, each given
// once, and the runner's run options (cli/options.h) for the rest. A bad line gives a
// UsageError of one line starting "tavrel inspect: " or, for a run option, the runner's
// "tavrel: " line. Whether the agent and the round lie in the run is told once the run
// is known (run::InspectProblem).
#pragma once

#include "cli/options.h"

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace cli {

struct InspectCommand {
    bool Help = false;
    std::int64_t Round = 0;
    std::int64_t X = 0, Y = 0;
    RunOptions Run;
    std::vector<std::string> Notes;  // the runner's notes about its options
};

// args: those after "inspect".
std::variant<InspectCommand, UsageError> ParseInspectCommandLine(const std::vector<std::string>& args);

std::string InspectHelpText();

}  // namespace cli
