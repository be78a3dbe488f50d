// What the structure figures (model/structure.h) cost: whole seeded runs through the run
// driver without them and with them measured after set-up and every round, as the
// runner's --structure does, and the figures alone of grids from 50 x 50 to 800 x 800.
// Prints the figures' share of a round's play, for the mean round of the runs and for a
// settled round (the cheapest to play), and the time per agent at each size, which
// stays flat when the count grows linearly with the agents (but for the caches, once
// the grid outgrows them). Times are processor times.
#include "model/setup.h"
#include "model/structure.h"
#include "model/update.h"
#include "run/run_driver.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr std::uint32_t Seeds[] = {1, 7, 2024};

class StructureDisplay : public run::SilentDisplay {
public:
    void ShowRoundFigures(const model::Model& m, std::int32_t, std::optional<std::int32_t>, double) override
    {
        benchmark::DoNotOptimize(Counter.Measure(m));
    }

private:
    model::StructureCounter Counter;
};

// The opening choices, each seed's whole run; time per round played.
void Runs(benchmark::State& state, bool withStructure)
{
    std::int64_t rounds = 0;
    for (auto _ : state)
        for (std::uint32_t seed : Seeds) {
            auto m = std::make_unique<model::Model>();
            m->Random.SetFixedSeed(seed);
            run::SilentDisplay silent;
            StructureDisplay measured;
            rounds += run::PlayRun(*m, withStructure ? static_cast<run::RunDisplay&>(measured) : silent, '.').Rounds;
        }
    state.counters["round"] = benchmark::Counter(static_cast<double>(rounds), benchmark::Counter::kIsRate |
                                                                                  benchmark::Counter::kInvert);
}

void RunsPlain(benchmark::State& state) { Runs(state, false); }
void RunsWithStructure(benchmark::State& state) { Runs(state, true); }

// A round on a population that has stopped changing: every decision is a kept one.
void SettledRound(benchmark::State& state)
{
    auto m = std::make_unique<model::Model>();
    m->Random.SetFixedSeed(7);
    run::SilentDisplay display;
    run::PlayRun(*m, display, '.');
    std::vector<int> order(model::AgentCount);
    std::iota(order.begin(), order.end(), 1);
    std::int32_t changes = 0;
    for (auto _ : state) {
        model::PlanVisits(*m, order.data(), model::AgentCount);
        for (int agent : order)
            model::UpdateAgent(*m, model::AgentColumn(agent), model::AgentRow(agent), changes);
        benchmark::DoNotOptimize(changes);
    }
}

// The figures of the settled population of SettledRound.
void StructureOfARound(benchmark::State& state)
{
    auto m = std::make_unique<model::Model>();
    m->Random.SetFixedSeed(7);
    run::SilentDisplay display;
    run::PlayRun(*m, display, '.');
    model::StructureCounter counter;
    for (auto _ : state)
        benchmark::DoNotOptimize(counter.Measure(*m));
}

// Grids of side n made of random blocks of 1 .. 8 agents a side in five strategies,
// about as clustered as a run's rounds.
std::vector<std::uint8_t> BlockGrid(int n)
{
    platform::RandomGenerator random;
    random.SetFixedSeed(static_cast<std::uint32_t>(n));
    std::vector<std::uint8_t> cells(static_cast<std::size_t>(n) * static_cast<std::size_t>(n));
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            cells[static_cast<std::size_t>(y * n + x)] = static_cast<std::uint8_t>(random.Random(5) + 1);
    for (int k = 0; k < n * n / 8; ++k) {
        const int side = static_cast<int>(random.Random(8)) + 1;
        const int x0 = static_cast<int>(random.Random(static_cast<std::uint32_t>(n)));
        const int y0 = static_cast<int>(random.Random(static_cast<std::uint32_t>(n)));
        const auto s = static_cast<std::uint8_t>(random.Random(5) + 1);
        for (int dy = 0; dy < side; ++dy)
            for (int dx = 0; dx < side; ++dx)
                cells[static_cast<std::size_t>(((y0 + dy) % n) * n + (x0 + dx) % n)] = s;
    }
    return cells;
}

void StructureOfSide(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const std::vector<std::uint8_t> cells = BlockGrid(n);
    model::StructureCounter counter;
    for (auto _ : state)
        benchmark::DoNotOptimize(counter.Measure(n, n, cells, 5));
    state.counters["agent"] = benchmark::Counter(static_cast<double>(state.iterations()) * n * n,
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(RunsPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(RunsWithStructure)->Unit(benchmark::kMillisecond);
BENCHMARK(SettledRound)->Unit(benchmark::kMicrosecond);
BENCHMARK(StructureOfARound)->Unit(benchmark::kMicrosecond);
BENCHMARK(StructureOfSide)->Arg(50)->Arg(100)->Arg(200)->Arg(400)->Arg(800)->Unit(benchmark::kMicrosecond);

class ShareReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // Processor time: the ratios hold on a machine shared with other work.
            Times[run.benchmark_name()] = run.GetAdjustedCPUTime();
            for (const auto& [name, counter] : run.counters)
                Counters[run.benchmark_name() + ":" + name] = counter.value;
            if (run.benchmark_name().rfind("StructureOfSide/", 0) == 0)
                Sides.emplace_back(run.benchmark_name(), run.counters.at("agent").value);
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const double plain = Counters["RunsPlain:round"], with = Counters["RunsWithStructure:round"];
        const double figures = Times["StructureOfARound"] * 1e-6, settled = Times["SettledRound"] * 1e-6;
        if (plain > 0 && figures > 0)
            std::printf("the figures of a 50 x 50 round (%.1f us) are %.2f%% of the mean round's play (%.1f us)\n",
                        figures * 1e6, 100.0 * figures / plain, plain * 1e6);
        if (plain > 0 && with > 0)
            std::printf("measured after every round of the runs they add %.2f%% to a round (timing noise "
                        "included)\n", 100.0 * (with - plain) / plain);
        if (settled > 0)
            std::printf("and %.2f%% of a settled round's play (%.1f us), the cheapest round there is\n",
                        100.0 * figures / settled, settled * 1e6);
        for (const auto& [name, perAgent] : Sides)
            std::printf("%s: %.2f ns per agent\n", name.c_str(), perAgent * 1e9);
    }

private:
    std::map<std::string, double> Times;
    std::map<std::string, double> Counters;
    std::vector<std::pair<std::string, double>> Sides;  // in the order they ran
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    ShareReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}
