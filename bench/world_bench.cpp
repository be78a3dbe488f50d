// The cost of a visit as the world grows: for square worlds of 50 .. 2000 a side at
// radius 15 and 5 (the window's opening choices otherwise: five strategies), the time
// per agent visit in the first round of fresh populations and in settled rounds, with
// the reference sum's time per visit beside each (timed on a sample of visits), and the
// bytes per agent the model and the round's visiting order hold (the history aside).
// Then the ratios of 2000 x 2000 to 50 x 50, and a whole 1000 x 1000 run of 50 rounds
// through the run driver. Last, rounds at a temperature (every visit sums and draws
// once) at 200 x 200, per visit against the reference, near the transition (1.75) and
// in the ordered range (0.5). Then noisy rounds (noise 0.02 and 0.1, 200 x 200 and
// 1000 x 1000, radius 15 and 5): per visit, the path that drops every kept decision a
// change reaches, the one that keeps decisions with their leeway, and the reference, on
// the same rounds from the same state; and the share of visits that took a kept decision. Times are the thread's processor time, so that other work on
// the machine does not count; one core. A shared machine still runs faster and slower
// by the minute, so the first-round ratio is taken from the two worlds' rounds played
// in turn, as many visits of each, several times over: its median and range.
// Arguments: the largest side (default 2000), the smallest (default 50), one radius
// (default both).
#include "model/setup.h"
#include "model/update.h"
#include "run/run_driver.h"

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

