#include "sweep/results.h"

#include "platform/command_line.h"
#include "platform/number_text.h"
#include "run/fingerprint.h"
#include "sweep/options.h"

namespace sweep {

namespace {

constexpr int BaseSeedField = 1 + model::ChoiceGroupCount + 1;

std::string_view Field(std::string_view line, int index)
{
    for (int k = 0; k < index; ++k) {
        const std::size_t comma = line.find(',');
        if (comma == std::string_view::npos)
            return {};
        line.remove_prefix(comma + 1);
    }
    return line.substr(0, line.find(','));
}

}  // namespace

std::string CsvHeader()
{
    std::string header = "run";
    for (const model::ChoiceGroup& group : model::ChoiceGroups())
        header += "," + std::string(group.Option);
    header += ",replicate,base_seed,seed,rounds_played,end_rule,total_changes,entropy";
    for (int s = 1; s <= MaxStrategies; ++s)
        header += ",count" + std::to_string(s);
    header += ",fingerprint";
    return header;
}

std::string RowKey(const Plan& plan, std::uint32_t baseSeed, std::int64_t run)
{
    const model::Choices& choices = plan.CombinationOf(run);
    const int replicate = plan.ReplicateOf(run);
    std::string key = std::to_string(run + 1) + ",";
    for (const model::ChoiceGroup& group : model::ChoiceGroups()) {
        if (Applies(group.Id, choices))
            key += group.Values[static_cast<std::size_t>(choices[group.Id])];
        key += ",";
    }
    key += std::to_string(replicate) + "," + std::to_string(baseSeed) + "," +
           std::to_string(RunSeed(baseSeed, choices, replicate)) + ",";
    return key;
}

std::string CsvRow(const Plan& plan, std::uint32_t baseSeed, const RunResult& result)
{
    std::string row = RowKey(plan, baseSeed, result.Run);
    row += std::to_string(result.Rounds) + "," + run::EndRuleName(result.Rule) + "," +
           std::to_string(result.TotalChanges) + "," + platform::FixedText(result.Entropy, 4, '.');
    for (int s = 1; s <= MaxStrategies; ++s) {
        row += ",";
        if (s <= result.StrategyCount)
            row += std::to_string(result.Counts[static_cast<std::size_t>(s)]);
    }
    row += "," + run::FingerprintText(result.Fingerprint);
    return row;
}

std::string PerRoundHeader()
{
    std::string header = "run,round,changes,entropy";
    for (int s = 1; s <= MaxStrategies; ++s)
        header += ",count" + std::to_string(s);
    return header;
}

std::string PerRoundRow(std::int64_t run, int strategyCount, const RoundFigures& figures)
{
    std::string row = std::to_string(run + 1) + "," + std::to_string(figures.Round) + ",";
    if (figures.Changes)
        row += std::to_string(*figures.Changes);
    row += "," + platform::FixedText(figures.Entropy, 4, '.');
    for (int s = 1; s <= MaxStrategies; ++s) {
        row += ",";
        if (s <= strategyCount)
            row += std::to_string(figures.Counts[static_cast<std::size_t>(s)]);
    }
    return row;
}

std::string PerRoundRows(const RunResult& result)
{
    std::string rows;
    for (const RoundFigures& figures : result.PerRound)
        rows += PerRoundRow(result.Run, result.StrategyCount, figures) + "\n";
    return rows;
}

std::vector<std::string_view> SplitFields(std::string_view line)
{
    std::vector<std::string_view> fields;
    for (std::size_t comma; (comma = line.find(',')) != std::string_view::npos; line.remove_prefix(comma + 1))
        fields.push_back(line.substr(0, comma));
    fields.push_back(line);
    return fields;
}

int FieldCount(std::string_view line)
{
    int count = 1;
    for (char c : line)
        count += c == ',';
    return count;
}

std::optional<std::int64_t> RowRunNumber(std::string_view line)
{
    const std::string_view field = Field(line, 0);
    if (field.empty() || field.size() > 18)
        return std::nullopt;
    std::int64_t value = 0;
    for (char c : field) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

std::optional<std::uint32_t> RowBaseSeed(std::string_view line)
{
    return platform::ParseUnsigned32(Field(line, BaseSeedField));
}

std::variant<ReplayRow, std::string> ParseReplayRow(std::string_view line)
{
    if (FieldCount(line) != ColumnCount || !RowRunNumber(line))
        return std::string("not a row of a sweep's results (") + std::to_string(ColumnCount) + " fields, run first)";
    ReplayRow row;
    row.Choice = model::OpeningChoices();
    int index = 1;
    for (const model::ChoiceGroup& group : model::ChoiceGroups()) {
        const std::string_view value = Field(line, index++);
        if (value.empty())
            continue;
        const std::optional<int> item = model::ItemOfValue(group, value);
        if (!item)
            return "field " + std::string(group.Option) + " \"" + std::string(value) + "\" is not one of " +
                   platform::Joined(group.Values, ", ");
        row.Choice[group.Id] = *item;
    }
    index = 1;
    for (const model::ChoiceGroup& group : model::ChoiceGroups()) {
        const bool empty = Field(line, index++).empty();
        if (empty && Applies(group.Id, row.Choice))
            return "field " + std::string(group.Option) + " is empty";
    }
    const std::optional<std::uint32_t> seed = platform::ParseUnsigned32(Field(line, BaseSeedField + 1));
    if (!seed)
        return "field seed is not a whole number 0 .. 4294967295";
    row.Seed = *seed;
    const std::string_view fingerprint = Field(line, ColumnCount - 1);
    if (fingerprint.size() != 16)
        return "field fingerprint is not 16 hex digits";
    for (char c : fingerprint) {
        const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (digit < 0)
            return "field fingerprint is not 16 hex digits";
        row.Fingerprint = row.Fingerprint << 4 | static_cast<std::uint64_t>(digit);
    }
    return row;
}

}  // namespace sweep
