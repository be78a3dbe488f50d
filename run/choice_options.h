// The options of the run's settings, as the runner takes them on its command line and
// the browser page in its address ("?dims=2&impact=sqrt&threshold=0.75"): one rule per
// row of model::SettingRows(), read with model::ParseSetting, with the help line the
// runner shows. A value that is not allowed gives the parser's one-line message, naming
// what was wrong and what is allowed. Beside them the run's seed, taken alike by the
// runner, the window, the page and the Python module.
#pragma once

#include "model/settings.h"
#include "platform/command_line.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace run {

// The setting's caption, its items where the values do not simply repeat them, the
// opening value and the numbers it takes besides: "Distance Par: nb | 0 | 1 | 2 | 4
// (default 4)".
std::string ChoiceHelp(const model::SettingRow& row);
// The setting's named values, "1, 2".
std::string ChoiceValues(const model::SettingRow& row, std::string_view separator = ", ");
// What the option's help shows after its name: the values ("1|2"), or for a setting
// without items what its value stands for ("WxH|N", "R", "P").
std::string ChoiceValueName(const model::SettingRow& row);
// Takes the value into settings (model::ParseSetting); the reason when it is not allowed.
std::optional<std::string> TakeChoice(const model::SettingRow& row, std::string_view value,
                                      model::Settings& settings);

// One rule per setting, in the table's order, taking the value into settingsOf(target),
// or settingsOf(target, row) where the caller wants to know which setting was given.
template <typename Target, typename SettingsOf>
std::vector<platform::OptionRule<Target>> ChoiceOptions(SettingsOf settingsOf)
{
    std::vector<platform::OptionRule<Target>> options;
    for (const model::SettingRow& row : model::SettingRows())
        options.push_back({std::string(row.Option), ChoiceValueName(row),
                           model::AllowedSettingValues(row), ChoiceHelp(row),
                           [&row, settingsOf](std::string_view value, Target& target) {
                               if constexpr (std::is_invocable_v<SettingsOf, Target&, const model::SettingRow&>)
                                   return TakeChoice(row, value, settingsOf(target, row));
                               else
                                   return TakeChoice(row, value, settingsOf(target));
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