namespace {

double ThreadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// The run driver's visiting order: 10 x N exchanges of two drawn positions.
void Shuffle(std::vector<std::int32_t>& order, platform::RandomGenerator& random)
{
    std::iota(order.begin(), order.end(), 1);
    const auto n = static_cast<std::uint32_t>(order.size());
    for (std::size_t k = 0; k < 10 * order.size(); ++k)
        std::swap(order[random.Random(n)], order[random.Random(n)]);
}

// Plays a round through the fast path (all of order) or the reference (its first
// `visits`); the processor seconds it took and the changes.
std::pair<double, std::int32_t> Round(model::Model& m, const std::vector<std::int32_t>& order, model::ImpactPath path,
                                      std::size_t visits)
{
    const model::World& w = m.Torus();
    std::int32_t changes = 0;
    const double start = ThreadSeconds();
    if (path == model::ImpactPath::Fast)
        model::PlanVisits(m, order.data(), static_cast<int>(order.size()));
    for (std::size_t k = 0; k < visits; ++k)
        model::UpdateAgent(m, model::AgentColumn(w, order[k]), model::AgentRow(w, order[k]), changes, path);
    return {ThreadSeconds() - start, changes};
}

// The processor seconds of the first round of a fresh population from seed.
double FirstRound(model::Model& m, std::vector<std::int32_t>& order, std::uint32_t seed)
{
    m.Random.SetFixedSeed(seed);
    model::DefaultValues(m);
    Shuffle(order, m.Random);
    return Round(m, order, model::ImpactPath::Fast, order.size()).first;
}

// The cost of a first-round visit in a side x side world against one in the 50 x 50
// world: one round of the large world, then as many visits of the small one, `times`
// over; the ratios sorted.
std::vector<double> FirstRoundRatios(int side, int radius, int times)
{
    auto small = std::make_unique<model::Model>(model::World{50, 50, radius, 0});
    auto large = std::make_unique<model::Model>(model::World{side, side, radius, 0});
    small->Choice = large->Choice = model::OpeningSettings();
    std::vector<std::int32_t> smallOrder(2500), largeOrder(static_cast<std::size_t>(side) * static_cast<std::size_t>(side));
    const std::size_t rounds = largeOrder.size() / smallOrder.size();
    std::vector<double> ratios;
    std::uint32_t seed = 1;
    for (int k = 0; k < times; ++k) {
        const double large1 = FirstRound(*large, largeOrder, seed++) / static_cast<double>(largeOrder.size());
        double small1 = 0;
        for (std::size_t r = 0; r < rounds; ++r)
            small1 += FirstRound(*small, smallOrder, seed++);
        small1 /= static_cast<double>(rounds * smallOrder.size());
        ratios.push_back(large1 / small1);
    }
    std::sort(ratios.begin(), ratios.end());
    return ratios;
}

struct Figures {
    double FirstFast, FirstReference, SettledFast, SettledReference, Bytes;
};

Figures Measure(int side, int radius)
{
    const model::World world{side, side, radius, 0};
    const auto agents = static_cast<std::size_t>(world.AgentCount());
    const std::size_t sample = std::min<std::size_t>(agents, radius > 5 ? 4000 : 20000);
    const std::size_t enough = 3000000;  // visits timed at least, where the world is smaller
    auto m = std::make_unique<model::Model>(world);
    m->Choice = model::OpeningSettings();
    std::vector<std::int32_t> order(agents);
    Figures f{};

    // First rounds of fresh populations, and the reference on the first visits of one.
    double seconds = 0;
    std::size_t visits = 0;
    for (std::uint32_t seed = 1; visits < enough || seed == 1; ++seed) {
        m->Random.SetFixedSeed(seed);
        model::DefaultValues(*m);
        Shuffle(order, m->Random);
        if (seed == 1) {
            auto reference = std::make_unique<model::Model>(*m);
            f.FirstReference = Round(*reference, order, model::ImpactPath::Reference, sample).first / sample;
        }
        seconds += Round(*m, order, model::ImpactPath::Fast, agents).first;
        visits += agents;
    }
    f.FirstFast = seconds / static_cast<double>(visits);

    // Rounds until the population settles (a round without changes), then settled rounds.
    for (int round = 0; round < 60; ++round) {
        Shuffle(order, m->Random);
        if (Round(*m, order, model::ImpactPath::Fast, agents).second == 0)
            break;
    }
    seconds = 0;
    visits = 0;
    while (visits < enough || visits == 0) {
        Shuffle(order, m->Random);
        seconds += Round(*m, order, model::ImpactPath::Fast, agents).first;
        visits += agents;
    }
    f.SettledFast = seconds / static_cast<double>(visits);
    Shuffle(order, m->Random);
    f.SettledReference = Round(*m, order, model::ImpactPath::Reference, sample).first / sample;
    f.Bytes = static_cast<double>(model::Bytes(*m) + (agents + 1) * sizeof(std::int32_t)) / agents;
    return f;
}

// Time per visit of rounds 4 .. 8 at a temperature (millionths), fast and reference.
std::pair<double, double> MeasureWarm(int side, int radius, int temperature)
{
    const model::World world{side, side, radius, 0};
    const auto agents = static_cast<std::size_t>(world.AgentCount());
    auto m = std::make_unique<model::Model>(world);
    m->Choice = model::OpeningSettings();
    m->Choice.Temperature = temperature;
    m->Random.SetFixedSeed(1);
    model::DefaultValues(*m);
    std::vector<std::int32_t> order(agents);
    for (int round = 1; round <= 3; ++round) {
        Shuffle(order, m->Random);
        Round(*m, order, model::ImpactPath::Fast, agents);
    }
    double seconds = 0;
    for (int round = 4; round <= 8; ++round) {
        Shuffle(order, m->Random);
        seconds += Round(*m, order, model::ImpactPath::Fast, agents).first;
    }
    Shuffle(order, m->Random);
    const std::size_t sample = std::min<std::size_t>(agents, 4000);
    const double reference = Round(*m, order, model::ImpactPath::Reference, sample).first / sample;
    return {seconds / (5.0 * static_cast<double>(agents)), reference};
}

struct NoisyFigures {
    double Dropping, Leeway, Reference, KeptShare;
    bool Same;
};

// Rounds 9 .. 11 of a noisy run (a settled pattern under steady noise), played from the
// same state without and with leeways, per visit; the reference on a sample.
NoisyFigures MeasureNoisy(int side, int radius, std::int32_t noise)
{
    const model::World world{side, side, radius, noise};
    const auto agents = static_cast<std::size_t>(world.AgentCount());
    auto m = std::make_unique<model::Model>(world);
    m->Choice = model::OpeningSettings();
    m->Choice.Noise = noise;
    m->Random.SetFixedSeed(7);
    model::DefaultValues(*m);
    std::vector<std::int32_t> order(agents);
    for (int round = 1; round <= 8; ++round) {
        Shuffle(order, m->Random);
        Round(*m, order, model::ImpactPath::Fast, agents);
    }
    auto dropping = std::make_unique<model::Model>(*m);
    dropping->Fast.SetLeeway(false);
    NoisyFigures f{};
    const std::int64_t visitsBefore = m->Fast.Visits(), reusedBefore = m->Fast.Reused();
    constexpr int rounds = 3;
    for (int round = 0; round < rounds; ++round) {
        Shuffle(order, m->Random);
        Shuffle(order, dropping->Random);
        f.Dropping += Round(*dropping, order, model::ImpactPath::Fast, agents).first;
        f.Leeway += Round(*m, order, model::ImpactPath::Fast, agents).first;
    }
    f.Dropping /= rounds * static_cast<double>(agents);
    f.Leeway /= rounds * static_cast<double>(agents);
    f.KeptShare = static_cast<double>(m->Fast.Reused() - reusedBefore) /
                     static_cast<double>(std::max<std::int64_t>(1, m->Fast.Visits() - visitsBefore));
    f.Same = m->Random.Seed == dropping->Random.Seed;
    for (int x = 1; x <= side && f.Same; ++x)
        for (int y = 1; y <= side; ++y)
            f.Same = f.Same && model::StrategyOf(*m, x, y) == model::StrategyOf(*dropping, x, y);
    Shuffle(order, m->Random);
    const std::size_t sample = std::min<std::size_t>(agents, 4000);
    f.Reference = Round(*m, order, model::ImpactPath::Reference, sample).first / sample;
    return f;
}

}  // namespace

