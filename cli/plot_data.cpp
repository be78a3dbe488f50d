#include "cli/plot_data.h"

#include "model/settings.h"
#include "model/model_state.h"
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

namespace cli {

namespace {

using OptionRule = platform::OptionRule<PlotOptions>;

const std::vector<std::string> Metrics = {"entropy", "rounds_played", "total_changes", "share1",    "share2",
                                          "share3",  "share4",        "share5",        "consensus", "clusters",
                                          "largest", "interface"};

// The metrics of the structure columns, in the files of a sweep played with --structure.
bool IsStructureMetric(std::string_view metric)
{
    return metric == "clusters" || metric == "largest" || metric == "interface";
}

std::string StructureTitle(std::string_view metric)
{
    return metric == "clusters" ? "clusters" : metric == "largest" ? "agents in the largest cluster" : "interface";
}

// The optional columns of the file: those its header names where it is one of a results
// file's headers, else none, and the messages then name the plain header.
sweep::RowLayout LayoutOf(std::string_view text)
{
    return sweep::LayoutOfHeader(text.substr(0, text.find('\n'))).value_or(sweep::RowLayout{});
}

std::string OptionNames()
{
    std::vector<std::string_view> names;
    for (const model::SettingRow& row : model::SettingRows())
        names.push_back(row.Option);
    return platform::Joined(names, ", ");
}

const model::SettingRow* GroupNamed(std::string_view option)
{
    return model::RowNamed(option);
}

OptionRule AxisOption(const char* name, std::string help, std::optional<std::string> PlotOptions::*field)
{
    return {name, "OPTION", "one of " + OptionNames(), std::move(help),
            [field](std::string_view value, PlotOptions& o) -> std::optional<std::string> {
                if (!GroupNamed(value))
                    return platform::NotAllowed(value);
                o.*field = std::string(value);
                return std::nullopt;
            }};
}

const std::vector<OptionRule>& OptionTable()
{
    static const std::vector<OptionRule> table = [] {
        std::vector<OptionRule> options;
        options.push_back(AxisOption("x", "the option along the horizontal axis: a line chart of the metric's mean",
                                     &PlotOptions::X));
        options.push_back(AxisOption("by", "one line per value of this option (with --x)", &PlotOptions::By));
        options.push_back(AxisOption("y", "the option along the vertical axis: with --x a heat map of the mean",
                                     &PlotOptions::Y));
        std::vector<std::string_view> metrics(Metrics.begin(), Metrics.end());
        options.push_back({"metric", "NAME", "one of " + platform::Joined(metrics, ", "),
                           "what is averaged over the runs: entropy (final), rounds_played,\n"
                           "total_changes, share1 .. share5 (final share of the agents holding\n"
                           "that strategy), consensus (share of runs ending in consensus);\n"
                           "clusters, largest, interface (of the final round; with --per-round of\n"
                           "every round) from a sweep played with --structure; default entropy",
                           [](std::string_view value, PlotOptions& o) -> std::optional<std::string> {
                               if (std::find(Metrics.begin(), Metrics.end(), value) == Metrics.end())
                                   return platform::NotAllowed(value);
                               o.Metric = std::string(value);
                               return std::nullopt;
                           }});
        options.push_back({"where", "OPTION=VALUE", "OPTION=VALUE with a choice option and one of its values",
                           "only the runs with this choice (repeatable); every option not on an\n"
                           "axis must hold one value in the file or be named here",
                           [](std::string_view value, PlotOptions& o) -> std::optional<std::string> {
                               const std::size_t equals = value.find('=');
                               const model::SettingRow* group =
                                   equals == std::string_view::npos ? nullptr : GroupNamed(value.substr(0, equals));
                               if (!group)
                                   return platform::NotAllowed(value) + " (no option " + OptionNames() + " before =)";
                               const std::variant<int, std::string> setting =
                                   model::ParseSetting(*group, value.substr(equals + 1));
                               if (const auto* reason = std::get_if<std::string>(&setting))
                                   return *reason + " for --" + std::string(group->Option) + " (" +
                                          model::AllowedSettingValues(*group) + ")";
                               o.Where.emplace_back(std::string(group->Option),
                                                    model::SettingText(*group, std::get<int>(setting)));
                               return std::nullopt;
                           }});
        options.push_back({"per-round", "FILE", "a file name",
                           "the sweep's --per-round table: the mean share of every strategy over the\n"
                           "rounds, with a band of one standard deviation across the runs; with\n"
                           "--metric clusters, largest or interface the mean of that figure instead",
                           [](std::string_view value, PlotOptions& o) {
                               return platform::TakeFileName(value, o.PerRoundPath);
                           }});
        options.push_back({"out", "FILE", "a file name ending in .png or .svg",
                           "the picture, PNG or SVG by the name's ending",
                           [](std::string_view value, PlotOptions& o) -> std::optional<std::string> {
                               std::string lower(value);
                               std::transform(lower.begin(), lower.end(), lower.begin(),
                                              [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
                               if (lower.size() < 5 || (!lower.ends_with(".png") && !lower.ends_with(".svg")))
                                   return platform::NotAllowed(value);
                               o.OutPath = std::string(value);
                               return std::nullopt;
                           }});
        options.push_back({"data", "", "",
                           "print the table of the chart as CSV instead of drawing: the axis\n"
                           "options, then runs,mean,low,high",
                           [](std::string_view, PlotOptions& o) -> std::optional<std::string> {
                               o.Data = true;
                               return std::nullopt;
                           }});
        options.push_back({"help", "", "", "show this help and exit",
                           [](std::string_view, PlotOptions& o) -> std::optional<std::string> {
                               o.Help = true;
                               return std::nullopt;
                           }});
        return options;
    }();
    return table;
}

// A value of the file as a number; none for an empty or malformed field.
std::optional<double> Number(std::string_view text)
{
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

struct Summary {
    std::int64_t Runs = 0;
    double Mean = 0;
    double Deviation = 0;  // sample standard deviation; 0 for one run
};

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
        summary.Deviation = std::sqrt(squares / static_cast<double>(values.size() - 1));
    }
    return summary;
}

std::vector<std::string_view> SplitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

// The lines of a CSV file whose first line must be header; the message otherwise.
std::variant<std::vector<std::string_view>, std::string> CheckedLines(const std::string& text, const std::string& path,
                                                                      const std::string& header, const char* what)
{
    std::vector<std::string_view> lines = SplitLines(text);
    if (lines.empty())
        return path + " is empty, not " + what;
    if (lines.front() != header) {
        const std::vector<std::string_view> expected = sweep::SplitFields(header);
        const std::vector<std::string_view> found = sweep::SplitFields(lines.front());
        std::vector<std::string_view> missing;
        for (std::string_view column : expected)
            if (std::find(found.begin(), found.end(), column) == found.end())
                missing.push_back(column);
        if (missing.empty() || missing.size() == expected.size())
            return path + " is not " + what + ": its first line is not \"" + header.substr(0, 60) + "...\"";
        return path + " is not " + what + ": it lacks the column" + (missing.size() > 1 ? "s " : " ") +
               platform::Joined(missing, ", ");
    }
    return lines;
}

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

ChartKind PlotOptions::Kind() const
{
    if (PerRoundPath)
        return ChartKind::Rounds;
    return Y ? ChartKind::HeatMap : ChartKind::Lines;
}

std::variant<PlotOptions, std::string> ParsePlotOptions(const std::vector<std::string>& args)
{
    // The results file is the one argument that is neither an option nor its value.
    std::vector<std::string> rest;
    std::optional<std::string> results;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg.rfind("--", 0) == 0) {
            rest.push_back(arg);
            const std::string name = arg.substr(2, arg.find('=') - 2);
            const bool takesValue = arg.find('=') == std::string::npos && name != "data" && name != "help";
            if (takesValue && i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0)
                rest.push_back(args[++i]);
        } else if (!results) {
            results = arg;
        } else {
            return "a second results file \"" + platform::Printable(arg) + "\"; give one, as in tavrel plot results.csv --x threshold";
        }
    }
    PlotOptions options;
    if (auto message = platform::ParseOptions(rest, OptionTable(), options, "--x threshold"))
        return *message;
    if (options.Help)
        return options;
    if (!results || results->empty())
        return std::string("no results file; use tavrel plot RESULTS.csv --x OPTION ... (see --help)");
    options.ResultsPath = *results;
    if (options.PerRoundPath && (options.X || options.Y || options.By))
        return std::string("--per-round draws shares over the rounds, which takes no --x, --y or --by");
    if (!options.PerRoundPath && !options.X)
        return std::string("--x missing; use --x OPTION (a line chart), --x A --y B (a heat map) or --per-round FILE");
    if (options.Y && options.By)
        return std::string("--by and --y: a heat map takes no --by; give one of them");
    if (options.X && (options.X == options.Y || options.X == options.By))
        return "--" + *options.X + " is on two axes; give two different options";
    for (const auto& [option, value] : options.Where)
        if (option == options.X || option == options.Y || option == options.By)
            return "--where " + option + "=" + value + ": " + option + " is on an axis; leave it out of --where";
    if (!options.Data && !options.OutPath)
        return std::string("--out missing; use --out FILE.png or FILE.svg, or --data for the table as CSV");
    return options;
}

std::string PlotHelpText()
{
    std::string text =
        "Usage: tavrel plot RESULTS.csv --x OPTION [--by OPTION] [OPTION]...\n"
        "       tavrel plot RESULTS.csv --x OPTION --y OPTION [OPTION]...\n"
        "       tavrel plot RESULTS.csv --per-round ROUNDS.csv [OPTION]...\n"
        "Draws the results of a sweep (tavrel sweep --out, or shares joined) as PNG or SVG:\n"
        "the metric's mean over the runs against one option, with 95% confidence\n"
        "intervals (Student's t with n - 1 degrees of freedom), one line per value of\n"
        "--by; a heat map of the mean over two options; or the mean share of every\n"
        "strategy over the rounds of the runs. Every option not on an axis must hold one\n"
        "value in the file, or be fixed with --where.\nAxis options: " +
        OptionNames() + ".\n\nOptions:\n";
    text += platform::OptionsHelp(OptionTable(), OptionTable().size(), "");
    text += "\nExit status: 0 when drawn, 2 for a bad command line or file (nothing is\n"
            "written), 1 when the picture cannot be written.\n";
    return text;
}

double StudentT975(std::int64_t degreesOfFreedom)
{
    const boost::math::students_t distribution(static_cast<double>(degreesOfFreedom));
    return boost::math::quantile(distribution, 0.975);
}

std::string AxisTitle(const std::string& option)
{
    const model::SettingRow* group = GroupNamed(option);
    return group ? std::string(group->Caption) + " (--" + option + ")" : option;
}

std::variant<PlotTable, std::string> BuildPlotTable(const PlotOptions& options)
{
    auto read = sweep::ReadWholeFile(options.ResultsPath);
    if (read.index() == 1)
        return std::get<1>(read);
    const std::string& text = std::get<0>(read);
    const std::string resultsShown = platform::Printable(options.ResultsPath);
    const sweep::RowLayout layout = LayoutOf(text);
    const bool structure = layout.Structure;
    const std::string resultsHeader = sweep::CsvHeader(structure, layout.World);
    const int columnCount = sweep::ColumnCount + (structure ? sweep::StructureColumnCount : 0) +
                            (layout.World ? sweep::WorldColumnCount : 0);
    auto checked = CheckedLines(text, resultsShown, resultsHeader, "a results file of a sweep");
    if (auto* message = std::get_if<std::string>(&checked))
        return *message;
    if (IsStructureMetric(options.Metric) && !structure)
        return resultsShown + " has no " + options.Metric +
               " column: --metric " + options.Metric + " takes the results of a sweep played with --structure";
    const std::vector<std::string_view>& lines = std::get<0>(checked);
    const std::vector<std::string_view> header = sweep::SplitFields(lines.front());
    auto column = [&header](std::string_view name) {
        return static_cast<std::size_t>(std::find(header.begin(), header.end(), name) - header.begin());
    };

    const std::size_t metricColumn = options.Metric.starts_with("share")
                                         ? column("count" + options.Metric.substr(5))
                                     : options.Metric == "consensus" ? column("end_rule")
                                                                     : column(options.Metric);
    std::vector<Run> runs;
    for (std::size_t k = 1; k < lines.size(); ++k) {
        if (lines[k].empty() && k + 1 == lines.size())
            break;
        Run run{sweep::SplitFields(lines[k]), 0};
        const std::string where = resultsShown + " line " + std::to_string(k + 1) + ": ";
        if (static_cast<int>(run.Fields.size()) != columnCount || !sweep::RowRunNumber(lines[k]) ||
            !sweep::RowBaseSeed(lines[k]))
            return where + "not a row of " + std::to_string(columnCount) +
                   " fields with a run number and a base seed";
        // Only what a sweep writes is drawn: no nan, no negative or impossible counts.
        if (std::optional<std::string> reason = sweep::CheckRowFields(lines[k]))
            return where + *reason;
        const std::string_view field = run.Fields[metricColumn];
        if (options.Metric == "consensus") {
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
            if (model::IsWorldSetting(row.Id) && !layout.World) {
                run.Settings[static_cast<std::size_t>(row.Id)] = defaults[row.Id];
                continue;
            }
            const std::string_view text = run.Fields[column(row.Option)];
            if (text.empty())
                continue;
            const std::variant<int, std::string> setting = model::ParseSetting(row, text);
            if (const auto* reason = std::get_if<std::string>(&setting))
                return where + "the " + std::string(row.Option) + " field " + *reason;
            run.Settings[static_cast<std::size_t>(row.Id)] = std::get<int>(setting);
        }
        if (options.Metric.starts_with("share"))
            run.Value /= run.Agents();
        bool selected = true;
        for (const auto& [option, value] : options.Where) {
            const model::SettingRow& row = *GroupNamed(option);
            selected = selected && run.Settings[static_cast<std::size_t>(row.Id)] == model::SettingValue(row, value);
        }
        if (selected)
            runs.push_back(std::move(run));
    }
    if (runs.empty())
        return resultsShown + " holds no run" + (options.Where.empty() ? "" : " with the --where choices");

    std::vector<std::string> axes;
    for (const auto& axis : {options.X, options.By, options.Y})
        if (axis)
            axes.push_back(*axis);

    // Options off the axes: one value each among the selected runs, or named.
    PlotTable table;
    table.Kind = options.Kind();
    std::vector<std::string> ambiguous, fixed;
    for (const model::SettingRow& row : model::SettingRows()) {
        const std::string option(row.Option);
        // A file without world columns is of the default world, which goes unsaid.
        if (std::find(axes.begin(), axes.end(), option) != axes.end() ||
            (model::IsWorldSetting(row.Id) && !layout.World))
            continue;
        std::set<int> values;
        for (const Run& run : runs)
            if (const std::optional<int>& value = run.Settings[static_cast<std::size_t>(row.Id)])
                values.insert(*value);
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
    std::set<std::uint32_t> seeds;
    for (const Run& run : runs)
        seeds.insert(*platform::ParseUnsigned32(run.Fields[column("base_seed")]));
    table.BaseSeeds.assign(seeds.begin(), seeds.end());

    if (table.Kind == ChartKind::Rounds) {
        // With a structure metric one figure per round, else the share of each strategy.
        const bool figure = IsStructureMetric(options.Metric);
        table.KeyNames = figure ? std::vector<std::string>{"round"} : std::vector<std::string>{"round", "strategy"};
        table.MetricTitle = figure ? StructureTitle(options.Metric) : "share of the agents";
        auto readRounds = sweep::ReadWholeFile(*options.PerRoundPath);
        if (readRounds.index() == 1)
            return std::get<1>(readRounds);
        const std::string roundsShown = platform::Printable(*options.PerRoundPath);
        const std::string roundsHeader = sweep::PerRoundHeader(structure, layout.World);
        const int roundColumns = sweep::PerRoundColumnCount + (structure ? sweep::StructureColumnCount : 0) +
                                 (layout.World ? sweep::WorldColumnCount : 0);
        const std::size_t figureColumn =
            static_cast<std::size_t>(sweep::PerRoundColumnCount) +
            (options.Metric == "clusters" ? 0 : options.Metric == "largest" ? 1 : 2);
        auto roundLines = CheckedLines(std::get<0>(readRounds), roundsShown, roundsHeader,
                                       "the per-round table of these results");
        if (auto* message = std::get_if<std::string>(&roundLines))
            return *message;
        // Counts of every selected run by round.
        std::map<std::int64_t, std::vector<std::vector<double>>> counts;
        std::map<std::int64_t, int> strategyCounts;
        std::map<std::int64_t, model::Settings> worlds;
        for (const Run& run : runs) {
            counts[*sweep::RowRunNumber(run.Fields[0])];
            worlds[*sweep::RowRunNumber(run.Fields[0])] = run.World();
            int& count = strategyCounts[*sweep::RowRunNumber(run.Fields[0])];
            for (int s = 1; s <= sweep::MaxStrategies; ++s)
                count += run.Fields[column("count" + std::to_string(s))].empty() ? 0 : 1;
        }
        int strategies = 0;
        const std::vector<std::string_view>& rows = std::get<0>(roundLines);
        for (std::size_t k = 1; k < rows.size(); ++k) {
            if (rows[k].empty() && k + 1 == rows.size())
                break;
            const std::vector<std::string_view> fields = sweep::SplitFields(rows[k]);
            const std::optional<std::int64_t> number = sweep::RowRunNumber(rows[k]);
            const std::optional<double> round = fields.size() > 1 ? Number(fields[1]) : std::nullopt;
            const std::string where = roundsShown + " line " + std::to_string(k + 1) + ": ";
            if (static_cast<int>(fields.size()) != roundColumns || !number || !round)
                return where + "not a row of " + std::to_string(roundColumns) +
                       " fields with a run and a round number";
            auto found = counts.find(*number);
            if (found == counts.end())
                continue;
            if (*round != static_cast<double>(found->second.size()))
                return where + "round " + platform::Printable(fields[1]) + " of run " + std::to_string(*number) +
                       " is out of order; every run's rounds are 0, 1, .. in order";
            const model::Settings& world = worlds[*number];
            auto checked = sweep::CheckPerRoundRow(rows[k], *number - 1, static_cast<std::int32_t>(*round),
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
                found->second.push_back({*value});
                continue;
            }
            for (int s = 1; s <= sweep::MaxStrategies; ++s) {
                const std::string_view field = fields[static_cast<std::size_t>(3 + s)];
                if (field.empty())
                    break;
                const std::optional<double> count = Number(field);
                if (!count)
                    return where + "the count" + std::to_string(s) + " field \"" + platform::Printable(field) +
                           "\" is not a number";
                shares.push_back(*count / static_cast<double>(model::WorldOf(world).AgentCount()));
            }
            strategies = std::max(strategies, static_cast<int>(shares.size()));
            found->second.push_back(std::move(shares));
        }
        std::size_t rounds = 0;
        for (const auto& [run, byRound] : counts) {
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
                for (const auto& [run, byRound] : counts)
                    values.push_back(byRound[std::min(r, byRound.size() - 1)].front());
                const Summary summary = Summarise(values);
                PlotPoint point{{std::to_string(r)}, summary.Runs, summary.Mean, {}, {}};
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
                    values.push_back(static_cast<std::size_t>(s) <= shares.size() ? shares[s - 1] : 0.0);
                }
                const Summary summary = Summarise(values);
                PlotPoint point{{std::to_string(r), std::to_string(s)}, summary.Runs, summary.Mean, {}, {}};
                if (summary.Runs > 1) {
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
                        : IsStructureMetric(options.Metric) ? "final " + StructureTitle(options.Metric)
                                                            : "final share of strategy " + options.Metric.substr(5);
    // Groups by the axis values, ascending (numbers by size, names in the table's
    // order); runs where an axis does not apply are left out.
    std::vector<const model::SettingRow*> axisRows;
    for (const std::string& axis : axes)
        axisRows.push_back(GroupNamed(axis));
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
        table.NumericKeys.push_back(model::IsNumeric(*axisRows[a]));
        for (int value : used[a]) {
            table.Levels[a].push_back(model::SettingText(*axisRows[a], value));
            table.LevelNumbers[a].push_back(model::SettingNumber(*axisRows[a], value));
        }
    }
    for (const auto& [key, values] : groups) {
        PlotPoint point;
        for (std::size_t a = 0; a < axes.size(); ++a)
            point.Keys.push_back(model::SettingText(*axisRows[a], key[a]));
        const Summary summary = Summarise(values);
        point.Runs = summary.Runs;
        point.Mean = summary.Mean;
        if (summary.Runs > 1) {
            const double half = StudentT975(summary.Runs - 1) * summary.Deviation / std::sqrt(double(summary.Runs));
            point.Low = summary.Mean - half;
            point.High = summary.Mean + half;
        }
        table.Points.push_back(std::move(point));
    }
    return table;
}

std::string PlotTableCsv(const PlotTable& table)
{
    std::string text;
    for (const std::string& name : table.KeyNames)
        text += name + ",";
    text += "runs,mean,low,high\n";
    for (const PlotPoint& point : table.Points) {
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

}  // namespace cli
