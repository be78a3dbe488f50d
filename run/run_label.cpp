#include "run/run_label.h"

namespace run {

std::vector<std::pair<std::string, std::string>> RunMetadata(const model::Settings& settings, std::uint32_t seed)
{
    std::vector<std::pair<std::string, std::string>> fields{{"seed", std::to_string(seed)}};
    for (const model::SettingRow& row : model::SettingRows())
        // The radio groups always; a setting beside them where it is not the default,
        // so that the labels of runs that do not use it stay as they were.
        if (!row.Control.empty() || settings[row.Id] != model::Settings{}[row.Id])
            fields.emplace_back(std::string(row.Option), model::SettingText(settings, row.Id));
    return fields;
}

std::string RunLabel(const model::Settings& settings, std::uint32_t seed)
{
    std::string label = "tavrel";
    for (const auto& [name, value] : RunMetadata(settings, seed))
        label += " --" + name + " " + value;
    return label;
}

}  // namespace run
