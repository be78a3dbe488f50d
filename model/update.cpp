#include "model/update.h"

#include <utility>

namespace model {

std::uint8_t ChooseStrategy(const ImpactList& impacts, int n, platform::RandomGenerator& random)
{
    ImpactList impact = impacts;
    std::array<std::uint8_t, SlotCount + 1> strategy{};
    for (int s = 1; s <= n; ++s)
        strategy[s] = static_cast<std::uint8_t>(s);

    // Selection sort, highest first, moving only on a strictly greater impact: the
    // strategies tied at the top end up in ascending number at positions 1 .. c.
    for (int i = 1; i <= n - 1; ++i) {
        int best = i;
        for (int j = i + 1; j <= n; ++j)
            if (impact[j] > impact[best])
                best = j;
        std::swap(impact[i], impact[best]);
        std::swap(strategy[i], strategy[best]);
    }

    int tied = 0;
    for (int i = 1; i <= n; ++i)
        if (!(impact[i] < impact[1]))
            ++tied;

    if (tied == 1)
        return strategy[1];
    return strategy[1 + random.Random(static_cast<std::uint32_t>(tied))];
}

void UpdateAgent(Model& m, int x, int y, std::int32_t& changes, ImpactPath path)
{
    const int n = m.StrategyCount;
    ImpactList impacts{};
    if (path == ImpactPath::Fast) {
        ImpactsOf(m, x, y, impacts);
    } else {
        for (int s = 1; s <= n; ++s)
            impacts[s] = ImpactOf(m, x, y, s);
    }

    std::uint8_t chosen = ChooseStrategy(impacts, n, m.Random);
    if (chosen == StrategyOf(m, x, y))
        return;
    ++changes;
    WriteStrategy(m, x, y, chosen);
}

}  // namespace model

namespace model {

void PlanVisits(Model&, const std::int32_t*, int)
{
}

}  // namespace model
