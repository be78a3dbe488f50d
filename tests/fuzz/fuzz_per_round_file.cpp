// Reading the per-round table of a sweep being resumed: an input is a results file and
// a per-round file, cut at the first NUL. When the results are refused there is nothing
// to check; otherwise any per-round text is either refused with one line naming the
// file, or gives the header and whole rows of the runs the results hold, each run's
// rounds 0 .. rounds_played in order, taken from the text as they stand. The plan is
// that of the corpus files: --rounds 5 --dims 1,2 --replicates 2 (4 runs).
#include "sweep/options.h"
#include "sweep/results.h"
#include "sweep/results_file.h"
#include "tests/fuzz/fuzz_args.h"

#include <string_view>

using fuzzsupport::Require;

namespace {

const sweep::Plan& CorpusPlan()
{
    static const sweep::Plan plan = [] {
        const auto parsed =
            sweep::ParseSweepOptions({"--rounds", "5", "--dims", "1,2", "--replicates", "2"}, "fuzz");
        const auto& options = std::get<sweep::SweepOptions>(parsed);
        return sweep::Plan(options.Items, options.Replicates);
    }();
    return plan;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t cut = input.find('\0');
    if (cut == std::string_view::npos)
        return 0;
    const auto results = sweep::ParseResults(input.substr(0, cut), "results.csv", CorpusPlan(), {0, 1}, std::nullopt);
    if (results.index() != 0)
        return 0;
    const auto& rows = std::get<sweep::ExistingResults>(results).Rows;
    const std::string_view text = input.substr(cut + 1);

    const auto read = sweep::ParsePerRound(text, "rounds.csv", rows);
    if (const auto* message = std::get_if<std::string>(&read)) {
        Require(message->rfind("rounds.csv", 0) == 0);
        Require(message->find('\n') == std::string::npos);
        return 0;
    }
    const sweep::ExistingPerRound& rounds = std::get<sweep::ExistingPerRound>(read);
    Require(!rounds.Lines.empty() && rounds.Lines.front() == sweep::PerRoundHeader());
    std::int64_t run = -1, round = 0;
    for (std::size_t k = 1; k < rounds.Lines.size(); ++k) {
        const std::string& line = rounds.Lines[k];
        Require(text.find(line + "\n") != std::string_view::npos);
        const std::optional<std::int64_t> number = sweep::RowRunNumber(line);
        Require(number && rows.count(*number - 1));
        round = *number - 1 == run ? round + 1 : 0;
        run = *number - 1;
        const int strategies = model::StrategyCountOf(CorpusPlan().CombinationOf(run));
        Require(sweep::CheckPerRoundRow(line, run, static_cast<std::int32_t>(round), strategies).index() == 0);
    }
    return 0;
}
