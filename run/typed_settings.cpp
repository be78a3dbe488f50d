/*
 * Reads typed texts onto a copy of the caller's settings and writes settings back as such texts.
 * The problem kept is the first one met: the fields in the order of the table, then the seed, then
 * the check across settings.
 */
#include "run/typed_settings.h"

#include "platform/command_line.h"

#include <utility>
#include <variant>

namespace run {

TypedResult ReadTypedSettings(const model::Settings& base, const TypedSettings& typed)
{
    TypedResult result;
    result.Choice = base;
    const std::pair<model::SettingId, const std::string*> fields[] = {
        {model::SettingId::Size, &typed.Size},
        {model::SettingId::Radius, &typed.Radius},
        {model::SettingId::Noise, &typed.Noise},
        {model::SettingId::FixedShare, &typed.FixedShare},
        {model::SettingId::FixedStrategy, &typed.FixedStrategy}};
    for (const auto& [id, text] : fields) {
        const model::SettingRow& row = model::RowOf(id);
        const std::variant<int, std::string> read = model::ParseSetting(row, platform::Trimmed(*text));
        if (const auto* reason = std::get_if<std::string>(&read)) {
            // The loop goes on after a problem, so Choice takes each text that reads, while a
            // field that fails keeps base's value.
            if (!result.Problem)
                result.Problem = std::string(row.Option) + ": " + *reason + "; give " + model::AllowedSettingValues(row);
            continue;
        }
        result.Choice[id] = std::get<int>(read);
    }
    const std::string_view seed = platform::Trimmed(typed.Seed);
    // An empty edit leaves Seed none without a problem; a text that does not parse leaves it none
    // too, so Seed alone does not tell the two apart.
    if (!seed.empty()) {
        result.Seed = platform::ParseUnsigned32(seed);
        if (!result.Seed && !result.Problem)
            result.Problem = "seed: " + platform::NotAllowed(seed) +
                             "; give a whole number 0 .. 4294967295, or nothing for a seed drawn at each set-up";
    }
    // Waits until each text has read: before that, Choice may mix typed values with base's.
    if (!result.Problem)
        result.Problem = model::SettingsProblem(result.Choice);
    return result;
}

TypedSettings TypedTextsOf(const model::Settings& settings, std::optional<std::uint32_t> seed)
{
    return {model::SettingText(settings, model::SettingId::Size), model::SettingText(settings, model::SettingId::Radius),
            model::SettingText(settings, model::SettingId::Noise), seed ? std::to_string(*seed) : std::string(),
            model::SettingText(settings, model::SettingId::FixedShare),
            model::SettingText(settings, model::SettingId::FixedStrategy)};
}

}  // namespace run
