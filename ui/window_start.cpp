#include "ui/window_start.h"

#include "sweep/results_file.h"

namespace ui {

namespace {

// The choices with the world the command line gave, where it gave one.
model::Settings WithWorld(model::Settings choice, const StartOptions& options)
{
    if (options.WorldGiven)
        for (const model::SettingRow& row : model::SettingRows())
            if (model::IsExtensionSetting(row.Id))
                choice[row.Id] = options.World[row.Id];
    return choice;
}

}  // namespace

std::variant<WindowStart, std::string> WindowStartOf(const StartOptions& options)
{
    if (!options.Replay) {
        if (!options.WorldGiven)
            return WindowStart{options.Seed, std::nullopt};
        return WindowStart{options.Seed, WithWorld(model::OpeningSettings(), options)};
    }
    auto row = sweep::ReadReplayRow(options.Replay->File, options.Replay->Run);
    if (const auto* error = std::get_if<std::string>(&row))
        return "--replay: " + *error;
    const sweep::ReplayRow& replay = std::get<sweep::ReplayRow>(row);
    return WindowStart{replay.Seed, WithWorld(replay.Choice, options)};
}

}  // namespace ui
