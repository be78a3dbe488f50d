// One round of decisions: 2,500 visits in a shuffled order with five strategies, through
// the reference impact and through the fast path (planned rounds with the vector build the
// processor takes, taking kept decisions or not; also without a plan and with the
// baseline vectors), in settled rounds and in the first round of fresh populations.
// Then whole runs of a fixed mix of choices, as a sweep plays them, with kept decisions
// taken and not: runs per second and the share of visits decided from a kept decision.
// Prints the ratios.
#include "bench/ratio_reporter.h"
#include "model/setup.h"
#include "model/update.h"
#include "run/run_driver.h"

#include <memory>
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

void Round(benchmark::State& state, model::ImpactPath path, bool planned = false, bool wide = true,
           bool reuse = true)
{
    model::Model m;
    m.Fast.UseBaselineSum(!wide);
    m.Fast.SetReuse(reuse);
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
void FastRoundBaselineVectors(benchmark::State& state) { Round(state, model::ImpactPath::Fast, true, false, false); }
void FastRoundNoReuse(benchmark::State& state) { Round(state, model::ImpactPath::Fast, true, true, false); }

// Every 20th of the 4,800 combinations a sweep of every choice plays (one dimension with
// each first distribution, two with each second), seeded by its number.
std::vector<model::Settings> MixedPlan()
{
    std::vector<model::Settings> plan;
    for (int run = 0; run < 4800; run += 20) {
        model::Settings c;
        int rest = run;
        c.Threshold = model::ValueOfItem(model::RowOf(model::SettingId::Threshold), rest % 6), rest /= 6;
        c.Impact = rest % 5, rest /= 5;
        c.DistancePar = rest % 5, rest /= 5;
        const int dist = rest % 8;
        rest /= 8;
        c.Rounds = model::ValueOfItem(model::RowOf(model::SettingId::Rounds), rest);
        c.DimSize = dist < 4 ? model::item::DimSizeOne : model::item::DimSizeTwo;
        (dist < 4 ? c.Dist1 : c.Dist2) = dist % 4;
        plan.push_back(c);
    }
    return plan;
}

void MixedRuns(benchmark::State& state, bool reuse)
{
    const std::vector<model::Settings> plan = MixedPlan();
    std::int64_t visits = 0, reused = 0;
    for (auto _ : state)
        for (std::size_t k = 0; k < plan.size(); ++k) {
            auto m = std::make_unique<model::Model>();
            m->Choice = plan[k];
            m->Fast.SetReuse(reuse);
            m->Random.SetFixedSeed(static_cast<std::uint32_t>(k + 1));
            run::SilentDisplay display;
            benchmark::DoNotOptimize(run::PlayRun(*m, display, '.'));
            visits += m->Fast.Visits();
            reused += m->Fast.Reused();
        }
    state.counters["runs/s"] = benchmark::Counter(static_cast<double>(state.iterations() * plan.size()),
                                                  benchmark::Counter::kIsRate);
    state.counters["reused"] = static_cast<double>(reused) / static_cast<double>(visits);
}

void MixedRunsNoReuse(benchmark::State& state) { MixedRuns(state, false); }
void MixedRunsReuse(benchmark::State& state) { MixedRuns(state, true); }

BENCHMARK(ReferenceRound)->Unit(benchmark::kMillisecond);
BENCHMARK(FastRoundUnplanned)->Unit(benchmark::kMillisecond);
BENCHMARK(FastRoundBaselineVectors)->Unit(benchmark::kMillisecond);
BENCHMARK(FastRoundNoReuse)->Unit(benchmark::kMillisecond);
BENCHMARK(FastRound)->Unit(benchmark::kMillisecond);
BENCHMARK(FirstRoundReference)->Unit(benchmark::kMillisecond);
BENCHMARK(FirstRoundFast)->Unit(benchmark::kMillisecond);
BENCHMARK(MixedRunsNoReuse)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(MixedRunsReuse)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter("ReferenceRound", {{"FirstRound", "FirstRoundReference"},
                                              {"MixedRuns", "MixedRunsNoReuse/iterations:2"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}
