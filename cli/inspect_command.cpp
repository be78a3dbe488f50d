/*
 * Plays a whole run without a display, records it, and prints one agent's decision from the record
 * as JSON. InspectMain wraps InspectNamingWork, which does the steps in order: parse, refuse, read
 * files, play, explain, print. The two share a WorkInHand that says what is being done, so a
 * failed allocation can be reported with the step it happened in.
 */
#include "cli/inspect_command.h"

#include "cli/inspect_options.h"
#include "cli/run_command.h"
#include "platform/command_line.h"
#include "platform/out_of_memory.h"
#include "platform/system.h"
#include "run/inspect.h"
#include "run/run_driver.h"
#include "run/run_history.h"
#include "sweep/results_file.h"

#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <string_view>

namespace cli {

namespace {

const char* const Program = "tavrel inspect";

int InspectNamingWork(const std::vector<std::string>& args, std::FILE* out, std::FILE* err, platform::WorkInHand& work)
{
    const auto asked = ParseInspectCommandLine(args);
    if (const auto* error = std::get_if<UsageError>(&asked)) {
        std::fprintf(err, "%s\n", error->Message.c_str());
        return ExitBadInput;
    }
    const InspectCommand& ask = std::get<InspectCommand>(asked);
    if (ask.Help) {
        std::fputs(InspectHelpText().c_str(), out);
        return ExitDone;
    }
    for (const std::string& note : ask.Notes)
        std::fprintf(err, "%s\n", note.c_str());
    // A copy, because the parsed command is const and a replayed row overwrites Choice and Seed
    // below. That has to happen before the cells are read and the world is derived from Choice.
    RunOptions options = ask.Run;
    for (const auto& [option, path] :
         {std::pair{"csv", options.CsvPath}, std::pair{"map-png", options.MapPngPath},
          std::pair{"chart-png", options.ChartPngPath}, std::pair{"movie", options.MoviePath},
          std::pair{"history", options.HistoryPath}, std::pair{"series-png", options.SeriesPngPath},
          std::pair{"structure", options.StructurePath}, std::pair{"summary", options.SummaryPath}})
        if (path) {
            std::fprintf(err, "%s: --%s: inspect writes no files; it prints one agent's decision on standard output\n",
                         Program, option);
            return ExitBadInput;
        }
    if (options.ReplayPath) {
        auto row = sweep::ReadReplayRow(*options.ReplayPath, options.ReplayRun);
        if (const auto* error = std::get_if<std::string>(&row)) {
            std::fprintf(err, "%s: --replay: %s\n", Program, error->c_str());
            return ExitBadInput;
        }
        options.Choice = std::get<sweep::ReplayRow>(row).Choice;
        options.Seed = std::get<sweep::ReplayRow>(row).Seed;
    }
    std::vector<std::uint8_t> initial, fixed;
    if (!ReadGivenCells(options, initial, fixed, err, work))
        return ExitBadInput;
    const model::World world = model::WorldOf(options.Choice);
    // The agent can be checked before the run is played, the round only afterwards. InspectProblem
    // gets round 0 of 0 here, so only the agent can be at fault. Its result is dereferenced
    // unchecked, so this condition and InspectProblem must agree on the bounds.
    if (ask.X < 1 || ask.X > world.Width || ask.Y < 1 || ask.Y > world.Height) {
        std::fprintf(err, "%s: --%s\n", Program, run::InspectProblem(world, 0, 0, ask.X, ask.Y)->c_str());
        return ExitBadInput;
    }

    const std::uint32_t seed = options.Seed ? *options.Seed : platform::ClockSeed();
    if (!options.Seed) {
        std::fprintf(err, "seed: %u\n", seed);
        std::fflush(err);
    }
    // From here on, running out of memory is told as happening during play, not while reading
    // files.
    work.Now("playing the run to inspect");
    auto m = std::make_unique<model::Model>(options.Choice);
    m->Random.SetFixedSeed(seed);
    if (!fixed.empty())
        model::SetFixed(*m, fixed);
    run::RunHistory history;
    run::SilentDisplay display;
    run::PlayRun(*m, display, '.', &history, initial);
    // A run may end before its round limit, so the last round is known only now: if it ended at
    // round 12, --round 20 is refused here.
    if (const auto problem = run::InspectProblem(world, history.LastRound(), ask.Round, ask.X, ask.Y)) {
        std::fprintf(err, "%s: --%s\n", Program, problem->c_str());
        return ExitBadInput;
    }
    // The checks above have bounded round, column and row, so the casts from 64 bits lose nothing.
    const model::DecisionExplained told = run::ExplainRecorded(history, fixed, static_cast<int>(ask.Round),
                                                               static_cast<int>(ask.X), static_cast<int>(ask.Y));
    const std::string json = run::ExplanationJson(static_cast<int>(ask.Round), told);
    std::fwrite(json.data(), 1, json.size(), out);
    // A short fwrite leaves the stream's error mark set, so its result need not be looked at
    // separately.
    if (std::fflush(out) != 0 || std::ferror(out))
        return ExitOutputFailed;
    return ExitDone;
}

}  // namespace

int InspectMain(const std::vector<std::string>& args, std::FILE* out, std::FILE* err)
{
    // Declared outside the try block so that the handler can still read which step was under way.
    platform::WorkInHand work("reading the command's files");
    try {
        return InspectNamingWork(args, out, err, work);
    } catch (const std::bad_alloc&) {
        std::fprintf(err, "%s: %s\n", Program, platform::OutOfMemoryLine(work).c_str());
        return ExitOutOfMemory;
    }
}

}  // namespace cli
