/*
 * Turns a settings row into what a command-line option shows and does. ChoiceOptions in the header
 * asks ChoiceValueName and ChoiceHelp for the wording when it builds the rules, and TakeChoice
 * runs later, when a value is given. Both wording functions switch on the row's Id for settings
 * with wording of their own and otherwise build the text from the row's items and values. What is
 * accepted is decided by model::ParseSetting, not by the texts here.
 */
#include "run/choice_options.h"

#include <cctype>

namespace run {

namespace {

std::string Lowered(std::string_view text)
{
    std::string lowered(text);
    // The cast to unsigned char matters: std::tolower is undefined for a negative char, which a
    // byte above 127 can be.
    for (char& c : lowered)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lowered;
}

}  // namespace

std::string ChoiceHelp(const model::SettingRow& row)
{
    // These texts are written by hand, so a default or range changed in the model has to be
    // changed here too; the code after the switch reads both from the model.
    switch (row.Id) {
    case model::SettingId::Size:
        return "World size: width x height of the torus, or N for N x N (default 50x50);\n"
               "each side 3 .. 4096";
    case model::SettingId::Radius:
        return "Neighbourhood: the rings 1 .. R around an agent that pull it (default 15);\n"
               "2 x R + 1 at most the smaller side of the world";
    case model::SettingId::Noise:
        return "Noise: the chance, after each decision, that the agent takes a strategy\n"
               "drawn at random instead (default 0.0); any decimal 0 .. 1";
    case model::SettingId::Temperature:
        return "Temperature: 0 takes the strategy of the highest net impact (default 0.0);\n"
               "above 0 each strategy with a chance proportional to e^(impact / T); any\n"
               "decimal 0 .. 1000";
    case model::SettingId::Stop:
        return "Stop rules: the rules that end a run, joined by + or , (default\n"
               "limit+stable+consensus): limit, the round limit, which always holds;\n"
               "stable, no change in five rounds; consensus, one strategy left. --stop limit\n"
               "plays every run to its round limit, as a study of noise needs.";
    case model::SettingId::FixedShare:
        return "Fixed share: the share of agents, drawn after the set-up from the run's\n"
               "seed (a stream of its own), that never decide (default 0.0); any decimal\n"
               "0 .. 1. Not with --fixed, which names the fixed agents itself.";
    case model::SettingId::FixedStrategy:
        return "Fixed strategy: the strategy the fixed share is held at, 1 .. K, or own:\n"
               "each keeps the strategy it drew (default own)";
    default:
        break;
    }
    // Items are named where a value does not simply repeat its item, so that "group12"
    // can be read as "Group 1,2".
    std::string help(row.Caption);
    // An item repeats its value when trimming and lower-casing make them equal: " Name " and
    // "name" do, "Group 1,2" and "group12" do not. One mismatch is enough to list all the items.
    // Values is indexed by the item's position, so it needs an entry for each item.
    bool valuesRepeatItems = true;
    for (std::size_t i = 0; i < row.Items.size(); ++i)
        valuesRepeatItems = valuesRepeatItems && Lowered(platform::Trimmed(row.Items[i])) == row.Values[i];
    if (!valuesRepeatItems) {
        std::vector<std::string_view> items;
        for (std::string_view item : row.Items)
            items.push_back(platform::Trimmed(item));
        help += ": " + platform::Joined(items, " | ");
    }
    help += " (default " + model::SettingText(row, model::Settings{}[row.Id]) + ")";
    // Whole-number bounds go through SettingText, so they read as the setting's values do; decimal
    // bounds are held multiplied by DecimalScale and are divided back for display.
    if (row.Kind == model::SettingKind::WholeNumber)
        help += "; or any whole number " + model::SettingText(row, static_cast<int>(row.Low)) + " .. " +
                model::SettingText(row, static_cast<int>(row.High));
    else if (row.Kind == model::SettingKind::Decimal)
        help += "; or any decimal " + std::to_string(row.Low / model::DecimalScale) + " .. " +
                std::to_string(row.High / model::DecimalScale);
    return help;
}

std::string ChoiceValues(const model::SettingRow& row, std::string_view separator)
{
    return platform::Joined(row.Values, separator);
}

std::string ChoiceValueName(const model::SettingRow& row)
{
    switch (row.Id) {
    case model::SettingId::Size:
        return "WxH|N";
    case model::SettingId::Radius:
        return "R";
    case model::SettingId::Noise:
        return "P";
    case model::SettingId::Temperature:
        return "T";
    case model::SettingId::FixedShare:
        return "P";
    case model::SettingId::FixedStrategy:
        return "own|S";
    default:
        return platform::Joined(row.Values, "|");
    }
}

std::optional<std::string> TakeChoice(const model::SettingRow& row, std::string_view value,
                                      model::Settings& settings)
{
    std::variant<int, std::string> parsed = model::ParseSetting(row, value);
    if (auto* reason = std::get_if<std::string>(&parsed))
        return std::move(*reason);
    // Reached only when parsing gave a number, so a refused value leaves settings as they were.
    settings[row.Id] = std::get<int>(parsed);
    return std::nullopt;
}

}  // namespace run
