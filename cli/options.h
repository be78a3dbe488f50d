// The command line of the headless runner tavrel: what it asks for (a run, the help
// or the version) and the run's options. The choice options (the seven radio groups and
// the world's size, radius and noise), their values and their help lines come from the
// one choices table, model::SettingRows(); an option not given takes the window's
// opening selection and the 50 x 50 world.
//
// Options are "--name value" or "--name=value", each given once.
// A bad command line gives a UsageError: one line that names the option, what was
// given and what is allowed. Further options are rows of the option table in
// options.cpp with a field in RunOptions; a subcommand would be told by the first
// argument before the run options are parsed.
#pragma once

#include "model/settings.h"
#include "platform/command_line.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace cli {

constexpr std::string_view ProgramName = "tavrel";

struct RunOptions {
    model::Settings Choice;               // the window's opening selection unless given
    std::optional<std::uint32_t> Seed;   // none: one drawn from the clock
    std::optional<std::string> CsvPath;  // none: no CSV file
    std::optional<std::string> MapPngPath;    // the map at the end of the run, as PNG
    std::optional<std::string> ChartPngPath;  // the chart at the end of the run, as PNG
    std::optional<std::string> GridPngPath;   // the final grid, one block per agent, as PNG
    int GridCell = 1;                         // the side of an agent's block in pixels
    bool GridCellGiven = false;
    bool Fingerprint = false;                 // show the final grid's fingerprint on the error stream
    std::optional<std::string> MoviePath;     // every round as a frame of an animated GIF
    int MovieDelayMs = 250;                   // time per frame; the last is held 2 s
    std::optional<std::string> HistoryPath;   // every round's figures and grid, as CSV
    std::optional<std::string> SeriesPngPath; // the whole-run chart, as PNG
    std::optional<std::string> StructurePath; // every round's clusters, largest and interface, as CSV
    std::optional<std::string> SummaryPath;   // the finished run's summary, as JSON
    // Run ReplayRun (1 ..) of the sweep results file ReplayPath, with its choices and
    // seed; a choice option or --seed beside it is a usage error.
    std::optional<std::string> ReplayPath;
    std::int64_t ReplayRun = 0;
    bool ChoiceOrSeedGiven = false;
    // The population to start from: round InitialRound of the --history file
    // InitialPath, in place of the set-up's draws (which are still drawn).
    std::optional<std::string> InitialPath;
    std::int64_t InitialRound = 0;
    // Agents that never decide: a file of 0/1 digits in agent order.
    std::optional<std::string> FixedPath;
    // The SHA-256 that the initial population and the mask must have (run/run_label.h),
    // as a run's record names them: another is refused before the run.
    std::optional<std::string> InitialSha256;
    std::optional<std::string> FixedSha256;
};

enum class Action { Run, Help, Version };

struct Command {
    Action What = Action::Run;
    RunOptions Run;
    // Lines for standard error about options given that change nothing (--dist2 with
    // --dims 1, --dist1 with --dims 2), each starting "tavrel: note: ".
    std::vector<std::string> Notes;
    std::array<bool, model::SettingCount> ChoiceGiven{};  // by table position
};

struct UsageError {
    std::string Message;  // one line, starting "tavrel: ", without newline
};

// args without the program name.
std::variant<Command, UsageError> ParseCommandLine(const std::vector<std::string>& args);

std::string HelpText();
std::string VersionLine();  // "tavrel 1.0.0.0"

// Parts for other commands that take the same values.
std::string AllowedValues(const model::SettingRow& group, std::string_view separator = ", ");

}  // namespace cli
