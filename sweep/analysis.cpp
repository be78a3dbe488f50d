/*
 * Turns the results file of a sweep into a table of means for a chart or a CSV text.
 * AnalyseResults checks the rows, keeps the runs that meet the --where choices and refuses to
 * average over a setting that still varies off the axes. It then takes one of two paths: by round
 * from a second file, with bands of one standard deviation, or by axis values, with 95% confidence
 * intervals. Problems come back as a message in place of the table. Runs hold views into the
 * file's text, which must outlive them.
 */
#include "sweep/analysis.h"

#include "model/settings.h"
#include "model/model_state.h"
#include "platform/command_line.h"
#include "platform/text_input.h"
#include "platform/number_text.h"
#include "sweep/results.h"
#include "sweep/results_file.h"

#include <boost/math/distributions/students_t.hpp>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <map>
#include <set>

namespace sweep {

namespace {

// A mean over a run's last rounds (--average-last), of its results row.
bool IsMeanMetric(std::string_view metric)
{
    return metric.starts_with("mean_");
}

// Cuts the "mean_" prefix first, so "mean_clusters" counts as a structure metric just as
// "clusters" does. A mean structure metric therefore has to pass both the structure and the
// averages check in AnalyseResults.
bool IsStructureMetric(std::string_view metric)
{
    if (IsMeanMetric(metric))
        metric.remove_prefix(5);
    return metric == "clusters" || metric == "largest" || metric == "largest_share" || metric == "interface";
}

// The last case takes whatever is left, so call this only with a name that IsStructureMetric
// accepts, its "mean_" prefix already removed.
std::string StructureTitle(std::string_view metric)
{
    return metric == "clusters"        ? "clusters"
           : metric == "largest"       ? "agents in the largest cluster"
           : metric == "largest_share" ? "share of the agents in the largest cluster"
                                       : "interface";
}

// The title of a mean metric ("mean_share2": "share of strategy 2").
std::string MeanTitle(std::string_view metric)
{
    // Expects a name that IsMeanMetric accepts, since five characters go unchecked. "mean_share2"
    // becomes "share2" and then "2", while "largest_share" does not start with "share" and so
    // reaches StructureTitle.
    metric.remove_prefix(5);
    if (metric == "entropy")
        return "entropy";
    if (metric.starts_with("share"))
        return "share of strategy " + std::string(metric.substr(5));
    return StructureTitle(metric);
}

// The optional columns of the file: those its header names where it is one of a results
// file's headers, else none, and the messages then name the plain header.
RowLayout LayoutOf(std::string_view text)
{
    // Without a newline find gives npos, and substr then takes the whole text as the header.
    return LayoutOfHeader(text.substr(0, text.find('\n'))).value_or(RowLayout{});
}

// A value of the file as a number; none for an empty or malformed field.
std::optional<double> Number(std::string_view text)
{
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so the whole field must be consumed:
    // "12x" stops after "12" and gives none. Leading blanks and a plus sign are refused as well.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// The figures of one group of runs, from which the callers work out their own lower and upper
// bounds.
struct Summary {
    std::int64_t Runs = 0;
    double Mean = 0;
    double Deviation = 0;  // sample standard deviation; 0 for one run
};

// Needs at least one value, as the mean divides by the count. AnalyseResults keeps to this: a
// group comes into being with its first value, and an empty selection has returned earlier.
Summary Summarise(const std::vector<double>& values)
{
    Summary summary;
    summary.Runs = static_cast<std::int64_t>(values.size());
    double sum = 0;
    for (double v : values)
        sum += v;
    summary.Mean = sum / static_cast<double>(values.size());
    if (values.size() > 1) {
        double squares = 0;
        for (double v : values)
            squares += (v - summary.Mean) * (v - summary.Mean);
        // Divides by one less than the count, which is why a single value is kept out. For 1, 2
        // and 3 the mean is 2, the squares add up to 2, and the deviation is sqrt(2 / 2) = 1.
        summary.Deviation = std::sqrt(squares / static_cast<double>(values.size() - 1));
    }
    return summary;
}

// The lines of a CSV file whose first line must be header; the message otherwise.
std::variant<std::vector<std::string_view>, std::string> CheckedLines(const std::string& text, const std::string& path,
                                                                      const std::string& header, const char* what)
{
    // The lines are views into text, so the caller has to keep that string alive and unchanged
    // while it uses them.
    std::vector<std::string_view> lines = platform::SplitLines(text);
    if (lines.empty())
        return path + " is empty, not " + what;
    // The header must match exactly, order included, because fields are later found by their
    // position.
    if (lines.front() != header) {
        const std::vector<std::string_view> expected = platform::SplitFields(header);
        const std::vector<std::string_view> found = platform::SplitFields(lines.front());
        std::vector<std::string_view> missing;
        for (std::string_view column : expected)
            if (std::find(found.begin(), found.end(), column) == found.end())
                missing.push_back(column);
        // Naming columns helps only when some are there and some are not. With none missing the
        // header differs in order or extra columns, and with all missing it is another kind of
        // file, so both get the general message.
        if (missing.empty() || missing.size() == expected.size())
            return path + " is not " + what + ": its first line is not \"" + header.substr(0, 60) + "...\"";
        return path + " is not " + what + ": it lacks the column" + (missing.size() > 1 ? "s " : " ") +
               platform::Joined(missing, ", ");
    }
    return lines;
}

// One row of the results file that passed the checks. Value is the figure to be averaged, already
// divided by the agents where the metric is a share.
struct Run {
    std::vector<std::string_view> Fields;
    double Value = 0;
    // The run's settings as read from their fields, by SettingId; none where a field is
    // empty (a distribution that does not apply). A file without world columns holds
    // runs of the default world.
    std::array<std::optional<int>, model::SettingCount> Settings{};
    // The agents of the run's world.
    double Agents() const
    {
        const model::Settings defaults;
        const int size = Settings[static_cast<std::size_t>(model::SettingId::Size)].value_or(defaults.Size);
        // The cast comes first so that the product is formed in double. A size of 80x40 gives 3200
        // agents.
        return static_cast<double>(model::SizeWidth(size)) * model::SizeHeight(size);
    }
    // The run's world as settings (the rest opening settings).
    model::Settings World() const
    {
        model::Settings world = model::OpeningSettings();
        for (const model::SettingRow& row : model::SettingRows())
            if (model::IsWorldSetting(row.Id))
                world[row.Id] = Settings[static_cast<std::size_t>(row.Id)].value_or(world[row.Id]);
        return world;
    }
};

}  // namespace

// The names AnalyseResults can take as a metric. It looks a name up as a column unless it has a
// case of its own, and the last case of its title cuts five characters and calls the rest a
// strategy, so a new name needs a title there too.
const std::vector<std::string>& ResultsMetrics()
{
    static const std::vector<std::string> metrics = {"entropy",  "rounds_played", "total_changes", "share1",
                                                     "share2",   "share3",        "share4",        "share5",
                                                     "consensus", "clusters",     "largest",       "interface",
                                                     "largest_share", "mean_entropy", "mean_share1", "mean_share2",
                                                     "mean_share3", "mean_share4", "mean_share5", "mean_clusters",
                                                     "mean_largest", "mean_largest_share", "mean_interface"};
    return metrics;
}

// A per-round path decides first, whatever the axes are; Y matters only without one.
ChartKind ResultsQuery::Kind() const
{
    if (PerRoundPath)
        return ChartKind::Rounds;
    return Y ? ChartKind::HeatMap : ChartKind::Lines;
}

// The 97.5% point leaves 2.5% in each tail, so mean plus or minus this many standard errors is a
// two-sided 95% interval. It is about 12.71 for 1 degree of freedom and 2.23 for 10. The degrees
// must be above zero, which the caller ensures by asking only for groups of two or more runs.
double StudentT975(std::int64_t degreesOfFreedom)
{
    const boost::math::students_t distribution(static_cast<double>(degreesOfFreedom));
    return boost::math::quantile(distribution, 0.975);
}

std::variant<ResultsTable, std::string> AnalyseResults(const ResultsQuery& options)
{
    auto read = platform::ReadFileOrMessage(options.ResultsPath);
    if (read.index() == 1)
        return std::get<1>(read);
    const std::string& text = std::get<0>(read);
    const std::string resultsShown = platform::Printable(options.ResultsPath);
    const RowLayout layout = LayoutOf(text);
    const bool structure = layout.Structure;
    // The given inputs' columns end a row after the averages; neither is a setting.
    const int averageColumns = (layout.Averages ? AverageColumnCount(structure) : 0) + InputColumnCount(layout);
    // The expected header is rebuilt from the layout found, and columnCount below counts the same
    // optional columns. An optional column added to one has to be added to the other, or good rows
    // fail the field count.
    const std::string resultsHeader =
        CsvHeader(structure, layout.World, layout.Stop, layout.Temperature, layout.Averages, layout.Seeds,
                  layout.Interventions) +
        InputsHeader(layout.Initial, layout.Fixed);
    const int columnCount = ColumnCount + (structure ? StructureColumnCount : 0) +
                            (layout.World ? WorldColumnCount : 0) + (layout.Stop ? 1 : 0) +
                            (layout.Temperature ? 1 : 0) + (layout.Seeds ? 1 : 0) + (layout.Interventions ? 2 : 0) +
                            averageColumns;
    // A setting whose column the file lacks held its default in every run.
    const auto inFile = [&layout](model::SettingId id) {
        return model::IsWorldSetting(id)                ? layout.World
               : id == model::SettingId::Stop           ? layout.Stop
               : id == model::SettingId::Temperature    ? layout.Temperature
               : id == model::SettingId::FixedShare || id == model::SettingId::FixedStrategy ? layout.Interventions
                                                        : true;
    };
    auto checked = CheckedLines(text, resultsShown, resultsHeader, "a results file of a sweep");
    if (auto* message = std::get_if<std::string>(&checked))
        return *message;
    // These checks come before the metric's column is looked up, so a missing optional column ends
    // in a message that names the sweep option which writes it.
    if (IsStructureMetric(options.Metric) && !structure)
        return resultsShown + " has no " + options.Metric +
               " column: --metric " + options.Metric + " takes the results of a sweep played with --structure";
    if (IsMeanMetric(options.Metric) && !layout.Averages)
        return resultsShown + " has no " + options.Metric + " column: --metric " + options.Metric +
               " takes the results of a sweep played with --average-last";
    // The per-round table has no averaged columns, so a mean metric has nothing to be read from
    // there.
    if (IsMeanMetric(options.Metric) && options.PerRoundPath)
        return "--metric " + options.Metric + " is a figure of the results rows; --per-round draws shares, "
               "clusters, largest, largest_share or interface over the rounds";
    const std::vector<std::string_view>& lines = std::get<0>(checked);
    const std::vector<std::string_view> header = platform::SplitFields(lines.front());
    // Gives header.size() for a name that is absent, which is no valid index into a row. Ask only
    // for columns that the header check, the metric checks or inFile have shown to be there.
    auto column = [&header](std::string_view name) {
        return static_cast<std::size_t>(std::find(header.begin(), header.end(), name) - header.begin());
    };

    // A share is computed from a count: "share3" reads the column "count3". "mean_share3" does not
    // start with "share" and is read from its own column.
    const std::size_t metricColumn = options.Metric.starts_with("share")
                                         ? column("count" + options.Metric.substr(5))
                                     : options.Metric == "consensus"     ? column("end_rule")
                                     : options.Metric == "largest_share" ? column("largest")
                                                                         : column(options.Metric);
    std::vector<Run> runs;
    for (std::size_t k = 1; k < lines.size(); ++k) {
        // The last line may be empty, as it is after a final newline. An empty line further up
        // goes on to the row check and is reported.
        if (lines[k].empty() && k + 1 == lines.size())
            break;
        Run run{platform::SplitFields(lines[k]), 0};
        const std::string where = resultsShown + " line " + std::to_string(k + 1) + ": ";
        // Later steps dereference the run number and the base seed without testing them again, and
        // index Fields by the header's columns. All of that rests on this check.
        if (static_cast<int>(run.Fields.size()) != columnCount || !RowRunNumber(lines[k]) ||
            !RowBaseSeed(lines[k]))
            return where + "not a row of " + std::to_string(columnCount) +
                   " fields with a run number and a base seed";
        // Only what a sweep writes is drawn: no nan, no negative or impossible counts.
        if (std::optional<std::string> reason = CheckRowFields(WithoutAverageFields(lines[k], averageColumns)))
            return where + *reason;
        const std::string_view field = run.Fields[metricColumn];
        if (options.Metric == "consensus") {
            // With 1 for consensus and 0 for other endings, the mean is the share of runs that
            // ended so: 3 of 4 runs give 0.75.
            run.Value = field == "consensus" ? 1 : 0;
        } else if (options.Metric.starts_with("share")) {
            // A strategy a run does not have is held by no agent.
            const std::optional<double> count = field.empty() ? 0.0 : Number(field);
            if (!count)
                return where + "the " + std::string(header[metricColumn]) + " field \"" + platform::Printable(field) +
                       "\" is not a number";
            run.Value = *count;  // over the run's agents once its world is read
        } else {
            const std::optional<double> value = Number(field);
            if (!value)
                return where + "the " + options.Metric + " field \"" + platform::Printable(field) + "\" is not a number";
            run.Value = *value;
        }
        const model::Settings defaults;
        for (const model::SettingRow& row : model::SettingRows()) {
            // Filling in the default lets --where and the axes treat such a setting like one that
            // has a column.
            if (!inFile(row.Id)) {
                run.Settings[static_cast<std::size_t>(row.Id)] = defaults[row.Id];
                continue;
            }
            const std::string_view text = run.Fields[column(row.Option)];
            // Leaves the setting none, which the later steps read as not applying to this run.
            if (text.empty())
                continue;
            const std::variant<int, std::string> setting = model::ParseSetting(row, text);
            if (const auto* reason = std::get_if<std::string>(&setting))
                return where + "the " + std::string(row.Option) + " field " + *reason;
            run.Settings[static_cast<std::size_t>(row.Id)] = std::get<int>(setting);
        }
        // Has to follow the loop over the settings, since Agents() needs the size read there. A
        // count of 800 in a world of 80x40 becomes 800 / 3200 = 0.25. Mean metrics are used as the
        // file gives them.
        if (options.Metric.starts_with("share") || options.Metric == "largest_share")
            run.Value /= run.Agents();
        // A run has to meet all of the choices. The selection comes after the checks, so a
        // malformed row ends the analysis even if --where would have left it out.
        bool selected = true;
        for (const auto& [option, value] : options.Where) {
            const model::SettingRow& row = *model::RowNamed(option);
            selected = selected && run.Settings[static_cast<std::size_t>(row.Id)] == model::SettingValue(row, value);
        }
        if (selected)
            runs.push_back(std::move(run));
    }
    if (runs.empty())
        return resultsShown + " holds no run" + (options.Where.empty() ? "" : " with the --where choices");

    // The order X, By, Y is also the order of the key names, the levels and each point's keys.
    std::vector<std::string> axes;
    for (const auto& axis : {options.X, options.By, options.Y})
        if (axis)
            axes.push_back(*axis);

    // Options off the axes: one value each among the selected runs, or named.
    ResultsTable table;
    table.Kind = options.Kind();
    std::vector<std::string> ambiguous, fixed;
    for (const model::SettingRow& row : model::SettingRows()) {
        const std::string option(row.Option);
        // A file without world columns is of the default world, which goes unsaid.
        if (std::find(axes.begin(), axes.end(), option) != axes.end() ||
            !inFile(row.Id))
            continue;
        // Runs where the setting does not apply add no value, so they neither make it ambiguous
        // nor show up in the selection text.
        std::set<int> values;
        for (const Run& run : runs)
            if (const std::optional<int>& value = run.Settings[static_cast<std::size_t>(row.Id)])
                values.insert(*value);
        // Averaging over such a setting would blend different experiments into one mean. Runs with
        // radius 1 and 2, say, need radius on an axis or a --where choice.
        if (values.size() > 1) {
            std::vector<std::string> texts;
            for (int value : values)
                texts.push_back(model::SettingText(row, value));
            std::vector<std::string_view> shown(texts.begin(), texts.end());
            ambiguous.push_back("--" + option + " (" + platform::Joined(shown, ", ") + ")");
        } else if (values.size() == 1) {
            fixed.push_back(option + " " + model::SettingText(row, *values.begin()));
        }
    }
    if (!ambiguous.empty()) {
        std::vector<std::string_view> shown(ambiguous.begin(), ambiguous.end());
        return resultsShown + " holds several values of " + platform::Joined(shown, " and ") +
               ": put such an option on an axis (--by, --y) or choose one value with --where OPTION=VALUE";
    }
    std::vector<std::string_view> fixedShown(fixed.begin(), fixed.end());
    table.Selection = platform::Joined(fixedShown, ", ");
    // The set drops repeated seeds and leaves them ascending.
    std::set<std::uint32_t> seeds;
    for (const Run& run : runs)
        seeds.insert(*platform::ParseUnsigned32(run.Fields[column("base_seed")]));
    table.BaseSeeds.assign(seeds.begin(), seeds.end());

    if (table.Kind == ChartKind::Rounds) {
        // With a structure metric one figure per round, else the share of each strategy.
        const bool figure = IsStructureMetric(options.Metric);
        table.KeyNames = figure ? std::vector<std::string>{"round"} : std::vector<std::string>{"round", "strategy"};
        table.MetricTitle = figure ? StructureTitle(options.Metric) : "share of the agents";
        auto readRounds = platform::ReadFileOrMessage(*options.PerRoundPath);
        if (readRounds.index() == 1)
            return std::get<1>(readRounds);
        const std::string roundsShown = platform::Printable(*options.PerRoundPath);
        const std::string roundsHeader = PerRoundHeader(structure, layout.World);
        const int roundColumns = PerRoundColumnCount + (structure ? StructureColumnCount : 0) +
                                 (layout.World ? WorldColumnCount : 0);
        // The structure columns follow the fixed ones: clusters first, then largest, then
        // interface. "largest_share" also reads largest and is divided by the agents further down.
        const std::size_t figureColumn =
            static_cast<std::size_t>(PerRoundColumnCount) +
            (options.Metric == "clusters" ? 0 : options.Metric.starts_with("largest") ? 1 : 2);
        auto roundLines = CheckedLines(std::get<0>(readRounds), roundsShown, roundsHeader,
                                       "the per-round table of these results");
        if (auto* message = std::get_if<std::string>(&roundLines))
            return *message;
        // Counts of every selected run by round.
        std::map<std::int64_t, std::vector<std::vector<double>>> counts;
        std::map<std::int64_t, int> strategyCounts;
        std::map<std::int64_t, model::Settings> worlds;
        for (const Run& run : runs) {
            // Makes an empty entry for each selected run. That lets the rows of other runs be
            // passed over, and a run still empty after the reading is one whose rounds are
            // missing.
            counts[*RowRunNumber(run.Fields[0])];
            worlds[*RowRunNumber(run.Fields[0])] = run.World();
            int& count = strategyCounts[*RowRunNumber(run.Fields[0])];
            // Counts the strategies the run has, as those with a filled count field;
            // CheckPerRoundRow gets this number to hold the run's rounds against.
            for (int s = 1; s <= MaxStrategies; ++s)
                count += run.Fields[column("count" + std::to_string(s))].empty() ? 0 : 1;
        }
        int strategies = 0;
        const std::vector<std::string_view>& rows = std::get<0>(roundLines);
        for (std::size_t k = 1; k < rows.size(); ++k) {
            if (rows[k].empty() && k + 1 == rows.size())
                break;
            const std::vector<std::string_view> fields = platform::SplitFields(rows[k]);
            const std::optional<std::int64_t> number = RowRunNumber(rows[k]);
            const std::optional<double> round = fields.size() > 1 ? Number(fields[1]) : std::nullopt;
            const std::string where = roundsShown + " line " + std::to_string(k + 1) + ": ";
            if (static_cast<int>(fields.size()) != roundColumns || !number || !round)
                return where + "not a row of " + std::to_string(roundColumns) +
                       " fields with a run and a round number";
            // Runs that were not selected are passed over here, before the order of their rounds
            // and their fields are looked at. Only the field count and the two numbers are checked
            // for them.
            auto found = counts.find(*number);
            if (found == counts.end())
                continue;
            // The number of rounds stored so far is the next round due, so a gap, a repeat or a
            // fraction fails. The rows of different runs may alternate, as each run is counted on
            // its own.
            if (*round != static_cast<double>(found->second.size()))
                return where + "round " + platform::Printable(fields[1]) + " of run " + std::to_string(*number) +
                       " is out of order; every run's rounds are 0, 1, .. in order";
            const model::Settings& world = worlds[*number];
            auto checked = CheckPerRoundRow(rows[k], *number - 1, static_cast<std::int32_t>(*round),
                                                   strategyCounts[*number], structure,
                                                   layout.World ? &world : nullptr);
            if (auto* reason = std::get_if<std::string>(&checked))
                return where + *reason;
            std::vector<double> shares;
            if (figure) {
                const std::optional<double> value = Number(fields[figureColumn]);
                if (!value)
                    return where + "the " + options.Metric + " field \"" + platform::Printable(fields[figureColumn]) +
                           "\" is not a number";
                // The largest cluster's share of the run's own agents.
                found->second.push_back({options.Metric == "largest_share"
                                             ? *value / static_cast<double>(model::WorldOf(world).AgentCount())
                                             : *value});
                continue;
            }
            for (int s = 1; s <= MaxStrategies; ++s) {
                // count1 is the field at index 4 and count5 the one at index 8. The first empty
                // count ends the run's strategies.
                const std::string_view field = fields[static_cast<std::size_t>(3 + s)];
                if (field.empty())
                    break;
                const std::optional<double> count = Number(field);
                if (!count)
                    return where + "the count" + std::to_string(s) + " field \"" + platform::Printable(field) +
                           "\" is not a number";
                shares.push_back(*count / static_cast<double>(model::WorldOf(world).AgentCount()));
            }
            // The most strategies of any selected run; the table gets that many curves.
            strategies = std::max(strategies, static_cast<int>(shares.size()));
            found->second.push_back(std::move(shares));
        }
        std::size_t rounds = 0;
        for (const auto& [run, byRound] : counts) {
            // Also needed for what follows: taking a run's last round as size() - 1 requires at
            // least one round.
            if (byRound.empty())
                return roundsShown + " lacks the rounds of run " + std::to_string(run) + " of " +
                       resultsShown + ": give the per-round table written with these results";
            rounds = std::max(rounds, byRound.size());
        }
        if (figure) {
            table.Levels.resize(1);
            for (std::size_t r = 0; r < rounds; ++r) {
                table.Levels[0].push_back(std::to_string(r));
                // A run that ended before round r keeps its last figure.
                std::vector<double> values;
                // Each round thus averages over the same runs. A run with rounds 0 to 2 gives its
                // figure of round 2 at round 5 as well, so the curve does not jump when a run
                // drops out.
                for (const auto& [run, byRound] : counts)
                    values.push_back(byRound[std::min(r, byRound.size() - 1)].front());
                const Summary summary = Summarise(values);
                ResultsPoint point{{std::to_string(r)}, summary.Runs, summary.Mean, {}, {}};
                // The band is one standard deviation of the runs to each side, not a confidence
                // interval of the mean. It is not limited to 0 .. 1, because clusters, largest and
                // interface are not shares.
                if (summary.Runs > 1) {
                    point.Low = summary.Mean - summary.Deviation;
                    point.High = summary.Mean + summary.Deviation;
                }
                table.Points.push_back(std::move(point));
            }
            return table;
        }
        table.Levels.resize(2);
        for (std::size_t r = 0; r < rounds; ++r)
            table.Levels[0].push_back(std::to_string(r));
        for (int s = 1; s <= strategies; ++s)
            table.Levels[1].push_back(std::to_string(s));
        for (std::size_t r = 0; r < rounds; ++r)
            for (int s = 1; s <= strategies; ++s) {
                // A run that ended before round r keeps its last counts.
                std::vector<double> values;
                for (const auto& [run, byRound] : counts) {
                    const std::vector<double>& shares = byRound[std::min(r, byRound.size() - 1)];
                    // A run with fewer strategies than the widest one counts as 0 for those it
                    // lacks, so the number of runs behind each point stays the same.
                    values.push_back(static_cast<std::size_t>(s) <= shares.size() ? shares[s - 1] : 0.0);
                }
                const Summary summary = Summarise(values);
                ResultsPoint point{{std::to_string(r), std::to_string(s)}, summary.Runs, summary.Mean, {}, {}};
                if (summary.Runs > 1) {
                    // A share cannot leave 0 .. 1, though mean and deviation can: a mean of 0.1
                    // with a deviation of 0.3 gives a band from 0 to 0.4.
                    point.Low = std::max(0.0, summary.Mean - summary.Deviation);
                    point.High = std::min(1.0, summary.Mean + summary.Deviation);
                }
                table.Points.push_back(std::move(point));
            }
        return table;
    }

    table.KeyNames = axes;
    table.MetricTitle = options.Metric == "entropy"         ? "final entropy"
                        : options.Metric == "rounds_played" ? "rounds played"
                        : options.Metric == "total_changes" ? "total changes"
                        : options.Metric == "consensus"     ? "share of runs ending in consensus"
                        : IsMeanMetric(options.Metric)
                            ? "mean " + MeanTitle(options.Metric) + " over the last " +
                                  std::string(runs.front().Fields[column("average_last")]) + " rounds"
                        : IsStructureMetric(options.Metric) ? "final " + StructureTitle(options.Metric)
                                                            : "final share of strategy " + options.Metric.substr(5);
    // Groups by the axis values, ascending (numbers by size, names in the table's
    // order); runs where an axis does not apply are left out.
    std::vector<const model::SettingRow*> axisRows;
    for (const std::string& axis : axes)
        axisRows.push_back(model::RowNamed(axis));
    // The map orders its keys by the first axis, then the second, then the third, and the points
    // come out in that order. With no axes every run has the same empty key and they form one
    // group.
    std::map<std::vector<int>, std::vector<double>> groups;
    std::vector<std::set<int>> used(axes.size());
    for (const Run& run : runs) {
        std::vector<int> key;
        for (const model::SettingRow* row : axisRows) {
            const std::optional<int>& value = run.Settings[static_cast<std::size_t>(row->Id)];
            if (!value)
                break;
            key.push_back(*value);
        }
        if (key.size() != axes.size())
            continue;
        // Records levels only for runs that have a value on every axis, so each level listed has
        // at least one point.
        for (std::size_t a = 0; a < axes.size(); ++a)
            used[a].insert(key[a]);
        groups[key].push_back(run.Value);
    }
    if (groups.empty())
        return resultsShown + " holds no run where " + platform::Joined(std::vector<std::string_view>(axes.begin(), axes.end()), " and ") +
               " apply";
    table.Levels.resize(axes.size());
    table.LevelNumbers.resize(axes.size());
    for (std::size_t a = 0; a < axes.size(); ++a) {
        // NumericKeys, Levels and LevelNumbers run parallel by axis, and the last two by level as
        // well, ascending as in the set.
        table.NumericKeys.push_back(model::IsNumeric(*axisRows[a]));
        for (int value : used[a]) {
            table.Levels[a].push_back(model::SettingText(*axisRows[a], value));
            table.LevelNumbers[a].push_back(model::SettingNumber(*axisRows[a], value));
        }
    }
    // Only combinations that occur among the runs get a point, so there can be fewer points than
    // the levels multiplied together.
    for (const auto& [key, values] : groups) {
        ResultsPoint point;
        for (std::size_t a = 0; a < axes.size(); ++a)
            point.Keys.push_back(model::SettingText(*axisRows[a], key[a]));
        const Summary summary = Summarise(values);
        point.Runs = summary.Runs;
        point.Mean = summary.Mean;
        if (summary.Runs > 1) {
            // Half the width of the interval: the t value times the standard error. Four runs with
            // a deviation of 0.2 give about 3.18 * 0.2 / 2 = 0.32. A single run has zero degrees
            // of freedom and keeps no bounds.
            const double half = StudentT975(summary.Runs - 1) * summary.Deviation / std::sqrt(double(summary.Runs));
            point.Low = summary.Mean - half;
            point.High = summary.Mean + half;
        }
        table.Points.push_back(std::move(point));
    }
    return table;
}

// Writes one column per key, then the figures. Keys go in unquoted, so they must not contain a
// comma. A point of a single run has no bounds, and its row ends in two commas to keep the number
// of fields the same.
std::string ResultsTableCsv(const ResultsTable& table)
{
    std::string text;
    for (const std::string& name : table.KeyNames)
        text += name + ",";
    text += "runs,mean,low,high\n";
    for (const ResultsPoint& point : table.Points) {
        for (const std::string& key : point.Keys)
            text += key + ",";
        text += std::to_string(point.Runs) + "," + platform::FixedText(point.Mean, 6, '.') + ",";
        if (point.Low)
            text += platform::FixedText(*point.Low, 6, '.');
        text += ",";
        if (point.High)
            text += platform::FixedText(*point.High, 6, '.');
        text += "\n";
    }
    return text;
}

}  // namespace sweep
