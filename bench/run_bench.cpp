// Whole runs through the run driver with a display that shows nothing: the window's
// opening choices, and the same with "Distance Par" "nb". Fixed seeds, so every
// iteration plays the same run; prints the rounds played and the time per round.
#include "run/run_driver.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void WholeRun(benchmark::State& state, int distanceParItem)
{
    auto m = std::make_unique<model::Model>();
    m->Choice.DistancePar = distanceParItem;
    m->Random.SetFixedSeed(static_cast<std::uint32_t>(state.range(0)));
    run::SilentDisplay display;
    run::RunOutcome outcome;
    for (auto _ : state)
        outcome = run::PlayRun(*m, display, '.');
    state.counters["rounds"] = outcome.Rounds;
    state.counters["rounds/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * outcome.Rounds, benchmark::Counter::kIsRate);
}

void DefaultRun(benchmark::State& state) { WholeRun(state, 4); }
void NeighboursOnlyRun(benchmark::State& state) { WholeRun(state, 0); }

BENCHMARK(DefaultRun)->Arg(1)->Arg(2024)->Unit(benchmark::kMillisecond);
BENCHMARK(NeighboursOnlyRun)->Arg(1)->Arg(2024)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
