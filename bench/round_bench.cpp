// One round of decisions: 2,500 visits in a shuffled order with five strategies, through
// the reference impact and through the fast path. Prints both and their ratio.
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

void Round(benchmark::State& state, model::ImpactPath path)
{
    model::Model m;
    m.Random.SetFixedSeed(7);
    model::DefaultValues(m);  // the window's opening choices: five strategies
    std::vector<int> order = VisitOrder(m.Random);
    std::int32_t changes = 0;
    for (auto _ : state) {
        for (int agent : order)
            model::UpdateAgent(m, model::AgentColumn(agent), model::AgentRow(agent), changes, path);
        benchmark::DoNotOptimize(changes);
    }
    state.counters["visits/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * model::AgentCount,
                                                    benchmark::Counter::kIsRate);
}

void ReferenceRound(benchmark::State& state) { Round(state, model::ImpactPath::Reference); }
void FastRound(benchmark::State& state) { Round(state, model::ImpactPath::Fast); }

BENCHMARK(ReferenceRound)->Unit(benchmark::kMillisecond);
BENCHMARK(FastRound)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter("ReferenceRound");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}
