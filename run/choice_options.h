// The options of the seven choices, as the runner takes them on its command line and
// the browser page in its address ("?dims=2&impact=sqrt"): one rule per choice group,
// named and valued from model::ChoiceGroups(), with the help line the runner shows.
// A value that is none of the group's gives the parser's one-line message. Beside them the
// run's seed, taken alike by the runner, the window, the page and the Python module.
#pragma once

#include "model/choices.h"
#include "platform/command_line.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace run {

// The group's caption, its items where the values do not simply repeat them, and the
// opening value: "Distance Par: nb | 0 | 1 | 2 | 4 (default 4)".
std::string ChoiceHelp(const model::ChoiceGroup& group);
// The group's option values, "1, 2".
std::string ChoiceValues(const model::ChoiceGroup& group, std::string_view separator = ", ");
// Selects the group's item whose value is value, or for rounds and threshold a free
// number (model::ParseChoiceValue); the reason when there is none.
std::optional<std::string> TakeChoice(const model::ChoiceGroup& group, std::string_view value,
                                      model::Choices& choices);

// One rule per group, in the groups' order, taking the item into choicesOf(target), or
// choicesOf(target, group) where the caller wants to know which group was given.
template <typename Target, typename ChoicesOf>
std::vector<platform::OptionRule<Target>> ChoiceOptions(ChoicesOf choicesOf)
{
    std::vector<platform::OptionRule<Target>> options;
    for (const model::ChoiceGroup& group : model::ChoiceGroups())
        options.push_back({std::string(group.Option), platform::Joined(group.Values, "|"),
                           model::AllowedChoiceValues(group), ChoiceHelp(group),
                           [&group, choicesOf](std::string_view value, Target& target) {
                               if constexpr (std::is_invocable_v<ChoicesOf, Target&, const model::ChoiceGroup&>)
                                   return TakeChoice(group, value, choicesOf(target, group));
                               else
                                   return TakeChoice(group, value, choicesOf(target));
                           }});
    return options;
}

// "--seed N": a whole number 0 .. 4294967295 taken into seedOf(target), with the help
// text given.
template <typename Target, typename SeedOf>
platform::OptionRule<Target> SeedOption(std::string help, SeedOf seedOf)
{
    return {"seed", "N", "a whole number 0 .. 4294967295", std::move(help),
            [seedOf](std::string_view value, Target& target) -> std::optional<std::string> {
                std::optional<std::uint32_t>& seed = seedOf(target);
                seed = platform::ParseUnsigned32(value);
                if (!seed)
                    return platform::NotAllowed(value);
                return std::nullopt;
            }};
}

}  // namespace run