int main(int argc, char** argv)
{
    const int largest = argc > 1 ? std::atoi(argv[1]) : 2000;
    const int smallest = argc > 2 ? std::atoi(argv[2]) : 50;
    const int onlyRadius = argc > 3 ? std::atoi(argv[3]) : 0;
    const bool onlyNoisy = argc > 4 && std::string(argv[4]) == "noisy";
    std::printf("%-6s %-6s %14s %14s %8s %14s %14s %8s %12s\n", "side", "radius", "first ns/visit", "reference",
                "faster", "settled ns", "reference", "faster", "bytes/agent");
    std::map<std::pair<int, int>, Figures> all;
    for (int radius : {15, 5})
        for (int side : {50, 100, 200, 500, 1000, 2000}) {
            if (onlyNoisy || side > largest || side < smallest || (onlyRadius != 0 && radius != onlyRadius))
                continue;
            const Figures f = Measure(side, radius);
            all[{side, radius}] = f;
            std::printf("%-6d %-6d %14.1f %14.1f %7.0fx %14.2f %14.1f %7.0fx %12.2f\n", side, radius, 1e9 * f.FirstFast,
                        1e9 * f.FirstReference, f.FirstReference / f.FirstFast, 1e9 * f.SettledFast,
                        1e9 * f.SettledReference, f.SettledReference / f.SettledFast, f.Bytes);
            std::fflush(stdout);
        }
    for (int radius : {15, 5}) {
        const auto small = all.find({50, radius}), large = all.find({largest, radius});
        if (small == all.end() || large == all.end() || largest == 50)
            continue;
        const std::vector<double> first = FirstRoundRatios(largest, radius, 5);
        std::printf("radius %d: a visit at %d x %d costs %.2fx (first round, in turn with 50 x 50: %.2f .. %.2f) and "
                    "%.2fx (settled) of one at 50 x 50\n",
                    radius, largest, largest, first[first.size() / 2], first.front(), first.back(),
                    large->second.SettledFast / small->second.SettledFast);
    }

    if (largest >= 1000 && onlyRadius == 0 && !onlyNoisy) {
        auto m = std::make_unique<model::Model>(model::World{1000, 1000, 15, 0});
        m->Choice = model::OpeningSettings();
        m->Choice.Rounds = 50;
        m->Random.SetFixedSeed(2024);
        run::SilentDisplay display;
        const double start = ThreadSeconds();
        const run::RunOutcome outcome = run::PlayRun(*m, display, '.');
        std::printf("a 1000 x 1000 run at radius 15, limit 50 rounds: %d rounds (%s) in %.2f s on one core\n",
                    outcome.Rounds, run::EndRuleName(outcome.Rule), ThreadSeconds() - start);
    }

    if (largest >= 200 && smallest <= 200 && !onlyNoisy)
        for (int temperature : {1750000, 500000})
            for (int radius : {15, 5}) {
                if (onlyRadius != 0 && radius != onlyRadius)
                    continue;
                const auto [fast, reference] = MeasureWarm(200, radius, temperature);
                std::printf("temperature %.2f, 200 x 200, radius %d: %.1f ns a visit, reference %.1f ns: %.0fx\n",
                            temperature / 1e6, radius, 1e9 * fast, 1e9 * reference, reference / fast);
            }

    std::printf("\nnoisy rounds, ns a visit: %-5s %-6s %-6s %12s %12s %12s %9s %9s %8s\n", "noise", "side", "radius",
                "dropping", "leeway", "reference", "faster", "vs ref", "kept");
    for (std::int32_t noise : {20000, 100000})
        for (int side : {200, 1000})
            for (int radius : {15, 5}) {
                if (side > largest || side < smallest || (onlyRadius != 0 && radius != onlyRadius))
                    continue;
                const NoisyFigures f = MeasureNoisy(side, radius, noise);
                std::printf("%26.2f %-6d %-6d %12.1f %12.1f %12.1f %8.1fx %8.0fx %7.0f%%%s\n", noise / 1e6, side,
                            radius, 1e9 * f.Dropping, 1e9 * f.Leeway, 1e9 * f.Reference, f.Dropping / f.Leeway,
                            f.Reference / f.Leeway, 100 * f.KeptShare, f.Same ? "" : "  RUNS DIFFER");
                std::fflush(stdout);
            }
    return 0;
}
