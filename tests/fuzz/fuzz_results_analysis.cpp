// The analysis behind `tavrel plot`: an input is a results file and a per-round table,
// cut at the first NUL, each written to a file of its own. Every query (those of the
// corpus's runs at 50 rounds: a line chart, a heat map, the means over the last rounds
// along the temperature, and the rounds) either gives one line naming what is wrong or a table
// whose points each stand for at least one run, with an interval (where there is one)
// around the mean, and shares over the rounds within 0 .. 1.
#include "sweep/analysis.h"
#include "tests/fuzz/fuzz_args.h"
#include "tests/support/files.h"

#include <cmath>
#include <fstream>
#include <string_view>

using fuzzsupport::Require;

namespace {

void Check(const sweep::ResultsQuery& query)
{
    const auto analysed = sweep::AnalyseResults(query);
    if (const auto* message = std::get_if<std::string>(&analysed)) {
        Require(!message->empty() && message->find_first_of("\n\r") == std::string::npos);
        return;
    }
    const sweep::ResultsTable& table = std::get<sweep::ResultsTable>(analysed);
    Require(!table.Points.empty());
    const bool shares = query.PerRoundPath && query.Metric == "entropy";
    for (const sweep::ResultsPoint& point : table.Points) {
        Require(point.Runs >= 1 && point.Keys.size() == table.KeyNames.size());
        Require(point.Low.has_value() == point.High.has_value());
        Require(point.Low.has_value() == (point.Runs > 1));
        if (point.Low && std::isfinite(point.Mean))
            Require(*point.Low <= point.Mean + 1e-9 * std::abs(point.Mean) && point.Mean <= *point.High + 1e-9 * std::abs(point.Mean));
        if (shares)
            Require(point.Mean >= -1e-12 && point.Mean <= 1 + 1e-12);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t cut = input.find('\0');
    if (cut == std::string_view::npos)
        return 0;
    static const testsupport::TemporaryFolder folder;
    std::ofstream(folder / "results.csv", std::ios::binary | std::ios::trunc) << input.substr(0, cut);
    std::ofstream(folder / "rounds.csv", std::ios::binary | std::ios::trunc) << input.substr(cut + 1);

    sweep::ResultsQuery lines;
    lines.ResultsPath = folder / "results.csv";
    lines.X = "threshold";
    lines.By = "impact";
    lines.Metric = "share1";
    lines.Where = {{"rounds", "50"}};
    Check(lines);

    sweep::ResultsQuery heatMap = lines;
    heatMap.By.reset();
    heatMap.Y = "impact";
    heatMap.Metric = "entropy";
    Check(heatMap);

    // The means over the last rounds along the temperature, where the file holds both.
    sweep::ResultsQuery means;
    means.ResultsPath = lines.ResultsPath;
    means.X = "temperature";
    means.Metric = "mean_entropy";
    Check(means);

    sweep::ResultsQuery rounds;
    rounds.ResultsPath = lines.ResultsPath;
    rounds.PerRoundPath = folder / "rounds.csv";
    rounds.Where = {{"rounds", "50"}, {"impact", "d"}, {"threshold", "0.1"}};
    Check(rounds);
    return 0;
}
