/*
 * Turns the net impacts at a cell into a strategy and writes it into the grid during the visit
 * itself, so later visits of the same round already meet it. UpdateAgent gets its decision from
 * the fast path or weighs the strategies one by one, and then both ways share the noise and the
 * write. The choice and the noise draw from the same generator, so the order of draws is part of
 * the result.
 */
#include "model/update.h"

#include "platform/exponential.h"

#include <bit>

namespace model {

unsigned TiedAtTop(const ImpactList& impacts, int n)
{
    double top = impacts[1];
    for (int s = 2; s <= n; ++s)
        if (impacts[s] > top)
            top = impacts[s];
    unsigned tied = 0;
    // Impacts 2, 5, 5 give binary 110, strategies 2 and 3.
    for (int s = 1; s <= n; ++s)
        if (!(impacts[s] < top))
            tied |= 1u << (s - 1);
    return tied;
}

std::uint8_t PickTied(unsigned tied, platform::RandomGenerator& random)
{
    const int count = std::popcount(tied);
    // Each pass clears the lowest set bit. From binary 1101 a draw of 2 clears bits 0 and 2 and
    // leaves bit 3, strategy 4. The mask must not be empty.
    if (count > 1)
        for (std::uint32_t r = random.Random(static_cast<std::uint32_t>(count)); r > 0; --r)
            tied &= tied - 1;
    return static_cast<std::uint8_t>(std::countr_zero(tied) + 1);
}

std::uint8_t ChooseStrategy(const ImpactList& impacts, int n, platform::RandomGenerator& random)
{
    return PickTied(TiedAtTop(impacts, n), random);
}

double TemperatureWeights(const ImpactList& impacts, int n, double t, ImpactList& weights)
{
    double top = impacts[1];
    for (int s = 2; s <= n; ++s)
        if (impacts[s] > top)
            top = impacts[s];
    weights = ImpactList{};
    double total = 0;
    for (int s = 1; s <= n; ++s) {
        // Impacts 1 and 3 at t = 2 weigh about 0.368 and 1, total 1.368.
        weights[s] = platform::Exponential((impacts[s] - top) / t);
        total += weights[s];
    }
    return total;
}

std::uint8_t ChooseAtTemperature(const ImpactList& impacts, int n, double t, platform::RandomGenerator& random)
{
    ImpactList weights;
    const double total = TemperatureWeights(impacts, n, t, weights);
    // r < 1 and the top weighs 1, so r x total lies below the last running sum (the
    // total itself) and some strategy is always found.
    const double bar = random.RandomReal() * total;
    double sum = 0;
    // Strategy n needs no test, being what remains when no earlier sum passes the bar.
    for (int s = 1; s < n; ++s) {
        sum += weights[s];
        if (sum > bar)
            return static_cast<std::uint8_t>(s);
    }
    return static_cast<std::uint8_t>(n);
}

std::uint8_t ChooseOf(Model& m, const ImpactList& impacts, int n)
{
    if (m.Choice.Temperature > 0)
        return ChooseAtTemperature(impacts, n, TemperatureOf(m.Choice), m.Random);
    return ChooseStrategy(impacts, n, m.Random);
}

void UpdateAgent(Model& m, int x, int y, std::int32_t& changes, ImpactPath path)
{
    if (IsFixed(m, AgentNumber(m.Torus(), x, y))) {
        m.Fast.PassOver(m, x, y);
        return;
    }
    FastImpacts::Decision decision;
    if (path == ImpactPath::Fast) {
        decision = m.Fast.Decide(m, x, y);
    } else {
        m.Fast.DropPlan();  // the grid changes behind the plan
        const int n = m.StrategyCount;
        ImpactList impacts{};
        for (int s = 1; s <= n; ++s)
            impacts[s] = ImpactOf(m, x, y, s);
        decision = {ChooseOf(m, impacts, n), StrategyOf(m, x, y)};
    }
    std::uint8_t chosen = decision.Chosen;
    // The test of Noise comes first so that a run without noise spends no draw here. The drawn
    // strategy may be the agent's own, which then counts as no change.
    if (m.Torus().Noise > 0 && m.Random.RandomReal() < NoiseOf(m.Torus()))
        chosen = static_cast<std::uint8_t>(m.Random.Random(m.StrategyCount) + 1);

    if (chosen == decision.Own)
        return;
    ++changes;
    WriteStrategy(m, x, y, chosen);
    if (path == ImpactPath::Fast)
        m.Fast.NoteStrategy(m, x, y);
}

void PlanVisits(Model& m, const std::int32_t* order, int count)
{
    m.Fast.PlanVisits(m, order, count);
}

}  // namespace model
