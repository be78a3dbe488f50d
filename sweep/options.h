// The command line of a sweep, as `tavrel sweep` and `tavrel-mpi` take it: the seven
// choice options of the runner, each with a comma-separated list of option values or
// "all", and the sweep's own options. A choice option not given takes the window's
// opening item. Options are "--name value" or "--name=value"; a later one overrides an
// earlier one. A bad command line gives a UsageError: one line naming the option, what
// was given and what is allowed.
#pragma once

#include "platform/command_line.h"
#include "sweep/plan.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace sweep {

struct SweepOptions {
    ItemLists Items;                       // every list non-empty
    int Replicates = 10;                   // 1 ..
    std::optional<std::uint32_t> BaseSeed; // none: from the existing file on --resume, else the clock
    int Jobs = 0;                          // worker threads; 0: one per core
    std::optional<std::string> OutPath;    // none: standard output
    std::optional<std::string> PerRoundPath;  // the per-round table's file, if asked for
    bool Resume = false;
    int TaskIndex = 0;                     // 0 .. TaskCount - 1
    int TaskCount = 1;
    bool Help = false;
};

struct UsageError {
    std::string Message;  // one line, starting with the program's name, without newline
};

// args: the arguments after "sweep" (or after the program name for tavrel-mpi).
// program: the name the messages start with ("tavrel sweep", "tavrel-mpi").
std::variant<SweepOptions, UsageError> ParseSweepOptions(const std::vector<std::string>& args,
                                                         const std::string& program);

std::string SweepHelpText(const std::string& program);

}  // namespace sweep
