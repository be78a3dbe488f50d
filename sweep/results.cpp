#include "sweep/results.h"

#include "platform/command_line.h"
#include "platform/number_text.h"
#include "run/fingerprint.h"
#include "sweep/options.h"

#include <cmath>
#include <vector>

namespace sweep {

namespace {

constexpr int BaseSeedField = 1 + model::SettingCount + 1;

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

// The fields of text between commas.
std::vector<std::string_view> Fields(std::string_view text)
{
    std::vector<std::string_view> fields;
    while (true) {
        const std::size_t comma = text.find(',');
        fields.push_back(text.substr(0, comma));
        if (comma == std::string_view::npos)
            return fields;
        text.remove_prefix(comma + 1);
    }
}

std::optional<std::int64_t> WholeNumber(std::string_view text)
{
    if (text.empty() || text.size() > 18)
        return std::nullopt;
    std::int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

// "1.2345": digits, a point and four digits.
std::optional<double> FourDecimals(std::string_view text)
{
    const std::size_t point = text.find('.');
    if (point == std::string_view::npos || text.size() - point != 5)
        return std::nullopt;
    const std::optional<std::int64_t> whole = WholeNumber(text.substr(0, point));
    const std::optional<std::int64_t> fraction = WholeNumber(text.substr(point + 1));
    if (!whole || !fraction || *whole > 9)
        return std::nullopt;
    return static_cast<double>(*whole) + static_cast<double>(*fraction) / 10000.0;
}

std::string Quoted(std::string_view text)
{
    return "\"" + platform::Printable(text.substr(0, 40)) + (text.size() > 40 ? "...\"" : "\"");
}

}  // namespace

std::string CsvHeader()
{
    std::string header = "run";
    for (const model::SettingRow& group : model::SettingRows())
        header += "," + std::string(group.Option);
    header += ",replicate,base_seed,seed,rounds_played,end_rule,total_changes,entropy";
    for (int s = 1; s <= MaxStrategies; ++s)
        header += ",count" + std::to_string(s);
    header += ",fingerprint";
    return header;
}

std::string RowKey(const Plan& plan, std::uint32_t baseSeed, std::int64_t run)
{
    const model::Settings& choices = plan.CombinationOf(run);
    const int replicate = plan.ReplicateOf(run);
    std::string key = std::to_string(run + 1) + ",";
    for (const model::SettingRow& group : model::SettingRows()) {
        if (Applies(group.Id, choices))
            key += model::SettingText(choices, group.Id);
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

std::optional<std::string> CheckRowResults(const Plan& plan, std::uint32_t baseSeed, std::int64_t run,
                                           std::string_view line)
{
    const std::string key = RowKey(plan, baseSeed, run);
    if (line.compare(0, key.size(), key) != 0)
        return "the row does not begin with its key " + Quoted(key);
    const std::vector<std::string_view> fields = Fields(line.substr(key.size()));
    if (fields.size() != 4 + MaxStrategies + 1)
        return "the row has " + std::to_string(fields.size()) + " result fields, not " +
               std::to_string(4 + MaxStrategies + 1);
    const model::Settings& choices = plan.CombinationOf(run);
    const int limit = model::MaxRoundsOf(choices);

    RunResult result;
    result.Run = run;
    const std::optional<std::int64_t> rounds = WholeNumber(fields[0]);
    if (!rounds || *rounds < 1 || *rounds > limit)
        return "rounds_played " + Quoted(fields[0]) + " is not a whole number 1 .. " + std::to_string(limit);
    result.Rounds = static_cast<std::int32_t>(*rounds);

    bool named = false;
    for (run::EndRule rule : {run::EndRule::Limit, run::EndRule::Stable, run::EndRule::Consensus})
        if (fields[1] == run::EndRuleName(rule)) {
            result.Rule = rule;
            named = true;
        }
    if (!named)
        return "end_rule " + Quoted(fields[1]) + " is not one of limit, stable, consensus";
    if (result.Rule == run::EndRule::Limit && result.Rounds != limit)
        return "end_rule limit after " + std::to_string(result.Rounds) + " of " + std::to_string(limit) + " rounds";

    const std::optional<std::int64_t> changes = WholeNumber(fields[2]);
    if (!changes || *changes > std::int64_t{result.Rounds} * model::AgentCount)
        return "total_changes " + Quoted(fields[2]) + " is not a whole number 0 .. " +
               std::to_string(std::int64_t{result.Rounds} * model::AgentCount);
    result.TotalChanges = *changes;

    result.StrategyCount = model::StrategyCountOf(choices);
    const std::optional<double> entropy = FourDecimals(fields[3]);
    const double most = std::log(static_cast<double>(result.StrategyCount)) + 0.00005;
    if (!entropy || *entropy > most)
        return "entropy " + Quoted(fields[3]) + " is not a number 0.0000 .. " + platform::FixedText(most, 4, '.') +
               " with four decimals";
    result.Entropy = *entropy;

    std::int64_t agents = 0;
    for (int s = 1; s <= MaxStrategies; ++s) {
        const std::string_view field = fields[static_cast<std::size_t>(3 + s)];
        const std::string name = "count" + std::to_string(s);
        if (s > result.StrategyCount) {
            if (!field.empty())
                return name + " " + Quoted(field) + " is not empty, though these choices have " +
                       std::to_string(result.StrategyCount) + " strategies";
            continue;
        }
        const std::optional<std::int64_t> count = WholeNumber(field);
        if (!count || *count > model::AgentCount)
            return name + " " + Quoted(field) + " is not a whole number 0 .. " + std::to_string(model::AgentCount);
        result.Counts[static_cast<std::size_t>(s)] = static_cast<std::int32_t>(*count);
        agents += *count;
    }
    if (agents != model::AgentCount)
        return "the counts add up to " + std::to_string(agents) + ", not " + std::to_string(model::AgentCount);

    const std::string_view fingerprint = fields.back();
    if (fingerprint.size() != 16 || fingerprint.find_first_not_of("0123456789abcdef") != std::string_view::npos)
        return "fingerprint " + Quoted(fingerprint) + " is not 16 lower-case hex digits";
    result.Fingerprint = std::stoull(std::string(fingerprint), nullptr, 16);

    // What is left: the form, as leading zeros ("007").
    if (CsvRow(plan, baseSeed, result) != line)
        return "the results are not written as a sweep writes them (leading zeros?)";
    return std::nullopt;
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
    row.Choice = model::OpeningSettings();
    int index = 1;
    for (const model::SettingRow& group : model::SettingRows()) {
        const std::string_view value = Field(line, index++);
        if (value.empty())
            continue;
        const std::variant<int, std::string> setting = model::ParseSetting(group, value);
        if (const auto* reason = std::get_if<std::string>(&setting))
            return "field " + std::string(group.Option) + ": " + *reason + "; a sweep writes " +
                   model::AllowedSettingValues(group);
        row.Choice[group.Id] = std::get<int>(setting);
    }
    index = 1;
    for (const model::SettingRow& group : model::SettingRows()) {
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
