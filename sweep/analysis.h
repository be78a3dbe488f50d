// What a sweep's results say: reads a results file (and its per-round table), selects
// runs, groups them by the values of one or two options, and gives each group's mean
// with an interval. No Qt: `tavrel plot` draws and prints the table built here, and
// its tests call it directly.
//
// Axis options are the choice options (rounds, dims, dist1, ..., size, radius, noise).
// Every other choice option must hold one value among the selected runs (an empty
// field, a distribution that does not apply, counts as none), or be fixed with a
// where-choice, so that a point is the mean over replicates of one combination. Values
// are read and written as the settings table's canonical text (model::ParseSetting,
// SettingText), so a where-choice "threshold=.25" selects the rows holding 0.25;
// groups are ordered by value, numbers by their size and names in the table's order.
//
// Intervals: for a mean over n runs, mean -/+ t * s / sqrt(n), with s the sample
// standard deviation and t the 0.975 quantile of Student's t-distribution with n - 1
// degrees of freedom (a two-sided 95% confidence interval); none for n = 1. Over the
// rounds of a per-round table the band is the spread of the runs instead: mean -/+ one
// sample standard deviation of the shares, within 0 .. 1.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace sweep {

enum class ChartKind { Lines, HeatMap, Rounds };

// Which runs of which files, grouped how, and what is averaged.
struct ResultsQuery {
    std::string ResultsPath;
    std::optional<std::string> X, Y, By;  // choice option names
    std::string Metric = "entropy";       // one of ResultsMetrics()
    std::vector<std::pair<std::string, std::string>> Where;  // option, canonical value
    std::optional<std::string> PerRoundPath;

    // Over the rounds with a per-round table, else a heat map with Y, else lines.
    ChartKind Kind() const;
};

// entropy (final), rounds_played, total_changes, share1 .. share5 (final share of the
// agents holding that strategy), consensus (share of runs ending in consensus);
// clusters, largest, interface from a sweep played with --structure.
const std::vector<std::string>& ResultsMetrics();

// One point: the axis values (x, then by or y; over the rounds the round and the
// strategy number) and the figures over its runs.
struct ResultsPoint {
    std::vector<std::string> Keys;
    std::int64_t Runs = 0;
    double Mean = 0;
    std::optional<double> Low, High;  // none for a single run
};

struct ResultsTable {
    ChartKind Kind = ChartKind::Lines;
    std::vector<std::string> KeyNames;            // column names of the keys
    std::vector<std::vector<std::string>> Levels;  // every key's values in axis order
    // Per key of a table over settings: whether it is a number (drawn spaced by value)
    // and every level's number, in the order of Levels. Empty over the rounds.
    std::vector<bool> NumericKeys;
    std::vector<std::vector<double>> LevelNumbers;
    std::vector<ResultsPoint> Points;              // ordered by the keys' levels
    std::string MetricTitle;                       // "final entropy", "share of strategy 2", ...
    std::vector<std::uint32_t> BaseSeeds;          // of the runs taken, ascending
    std::string Selection;                         // the one-valued options, "dims 1, impact d, ..."
};

// Reads the files and builds the table; the message naming the file, the line or the
// option when the input does not fit. The query's names must be those of the settings
// table and its metric one of ResultsMetrics().
std::variant<ResultsTable, std::string> AnalyseResults(const ResultsQuery& query);

// The table as CSV: the keys, then runs,mean,low,high, numbers with six decimals.
std::string ResultsTableCsv(const ResultsTable& table);

// The 0.975 quantile of Student's t-distribution with the given degrees of freedom.
double StudentT975(std::int64_t degreesOfFreedom);

}  // namespace sweep
