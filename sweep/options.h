// The command line of a sweep, as `tavrel sweep` and `tavrel-mpi` take it: the seven
// choice options of the runner, each with a comma-separated list of option values or
// "all", and the sweep's own options. A choice option not given takes the window's
// opening item. Options are "--name value" or "--name=value", each given once. A bad command line gives a UsageError: one line naming the option, what
// was given and what is allowed.
#pragma once

#include "platform/command_line.h"
#include "sweep/plan.h"

#include <array>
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
    bool Structure = false;                // the structure columns in both tables
    bool CommonSeeds = false;              // replicate r of every combination has one seed
    int AverageLast = 0;                   // K of --average-last; 0 for none
    // The population every run starts from (round InitialRound of the --history file
    // InitialPath) and the mask of agents every run holds fixed, as the runner's
    // --initial and --fixed take them; the caller reads them (Plan::SetGiven).
    std::optional<std::string> InitialPath;
    std::int64_t InitialRound = 0;
    std::optional<std::string> FixedPath;
    bool Resume = false;
    int TaskIndex = 0;                     // 0 .. TaskCount - 1
    int TaskCount = 1;
    bool DryRun = false;                   // tell what the sweep holds, play nothing
    bool Help = false;
    // Lines for standard error about options given that change no run (a distribution
    // whose number of dimensions is not swept), each starting with the program's name.
    std::vector<std::string> Notes;
    std::array<bool, model::SettingCount> ItemsGiven{};  // by table position
    // Whether the sweep names a world setting: its tables then hold the world columns.
    bool WorldColumns() const
    {
        for (std::size_t k = 0; k < ItemsGiven.size(); ++k)
            if (ItemsGiven[k] && model::IsWorldSetting(model::SettingRows()[k].Id))
                return true;
        return false;
    }
};

struct UsageError {
    std::string Message;  // one line, starting with the program's name, without newline
};

// The plan of the runs these options ask for.
Plan PlanOf(const SweepOptions& options);

// What every run of the plan takes from --initial and --fixed (Plan::SetGiven): the
// files read once, through the runner's readers, for the plan's world; empty when
// neither is given. Refused, with one line starting with the option: a file that cannot
// be read or does not fit, a plan of more than one world or strategy count, --fixed
// with a fixed share.
std::variant<GivenCells, std::string> ReadGiven(const SweepOptions& options, const Plan& plan);

// args: the arguments after "sweep" (or after the program name for tavrel-mpi).
// program: the name the messages start with ("tavrel sweep", "tavrel-mpi").
std::variant<SweepOptions, UsageError> ParseSweepOptions(const std::vector<std::string>& args,
                                                         const std::string& program);

// jobsDefault: what --jobs is without the option, as the help tells it.
std::string SweepHelpText(const std::string& program, const std::string& jobsDefault = "one per core");

// What --dry-run shows: "C combinations x R replicates = N runs", the share's runs when
// there are shares, then one line per choice option with its values.
// Counted from the lists, without building the plan.
std::string DryRunText(const SweepOptions& options);

}  // namespace sweep
