#include "ui/window_start.h"

#include "sweep/results_file.h"

namespace ui {

std::variant<WindowStart, std::string> WindowStartOf(const StartOptions& options)
{
    if (!options.Replay)
        return WindowStart{options.Seed, std::nullopt};
    auto row = sweep::ReadReplayRow(options.Replay->File, options.Replay->Run);
    if (const auto* error = std::get_if<std::string>(&row))
        return "--replay: " + *error;
    const sweep::ReplayRow& replay = std::get<sweep::ReplayRow>(row);
    return WindowStart{replay.Seed, replay.Choice};
}

}  // namespace ui
