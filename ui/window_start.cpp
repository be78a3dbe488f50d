/*
 * Turns the parsed start options into the seed and choices the window opens with; a replayed row
 * takes the place of both the seed and the world options. The same start then gives OpeningWork
 * the world it names, while OutputOverInput goes back to the options to compare output files with
 * the replay file.
 */
#include "ui/window_start.h"

#include "platform/files.h"
#include "sweep/results_file.h"

namespace ui {

std::variant<WindowStart, std::string> WindowStartOf(const StartOptions& options)
{
    if (!options.Replay) {
        // An empty Choice is kept apart from a given world: OpeningWork, for one, falls back to
        // the opening settings on it.
        if (!options.WorldGiven)
            return WindowStart{options.Seed, std::nullopt};
        return WindowStart{options.Seed, options.World};
    }
    auto row = sweep::ReadReplayRow(options.Replay->File, options.Replay->Run);
    if (const auto* error = std::get_if<std::string>(&row))
        return "--replay: " + *error;
    const sweep::ReplayRow& replay = std::get<sweep::ReplayRow>(row);
    return WindowStart{replay.Seed, replay.Choice};
}

std::string OpeningWork(const WindowStart& start)
{
    const model::World world = model::WorldOf(start.Choice.value_or(model::OpeningSettings()));
    return "opening the window on the " + std::to_string(world.Width) + "x" + std::to_string(world.Height) + " world";
}

std::optional<std::string> OutputOverInput(const StartOptions& options, std::string_view option,
                                           const std::vector<std::string>& outputs, std::string_view instead)
{
    if (!options.Replay)
        return std::nullopt;
    // The first clash ends the search, so one message names one file even when several outputs
    // clash.
    for (const std::string& output : outputs)
        if (platform::SameFile(output, options.Replay->File))
            return "--" + std::string(option) + ": " + output + " is the results file that --replay reads; give " +
                   std::string(instead);
    return std::nullopt;
}

}  // namespace ui
