// What keeping a run's record costs, and what its movie costs. Prints:
//  - a round of a run (the window's opening choices, fixed seed) without a record, the
//    same run with one, and RunHistory::Record alone, with the record's share of a round;
//  - encoding the movie of a 50-round run (impact R U, threshold 0.1, seed 16, which
//    runs to the 50-round limit): time and file size, and the history CSV beside it.
//    The movie comes from the runner's Qt library (cli/qt_parts.h), loaded from the build.
#include "run/run_csv.h"
#include "cli/qt_parts.h"
#include "run/run_driver.h"
#include "model/setup.h"
#include "run/run_history.h"
#include "run/run_label.h"
#include "view/recorded_movie.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

void Run(benchmark::State& state, bool record)
{
    auto m = std::make_unique<model::Model>();
    m->Random.SetFixedSeed(2024);
    run::SilentDisplay display;
    run::RunHistory history;
    run::RunOutcome outcome;
    for (auto _ : state)
        outcome = run::PlayRun(*m, display, '.', record ? &history : nullptr);
    // Per round figures divide by the rounds 1 .. N (the set-up counted in with them).
    state.counters["rounds"] = outcome.Rounds;
}

void RoundWithoutRecord(benchmark::State& state) { Run(state, false); }
void RoundWithRecord(benchmark::State& state) { Run(state, true); }

void RecordOneRound(benchmark::State& state)
{
    auto m = std::make_unique<model::Model>();
    m->Random.SetFixedSeed(2024);
    model::DefaultValues(*m);
    run::CountPopulation(*m);
    run::RunHistory history;
    history.Begin(*m, 2024);
    int roundNo = 0;
    for (auto _ : state) {
        if (roundNo == 500) {
            history.Begin(*m, 2024);
            roundNo = 0;
        }
        history.Record(*m, roundNo++, 0, 1.0);
    }
}

std::unique_ptr<run::RunHistory> FiftyRoundHistory()
{
    auto m = std::make_unique<model::Model>();
    m->Choice.Rounds = 50;
    m->Choice.Impact = model::item::ImpactRU;
    m->Choice.Threshold = 100000;  // 0.1
    m->Random.SetFixedSeed(16);
    run::SilentDisplay display;
    auto history = std::make_unique<run::RunHistory>();
    run::PlayRun(*m, display, '.', history.get());
    return history;
}

void MovieOfFiftyRounds(benchmark::State& state)
{
    std::string reason;
    const cli::QtParts* parts = cli::LoadQtParts(reason);
    if (!parts) {
        state.SkipWithError(reason.c_str());
        return;
    }
    const auto history = FiftyRoundHistory();
    // The application and fonts the movie's chart needs, once for every iteration.
    const std::shared_ptr<void> text = parts->StartText();
    const view::RecordedRun recorded = view::RecordedRunOf(*history, run::RunLabel(history->Choice(), history->Seed()));
    std::size_t bytes = 0;
    for (auto _ : state)
        bytes = view::RecordedMovieGif(recorded, 250, parts->TextMask).value_or("").size();
    state.counters["rounds"] = history->LastRound();
    state.counters["KB"] = static_cast<double>(bytes) / 1024.0;
}

void HistoryCsvOfFiftyRounds(benchmark::State& state)
{
    const auto history = FiftyRoundHistory();
    std::size_t bytes = 0;
    for (auto _ : state)
        bytes = run::HistoryCsv(*history).size();
    state.counters["KB"] = static_cast<double>(bytes) / 1024.0;
}

BENCHMARK(RoundWithoutRecord)->Unit(benchmark::kMillisecond);
BENCHMARK(RoundWithRecord)->Unit(benchmark::kMillisecond);
BENCHMARK(RecordOneRound)->Unit(benchmark::kMicrosecond);
BENCHMARK(MovieOfFiftyRounds)->Unit(benchmark::kMillisecond);
BENCHMARK(HistoryCsvOfFiftyRounds)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's figures to print the record's share of a round at the end.
class ShareReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration) {
                CpuTime[run.benchmark_name()] = run.cpu_accumulated_time / static_cast<double>(run.iterations);
                for (const auto& [name, counter] : run.counters)
                    Counters[run.benchmark_name()][name] = counter.value;
            }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        // CPU time: the figures stay meaningful on a machine shared with other work.
        const auto perRound = [this](const std::string& name) {
            return CpuTime[name] * 1e6 / Counters[name]["rounds"];
        };
        if (!CpuTime.count("RoundWithoutRecord") || !CpuTime.count("RecordOneRound"))
            return;
        const double roundUs = perRound("RoundWithoutRecord");
        const double recordUs = CpuTime["RecordOneRound"] * 1e6;
        std::printf("record of a round: %.2f us CPU = %.2f %% of a round of the same run (%.1f us CPU)\n", recordUs,
                    100.0 * recordUs / roundUs, roundUs);
        if (CpuTime.count("RoundWithRecord"))
            std::printf("whole run with its record: %.1f us CPU a round against %.1f us (%+.2f %%)\n",
                        perRound("RoundWithRecord"), roundUs, 100.0 * (perRound("RoundWithRecord") / roundUs - 1.0));
    }

private:
    std::map<std::string, double> CpuTime;
    std::map<std::string, std::map<std::string, double>> Counters;
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    ShareReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
