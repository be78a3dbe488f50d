// The figures behind `tavrel plot`: its command line, the runs of a results file (and of
// its per-round table) it selects, and the table of means it draws or prints with
// --data. No Qt: the drawing is in plot_chart.h, over the table built here.
//
// Axis options are the seven choice options (rounds, dims, dist1, ...). Every other
// choice option must hold one value among the selected runs (an empty field, a
// distribution that does not apply, counts as none), or be fixed with --where, so
// that a point is the mean over replicates of one combination. Values are read and
// written as the settings table's canonical text (model::ParseSetting, SettingText), so
// "--where threshold=.25" selects the rows holding 0.25; groups are ordered by value,
// numbers by their size and names in the table's order.
//
// Intervals: for a mean over n runs, mean -/+ t * s / sqrt(n), with s the sample
// standard deviation and t the 0.975 quantile of Student's t-distribution with n - 1
// degrees of freedom (a two-sided 95% confidence interval); none for n = 1. The bands
// of the per-round chart are the spread of the runs instead: mean -/+ one sample
// standard deviation of the shares, within 0 .. 1.
#pragma once

#include "platform/command_line.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace cli {

enum class ChartKind { Lines, HeatMap, Rounds };

struct PlotOptions {
    std::string ResultsPath;
    std::optional<std::string> X, Y, By;  // choice option names
    std::string Metric = "entropy";
    std::vector<std::pair<std::string, std::string>> Where;  // option, value
    std::optional<std::string> PerRoundPath;
    std::optional<std::string> OutPath;
    bool Data = false;
    bool Help = false;

    ChartKind Kind() const;
};

// args: those after "plot". The message (one line, without the program's name) when
// the line is bad.
std::variant<PlotOptions, std::string> ParsePlotOptions(const std::vector<std::string>& args);
std::string PlotHelpText();

// One point of the chart: the axis values (x, then --by or --y; for the per-round
// chart the round and the strategy number) and the figures over its runs.
struct PlotPoint {
    std::vector<std::string> Keys;
    std::int64_t Runs = 0;
    double Mean = 0;
    std::optional<double> Low, High;  // none for a single run
};

struct PlotTable {
    ChartKind Kind = ChartKind::Lines;
    std::vector<std::string> KeyNames;            // column names of the keys
    std::vector<std::vector<std::string>> Levels;  // every key's values in axis order
    // Per key of a chart over settings: whether it is a number (drawn spaced by value)
    // and every level's number, in the order of Levels. Empty for the per-round chart.
    std::vector<bool> NumericKeys;
    std::vector<std::vector<double>> LevelNumbers;
    std::vector<PlotPoint> Points;                 // ordered by the keys' levels
    std::string MetricTitle;                       // "final entropy", "share of strategy 2", ...
    std::vector<std::uint32_t> BaseSeeds;          // of the runs drawn, ascending
    std::string Selection;                         // the one-valued options, "dims 1, impact d, ..."
};

// Reads the files and builds the table; the message naming the file, the line or the
// option when the input does not fit.
std::variant<PlotTable, std::string> BuildPlotTable(const PlotOptions& options);

// The table as --data prints it: the keys, then runs,mean,low,high.
std::string PlotTableCsv(const PlotTable& table);

// The 0.975 quantile of Student's t-distribution with the given degrees of freedom.
double StudentT975(std::int64_t degreesOfFreedom);

// The caption of a choice option for an axis title ("Threshold").
std::string AxisTitle(const std::string& option);

}  // namespace cli
