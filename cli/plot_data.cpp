/*
 * Turns the words after `tavrel plot` into a checked PlotOptions, or into one line saying why they
 * do not fit. ParsePlotOptions first parts the results file from the options, has
 * platform::ParseOptions apply the rules of OptionTable to the options, and then checks that the
 * axes, the --where choices and the output go together. PlotHelpText prints the same table, so
 * parser and help work from one list of options. Axis names come from the model's setting rows and
 * metric names from sweep::ResultsMetrics, so neither is spelled out as a separate list for the
 * checks.
 */
#include "cli/plot_data.h"

#include "model/settings.h"

#include <algorithm>
#include <cmath>

namespace cli {

namespace {

using OptionRule = platform::OptionRule<PlotOptions>;

// Collected from the setting rows at each call, so the axis rules, the --where message and the
// help name the same options in the same order.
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

// Makes the rule for one axis. The member pointer says which optional of PlotOptions the handler
// fills; the handler captures it by value because the rule outlives this call. As in the other
// handlers, nullopt means the value was taken and a string is the message.
OptionRule AxisOption(const char* name, std::string help, std::optional<std::string> PlotOptions::*field)
{
    return {name, "OPTION", "one of " + OptionNames(), std::move(help),
            [field](std::string_view value, PlotOptions& o) -> std::optional<std::string> {
                // Checks the name alone. Whether two axes clash is left to ParsePlotOptions, since
                // the other axis may come later on the line.
                if (!GroupNamed(value))
                    return platform::NotAllowed(value);
                o.*field = std::string(value);
                return std::nullopt;
            }};
}

const std::vector<OptionRule>& OptionTable()
{
    // Built on the first call and kept for the life of the process. The handlers write only to the
    // PlotOptions they are given, so one parse leaves nothing behind for the next.
    static const std::vector<OptionRule> table = [] {
        std::vector<OptionRule> options;
        options.push_back(AxisOption("x", "the option along the horizontal axis: a line chart of the metric's mean",
                                     &PlotOptions::X));
        options.push_back(AxisOption("by", "one line per value of this option (with --x)", &PlotOptions::By));
        options.push_back(AxisOption("y", "the option along the vertical axis: with --x a heat map of the mean",
                                     &PlotOptions::Y));
        const std::vector<std::string>& metricNames = sweep::ResultsMetrics();
        // Views into the metric list's own strings, needed only until Joined has made the text.
        std::vector<std::string_view> metrics(metricNames.begin(), metricNames.end());
        options.push_back({"metric", "NAME", "one of " + platform::Joined(metrics, ", "),
                           "what is averaged over the runs: entropy (final), rounds_played,\n"
                           "total_changes, share1 .. share5 (final share of the agents holding\n"
                           "that strategy), consensus (share of runs ending in consensus);\n"
                           "clusters, largest, largest_share (largest / agents), interface (of the\n"
                           "final round; with --per-round of every round) from a sweep played with\n"
                           "--structure; mean_entropy, mean_share1 .. mean_share5, mean_clusters,\n"
                           "mean_largest, mean_largest_share, mean_interface (the means over each\n"
                           "run's last rounds) from one played with --average-last; default entropy",
                           [](std::string_view value, PlotOptions& o) -> std::optional<std::string> {
                               const std::vector<std::string>& metrics = sweep::ResultsMetrics();
                               // The match is exact, case included: "entropy" is found, "Entropy"
                               // is not.
                               if (std::find(metrics.begin(), metrics.end(), value) == metrics.end())
                                   return platform::NotAllowed(value);
                               o.Metric = std::string(value);
                               return std::nullopt;
                           }});
        options.push_back({"where", "OPTION=VALUE", "OPTION=VALUE with a choice option and one of its values",
                           "only the runs with this choice (repeatable); every option not on an\n"
                           "axis must hold one value in the file or be named here",
                           [](std::string_view value, PlotOptions& o) -> std::optional<std::string> {
                               const std::size_t equals = value.find('=');
                               // A value without "=" gives a null group just as an unknown name
                               // does, so both end in the message below and the code after it can
                               // rely on a real position. The first "=" divides: "a=b=c" would be
                               // name "a" and value "b=c".
                               const model::SettingRow* group =
                                   equals == std::string_view::npos ? nullptr : GroupNamed(value.substr(0, equals));
                               if (!group)
                                   return platform::NotAllowed(value) + " (no option " + OptionNames() + " before =)";
                               const std::variant<int, std::string> setting =
                                   model::ParseSetting(*group, value.substr(equals + 1));
                               // ParseSetting answers with either the setting's number or a string
                               // holding the reason for refusal; the message adds the option and
                               // its allowed values to that reason.
                               if (const auto* reason = std::get_if<std::string>(&setting))
                                   return *reason + " for --" + std::string(group->Option) + " (" +
                                          model::AllowedSettingValues(*group) + ")";
                               // Keeps the text made from the parsed number, not the text typed,
                               // so spellings that parse to the same number are stored alike. Each
                               // --where adds a pair; earlier ones stay.
                               o.Where.emplace_back(std::string(group->Option),
                                                    model::SettingText(*group, std::get<int>(setting)));
                               return std::nullopt;
                           },
                           true});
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
                               // The unsigned char parameter matters: std::tolower is undefined
                               // for negative values, which a plain char may hold for bytes above
                               // 127.
                               std::transform(lower.begin(), lower.end(), lower.begin(),
                                              [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
                               // An ending has four characters, so at least five are needed for a
                               // name before it: ".png" is refused and "a.PNG" passes through its
                               // lower-case copy. The path itself is stored as typed.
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

}  // namespace

// Returns the first message that applies, so the order of the checks decides what the user reads,
// and later checks build on what earlier ones have ruled out.
std::variant<PlotOptions, std::string> ParsePlotOptions(const std::vector<std::string>& args)
{
    // The results file is the one argument that is neither an option nor its value.
    std::vector<std::string> rest;
    std::optional<std::string> results;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg.rfind("--", 0) == 0) {
            rest.push_back(arg);
            // For "--x=threshold" the "=" is at 3, so substr(2, 1) gives "x". Without "=", find
            // returns npos, and npos - 2 is still large enough to take the whole rest.
            const std::string name = arg.substr(2, arg.find('=') - 2);
            // The two options without a value must be named here; otherwise "--data results.csv"
            // would take the results file as the value of --data. A new option without a value has
            // to be added too.
            const bool takesValue = arg.find('=') == std::string::npos && name != "data" && name != "help";
            // The value moves along with its option, and ++i keeps it from being read as the
            // results file. A following word that starts with "--" is left as an option of its
            // own, so in "--x --by threshold" only --by gets a value.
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
    // Help is answered before anything is required, so --help needs no results file, axis or
    // output. ResultsPath is still unset in this return.
    if (options.Help)
        return options;
    if (!results || results->empty())
        return std::string("no results file; use tavrel plot RESULTS.csv --x OPTION ... (see --help)");
    options.ResultsPath = *results;
    // From here on --per-round excludes all three axes; the next check then leaves either a
    // per-round file or --x, which also rules out --y or --by alone.
    if (options.PerRoundPath && (options.X || options.Y || options.By))
        return std::string("--per-round draws shares over the rounds, which takes no --x, --y or --by");
    if (!options.PerRoundPath && !options.X)
        return std::string("--x missing; use --x OPTION (a line chart), --x A --y B (a heat map) or --per-round FILE");
    if (options.Y && options.By)
        return std::string("--by and --y: a heat map takes no --by; give one of them");
    // X holds a value here, so it can equal Y or By only when that one is set as well. Y and By
    // need no comparison, since having both was refused above.
    if (options.X && (options.X == options.Y || options.X == options.By))
        return "--" + *options.X + " is on two axes; give two different options";
    // An unset optional never equals a string, so axes that were not given cannot clash with a
    // --where name.
    for (const auto& [option, value] : options.Where)
        if (option == options.X || option == options.Y || option == options.By)
            return "--where " + option + "=" + value + ": " + option + " is on an axis; leave it out of --where";
    // Either output is enough, and giving both passes.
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
    // The option list comes from the table itself, so a rule added there appears in the help
    // without a change here; only the usage and exit status are written by hand.
    text += platform::OptionsHelp(OptionTable(), OptionTable().size(), "");
    text += "\nExit status: 0 when drawn, 2 for a bad command line or file (nothing is\n"
            "written), 1 when the picture cannot be written.\n";
    return text;
}

}  // namespace cli
