// Reading a results file to resume a sweep: any text is either refused with one line
// naming the file, or gives rows that are each a whole row of a run of the plan and
// the share, at most once, from one base seed, which the plan-free check of the same
// fields takes too. The plan is that of the corpus files:
// --rounds 50 --dims 1,2 --impact d,ru --replicates 3 (12 runs). The first byte of
// an input picks the share (1 .. 3 shares), whether --base-seed 12345 is given (0x80),
// whether the sweep has --structure (0x40), whether it is played in the world of
// --size 20x16 --radius 3, with the world's columns (0x20), and whether it plays every
// set of stop rules, --stop all, with the stop column (0x10); both of the last two
// (0x30) play the default world at --temperature 0,0.5 with --average-last 20
// instead, with the temperature column and the averages (24 runs). With neither or
// both of them, 0x08 adds --common-seeds, with the seeds column; 0x04 gives every run
// a population and a mask (--initial start.csv:2 --fixed mask.txt), whose columns end
// every row. A row of the plan under
// another run number takes its own and keeps every other byte.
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
    return sweep::PlanOf(options);
}

const sweep::Plan& CorpusPlan(bool world, bool stop, bool common)
{
    static const sweep::Plan commons =
        PlanOf({"--rounds", "50", "--dims", "1,2", "--impact", "d,ru", "--replicates", "3", "--common-seeds"});
    static const sweep::Plan temperatures = PlanOf({"--rounds", "50", "--dims", "1,2", "--impact", "d,ru",
                                                    "--replicates", "3", "--temperature", "0,0.5",
                                                    "--average-last", "20"});
    static const sweep::Plan commonTemperatures =
        PlanOf({"--rounds", "50", "--dims", "1,2", "--impact", "d,ru", "--replicates", "3", "--temperature",
                "0,0.5", "--average-last", "20", "--common-seeds"});
    if (common)
        return world && stop ? commonTemperatures : commons;
    static const sweep::Plan plain = PlanOf({"--rounds", "50", "--dims", "1,2", "--impact", "d,ru", "--replicates", "3"});
    static const sweep::Plan worlds = PlanOf({"--rounds", "50", "--dims", "1,2", "--impact", "d,ru", "--replicates",
                                              "3", "--size", "20x16", "--radius", "3"});
    static const sweep::Plan stops =
        PlanOf({"--rounds", "50", "--dims", "1,2", "--impact", "d,ru", "--replicates", "3", "--stop", "all"});
    return world && stop ? temperatures : stop ? stops : world ? worlds : plain;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const int count = 1 + data[0] % 3;
    const sweep::Share share{(data[0] / 3) % count, count};
    const std::optional<std::uint32_t> baseSeed =
        data[0] & 0x80 ? std::optional<std::uint32_t>(12345) : std::nullopt;
    const bool structure = (data[0] & 0x40) != 0;
    const bool world = (data[0] & 0x20) != 0;
    const bool stop = (data[0] & 0x10) != 0;
    const bool common = (data[0] & 0x08) != 0 && world == stop;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

    sweep::Plan plan = CorpusPlan(world, stop, common);
    if (data[0] & 0x04) {
        sweep::GivenCells given;
        given.Inputs.Initial = run::GivenPopulation{"start.csv", 2, std::string(64, 'a')};
        given.Inputs.Fixed = run::GivenMask{"mask.txt", 0, std::string(64, 'b')};
        plan.SetGiven(given);
    }
    const auto read = sweep::ParseResults(text, "results.csv", plan, share, baseSeed, structure);
    if (const auto* message = std::get_if<std::string>(&read)) {
        Require(message->rfind("results.csv", 0) == 0);
        Require(message->find('\n') == std::string::npos);
        return 0;
    }
    const sweep::ExistingResults& results = std::get<sweep::ExistingResults>(read);
    Require(results.Rows.empty() != results.BaseSeed.has_value());
    Require(!baseSeed || results.Rows.empty() || *results.BaseSeed == *baseSeed);
    for (const auto& [run, row] : results.Rows) {
        Require(run >= 0 && run < plan.RunCount() && share.Holds(run));
        Require(!sweep::CheckRowResults(plan, *results.BaseSeed, run, row, structure));
        // What plot and replay read, the averages told by the header.
        const sweep::RowLayout inputs{.Initial = plan.Given().Inputs.Initial.has_value(),
                                      .Fixed = plan.Given().Inputs.Fixed.has_value()};
        const auto named = sweep::RowInputs(row, inputs);
        Require(named.index() == 0 && sweep::InputFieldsText(std::get<0>(named)) ==
                                          sweep::InputFieldsText(plan.Given().Inputs));
        const std::string_view before = sweep::WithoutAverageFields(
            sweep::WithoutInputFields(row, sweep::InputColumnCount(inputs)),
            plan.AverageLast() > 0 ? sweep::AverageColumnCount(structure) : 0);
        Require(!sweep::CheckRowFields(before));  // what plot takes without a plan
        // Replay reads the run's own choices and world from the row.
        const auto replay = sweep::ParseReplayRow(before);
        Require(replay.index() == 0 && std::get<0>(replay).Choice == plan.CombinationOf(run));
        Require(text.find(row.substr(row.find(',')) + "\n") != std::string_view::npos);
        Require(!results.Renumbered.empty() || text.find(row + "\n") != std::string_view::npos);
    }
    for (const auto& [fileRun, run] : results.Renumbered)
        Require(results.Rows.count(run) == 1 && fileRun >= 0);
    Require(results.Renumbered.empty() || (results.NeedsRewrite && share.Count == 1));
    return 0;
}
