// What keeping a run's record costs, and what its movie costs. Prints:
//  - a round of a run (the window's opening choices, fixed seed) without a record, the
//    same run with one, and RunHistory::Record alone, with the record's share of a round;
//  - encoding the movie of a 50-round run (impact R U, threshold 0.1, seed 16, which
//    runs to the 50-round limit): time and file size, and the history CSV beside it.
//    The movie comes from the runner's Qt library (cli/qt_parts.h), loaded from the build.
//  - the runner's peak memory (maximum resident set) in a 1000 x 1000 world played to
//    its limit of 20 and of 80 rounds: without records, with --history (plain and .gz)
//    and with --movie, each beside the run without records, so that a record that grew
//    with the rounds would show as a ratio growing fourfold (a grid is 1 MB a round).
//    Each is the built tavrel in a process of its own; --no-memory leaves them out
//    (they take a few minutes).
#include "run/run_csv.h"
#include "cli/qt_parts.h"
#include "run/run_driver.h"
#include "model/setup.h"
#include "run/run_history.h"
#include "run/run_label.h"
#include "view/recorded_movie.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The benchmarks are built for Linux only (the cross builds leave them out).
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#ifndef TAVREL_PROGRAM
#error "TAVREL_PROGRAM must name the built tavrel"
#endif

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

struct PeakMemory {
    double Megabytes = 0;
    double Seconds = 0;
    bool Done = false;
};

// The built runner with args in a process of its own, its log thrown away: its
// maximum resident set and wall time.
PeakMemory RunnerPeak(const std::vector<std::string>& args)
{
    // Nothing buffered may be written twice, by the child too.
    std::fflush(stdout);
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        std::vector<char*> argv{const_cast<char*>(TAVREL_PROGRAM)};
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        if (std::freopen("/dev/null", "w", stdout) == nullptr)
            _exit(127);
        execv(TAVREL_PROGRAM, argv.data());
        _exit(127);
    }
    PeakMemory peak;
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) != child)
        return peak;
    peak.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    peak.Megabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
    peak.Done = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return peak;
}

void PrintPeakMemory()
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tavrel-bench-history-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    std::printf("\nrunner's peak memory, 1000 x 1000 world played to its round limit, seed 1:\n");
    std::printf("%-22s %7s %12s %8s %12s\n", "records", "rounds", "peak MB", "x plain", "wall s");
    for (int rounds : {20, 80}) {
        const std::vector<std::string> choices = {"--seed", "1", "--size", "1000x1000", "--stop", "limit", "--rounds",
                                                  std::to_string(rounds)};
        double plain = 0;
        for (const auto& [name, extra] :
             std::vector<std::pair<std::string, std::vector<std::string>>>{
                 {"none", {}},
                 {"--history .csv", {"--history", (folder / "h.csv").string()}},
                 {"--history .csv.gz", {"--history", (folder / "h.csv.gz").string()}},
                 {"--movie", {"--movie", (folder / "m.gif").string()}}}) {
            std::vector<std::string> args = choices;
            args.insert(args.end(), extra.begin(), extra.end());
            const PeakMemory peak = RunnerPeak(args);
            if (!peak.Done) {
                std::printf("%-22s %7d   (the runner failed)\n", name.c_str(), rounds);
                continue;
            }
            if (name == "none")
                plain = peak.Megabytes;
            std::printf("%-22s %7d %12.1f %8.2f %12.2f\n", name.c_str(), rounds, peak.Megabytes,
                        plain > 0 ? peak.Megabytes / plain : 0.0, peak.Seconds);
            std::fflush(stdout);
        }
    }
    std::filesystem::remove_all(folder);
}

}  // namespace

int main(int argc, char** argv)
{
    bool memory = true;
    std::vector<char*> kept;
    for (int i = 0; i < argc; ++i)
        if (std::strcmp(argv[i], "--no-memory") == 0)
            memory = false;
        else
            kept.push_back(argv[i]);
    int count = static_cast<int>(kept.size());
    benchmark::Initialize(&count, kept.data());
    ShareReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (memory)
        PrintPeakMemory();
    return 0;
}
