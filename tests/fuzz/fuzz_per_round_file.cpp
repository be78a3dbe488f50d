// Reading the per-round table of a sweep being resumed: an input is a results file and
// a per-round file, cut at the first NUL. When the results are refused there is nothing
// to check; otherwise any per-round text is either refused with one line naming the
// file, or gives the header and whole rows of the runs the results hold, each run's
// rounds 0 .. rounds_played in order, taken from the text as they stand. The plan is
// that of the corpus files: --rounds 5 --dims 1,2 --replicates 2 (4 runs), and where
// the results header holds the world's columns, the same in the world of --size 9x7
// --radius 2.
#include "sweep/options.h"
#include "sweep/results.h"
#include "sweep/results_file.h"
#include "tests/fuzz/fuzz_args.h"

#include <string_view>

using fuzzsupport::Require;

namespace {

sweep::Plan PlanOf(std::vector<std::string> args)
{
    const auto parsed = sweep::ParseSweepOptions(args, "fuzz");
    const auto& options = std::get<sweep::SweepOptions>(parsed);
    return sweep::Plan(options.Items, options.Replicates, options.WorldColumns());
}

const sweep::Plan& CorpusPlan(bool world)
{
    static const sweep::Plan plain = PlanOf({"--rounds", "5", "--dims", "1,2", "--replicates", "2"});
    static const sweep::Plan worlds =
        PlanOf({"--rounds", "5", "--dims", "1,2", "--replicates", "2", "--size", "9x7", "--radius", "2"});
    return world ? worlds : plain;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t cut = input.find('\0');
    if (cut == std::string_view::npos)
        return 0;
    const std::string_view resultsText = input.substr(0, cut);
    const bool world = resultsText.substr(0, resultsText.find('\n')) == sweep::CsvHeader(false, true);
    const sweep::Plan& plan = CorpusPlan(world);
    const auto results = sweep::ParseResults(resultsText, "results.csv", plan, {0, 1}, std::nullopt);
    if (results.index() != 0)
        return 0;
    const auto& rows = std::get<sweep::ExistingResults>(results).Rows;
    const std::string_view text = input.substr(cut + 1);

    const auto read = sweep::ParsePerRound(text, "rounds.csv", rows, false, world);
    if (const auto* message = std::get_if<std::string>(&read)) {
        Require(message->rfind("rounds.csv", 0) == 0);
        Require(message->find('\n') == std::string::npos);
        return 0;
    }
    const sweep::ExistingPerRound& rounds = std::get<sweep::ExistingPerRound>(read);
    Require(!rounds.Lines.empty() && rounds.Lines.front() == sweep::PerRoundHeader(false, world));
    std::int64_t run = -1, round = 0;
    for (std::size_t k = 1; k < rounds.Lines.size(); ++k) {
        const std::string& line = rounds.Lines[k];
        Require(text.find(line + "\n") != std::string_view::npos);
        const std::optional<std::int64_t> number = sweep::RowRunNumber(line);
        Require(number && rows.count(*number - 1));
        round = *number - 1 == run ? round + 1 : 0;
        run = *number - 1;
        const model::Settings& combination = plan.CombinationOf(run);
        const int strategies = model::StrategyCountOf(combination);
        Require(sweep::CheckPerRoundRow(line, run, static_cast<std::int32_t>(round), strategies, false,
                                        world ? &combination : nullptr)
                    .index() == 0);
    }
    return 0;
}
