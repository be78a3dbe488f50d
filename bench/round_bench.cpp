// One round of decisions: 2,500 visits in a shuffled order with five strategies, through
// the reference impact and through the fast path (planned rounds with the vector build the
// processor takes; also without a plan and with the baseline vectors), in settled rounds
// and in the first round of fresh populations. Prints the ratios.
#include "bench/ratio_reporter.h"
#include "model/setup.h"
#include "model/update.h"

#include <numeric>
#include <vector>

namespace {

std::vector<int> VisitOrder(platform::RandomGenerator& random)
{
    std::vector<int> order(model::AgentCount);
    std::iota(order.begin(), order.end(), 1);
    for (int k = 0; k < 25000; ++k)
        std::swap(order[random.Random(2500)], order[random.Random(2500)]);
    return order;
}

void Round(benchmark::State& state, model::ImpactPath path, bool planned = false, bool wide = true)
{
    model::UseWideSum(wide);
    model::Model m;
    m.Random.SetFixedSeed(7);
    model::DefaultValues(m);  // the window's opening choices: five strategies
    std::vector<int> order = VisitOrder(m.Random);
    std::int32_t changes = 0;
    for (auto _ : state) {
        if (planned)
            model::PlanVisits(m, order.data(), model::AgentCount);
        for (int agent : order)
            model::UpdateAgent(m, model::AgentColumn(agent), model::AgentRow(agent), changes, path);
        benchmark::DoNotOptimize(changes);
    }
    state.counters["visits/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * model::AgentCount,
                                                    benchmark::Counter::kIsRate);
}

// The first round of a fresh population, where most agents change: planned impacts are
// dropped and redone more often than in the settled rounds above.
void FirstRound(benchmark::State& state, model::ImpactPath path)
{
    model::Model m;
    std::int32_t changes = 0;
    std::uint32_t seed = 1;
    for (auto _ : state) {
        state.PauseTiming();
        m.Random.SetFixedSeed(seed++);
        model::DefaultValues(m);
        std::vector<int> order = VisitOrder(m.Random);
        state.ResumeTiming();
        if (path == model::ImpactPath::Fast)
            model::PlanVisits(m, order.data(), model::AgentCount);
        for (int agent : order)
            model::UpdateAgent(m, model::AgentColumn(agent), model::AgentRow(agent), changes, path);
        benchmark::DoNotOptimize(changes);
    }
    state.counters["changes/round"] = static_cast<double>(changes) / static_cast<double>(state.iterations());
}

void FirstRoundReference(benchmark::State& state) { FirstRound(state, model::ImpactPath::Reference); }
void FirstRoundFast(benchmark::State& state) { FirstRound(state, model::ImpactPath::Fast); }

void ReferenceRound(benchmark::State& state) { Round(state, model::ImpactPath::Reference); }
void FastRoundUnplanned(benchmark::State& state) { Round(state, model::ImpactPath::Fast); }
void FastRound(benchmark::State& state) { Round(state, model::ImpactPath::Fast, true); }
void FastRoundBaselineVectors(benchmark::State& state) { Round(state, model::ImpactPath::Fast, true, false); }

BENCHMARK(ReferenceRound)->Unit(benchmark::kMillisecond);
BENCHMARK(FastRoundUnplanned)->Unit(benchmark::kMillisecond);
BENCHMARK(FastRoundBaselineVectors)->Unit(benchmark::kMillisecond);
BENCHMARK(FastRound)->Unit(benchmark::kMillisecond);
BENCHMARK(FirstRoundReference)->Unit(benchmark::kMillisecond);
BENCHMARK(FirstRoundFast)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter("ReferenceRound", {{"FirstRound", "FirstRoundReference"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}
