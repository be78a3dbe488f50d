#include "run/run_label.h"

namespace run {

std::vector<std::pair<std::string, std::string>> RunMetadata(const model::Choices& choices, std::uint32_t seed)
{
    std::vector<std::pair<std::string, std::string>> fields{{"seed", std::to_string(seed)}};
    for (const model::ChoiceGroup& group : model::ChoiceGroups())
        fields.emplace_back(std::string(group.Option), model::ValueText(choices, group.Id));
    return fields;
}

std::string RunLabel(const model::Choices& choices, std::uint32_t seed)
{
    std::string label = "tavrel";
    for (const auto& [name, value] : RunMetadata(choices, seed))
        label += " --" + name + " " + value;
    return label;
}

}  // namespace run
