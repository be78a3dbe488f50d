#include "run/choice_options.h"

#include <cctype>

namespace run {

namespace {

std::string Lowered(std::string_view text)
{
    std::string lowered(text);
    for (char& c : lowered)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lowered;
}

}  // namespace

std::string ChoiceHelp(const model::ChoiceGroup& group)
{
    // Items are named where a value does not simply repeat its item, so that "group12"
    // can be read as "Group 1,2".
    std::string help(group.Caption);
    bool valuesRepeatItems = true;
    for (std::size_t i = 0; i < group.Items.size(); ++i)
        valuesRepeatItems = valuesRepeatItems && Lowered(platform::Trimmed(group.Items[i])) == group.Values[i];
    if (!valuesRepeatItems) {
        std::vector<std::string_view> items;
        for (std::string_view item : group.Items)
            items.push_back(platform::Trimmed(item));
        help += ": " + platform::Joined(items, " | ");
    }
    help += " (default ";
    help += group.Values[static_cast<std::size_t>(group.DefaultIndex)];
    help += ")";
    if (group.Id == model::ChoiceId::Rounds)
        help += "; or any round limit 1 .. 100000";
    else if (group.Id == model::ChoiceId::Threshold)
        help += "; or any decimal 0 .. 10";
    return help;
}

std::string ChoiceValues(const model::ChoiceGroup& group, std::string_view separator)
{
    return platform::Joined(group.Values, separator);
}

std::optional<std::string> TakeChoice(const model::ChoiceGroup& group, std::string_view value,
                                      model::Choices& choices)
{
    std::optional<model::ChoiceValue> chosen = model::ParseChoiceValue(group, value);
    if (!chosen)
        return platform::NotAllowed(value);
    model::SetValue(choices, group.Id, *chosen);
    return std::nullopt;
}

}  // namespace run
