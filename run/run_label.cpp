/*
 * Puts a run's seed, settings and given inputs into text. RunMetadata builds the ordered list of
 * option names and values, and RunLabel flattens that same list into a command line, so the two
 * cannot disagree. ShellWord quotes the values on the way, and CellsSha256 makes digests of grids
 * and masks.
 */
#include "run/run_label.h"

#include "platform/sha256.h"

namespace run {

namespace {

// A value as a POSIX shell reads it back: as it is when it holds nothing a shell
// treats specially, else in single quotes.
std::string ShellWord(const std::string& value)
{
    // An empty value is not plain: unquoted, it would vanish from the command line and leave its
    // option without an argument.
    const bool plain = !value.empty() && value.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                                                 "0123456789._-/:+,=@%") == std::string::npos;
    if (plain)
        return value;
    std::string quoted = "'";
    // A single quote cannot stand inside single quotes, so each one closes the string, adds an
    // escaped quote and reopens it: it's becomes 'it'\''s'.
    for (const char c : value)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

}  // namespace

std::string CellsSha256(std::span<const std::uint8_t> cells)
{
    std::string digits(cells.size(), '0');
    // The digest covers text, not the raw bytes: cells 1, 2, 0 are hashed as "120". Cell values
    // must be 0 to 9 to give digits.
    for (std::size_t n = 0; n < cells.size(); ++n)
        digits[n] = static_cast<char>('0' + cells[n]);
    return platform::Sha256Hex(digits);
}

std::string InterventionsText(const std::vector<Intervention>& interventions)
{
    std::string text;
    // The text is empty only before the first entry, so commas fall between entries and none leads
    // or trails.
    for (const Intervention& made : interventions)
        text += (text.empty() ? "" : ",") + std::to_string(made.Round) + ":" + std::to_string(made.Agents) + ":" +
                made.Sha256;
    return text;
}

std::vector<std::pair<std::string, std::string>> RunMetadata(const model::Settings& settings, std::uint32_t seed,
                                                             const RunInputs& inputs)
{
    std::vector<std::pair<std::string, std::string>> fields{{"seed", std::to_string(seed)}};
    for (const model::SettingRow& row : model::SettingRows())
        if (!model::IsExtensionSetting(row.Id) || settings[row.Id] != model::Settings{}[row.Id])
            fields.emplace_back(std::string(row.Option), model::SettingText(settings, row.Id));
    if (inputs.Initial) {
        fields.emplace_back("initial", inputs.Initial->File.empty()
                                           ? std::string(UnsavedInput)
                                           : inputs.Initial->File + ":" + std::to_string(inputs.Initial->Round));
        fields.emplace_back("initial-sha256", inputs.Initial->Sha256);
    }
    if (inputs.Fixed) {
        fields.emplace_back("fixed", inputs.Fixed->File.empty() ? std::string(UnsavedInput) : inputs.Fixed->File);
        fields.emplace_back("fixed-sha256", inputs.Fixed->Sha256);
    }
    if (!inputs.Interventions.empty())
        fields.emplace_back("interventions", InterventionsText(inputs.Interventions));
    return fields;
}

std::string RunLabel(const model::Settings& settings, std::uint32_t seed, const RunInputs& inputs)
{
    std::string label = "tavrel";
    // UnsavedInput holds spaces and parentheses, so ShellWord puts it in quotes.
    for (const auto& [name, value] : RunMetadata(settings, seed, inputs))
        label += " --" + name + " " + ShellWord(value);
    return label;
}

}  // namespace run
