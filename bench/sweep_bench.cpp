// Sweep throughput: a fixed small sweep (32 runs of at most 50 rounds, both numbers of
// dimensions, four impacts, four replicates) played whole by the sweep command with one
// and with two worker threads, rows written to /dev/null. Prints runs per second and
// the ratio of the two; on a machine whose cores are busy with other work the ratio
// falls short of the number of threads.
#include "bench/ratio_reporter.h"
#include "cli/sweep_command.h"
#include "sweep/sweep_output.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int SweepRuns = 32;

void SweepJobs(benchmark::State& state, const char* jobs)
{
    const std::vector<std::string> args{"--rounds", "50",    "--dims",      "1,2", "--impact", "d2,d,sqrt,ru",
                                        "--replicates", "4", "--base-seed", "1",   "--jobs",   jobs};
    std::FILE* sink = std::fopen("/dev/null", "w");
    for (auto _ : state)
        if (cli::SweepMain(args, sink, sink) != sweep::ExitDone)
            state.SkipWithError("the sweep failed");
    std::fclose(sink);
    state.counters["runs/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * SweepRuns, benchmark::Counter::kIsRate);
}

void SweepJobs1(benchmark::State& state) { SweepJobs(state, "1"); }
void SweepJobs2(benchmark::State& state) { SweepJobs(state, "2"); }

BENCHMARK(SweepJobs1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(SweepJobs2)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter("SweepJobs1/min_time:2.000/real_time");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}
