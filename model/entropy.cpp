/*
 * Tallies the strategies over the whole grid and sums -p ln p over their shares.
 */
#include "model/entropy.h"

#include <cmath>

namespace model {

double EntropyOfCounts(const std::int32_t* counts, int n, int agents)
{
    double h = 0;
    for (int s = 1; s <= n; ++s) {
        // An absent strategy adds nothing; without the skip, 0 times log(0) would make the sum
        // NaN.
        if (counts[s] == 0)
            continue;
        double p = static_cast<double>(counts[s]) / agents;
        h = h - p * std::log(p);
    }
    return h;
}

void StrategyEntropy(const Model& m, double& entropy)
{
    std::int32_t counts[256] = {};
    for (int x = 1; x <= m.Width(); ++x)
        for (int y = 1; y <= m.Height(); ++y)
            ++counts[m.DimSize == 1 ? m.StrategyGrid[x][y][1] : StrategyIndex(m, x, y)];
    entropy = EntropyOfCounts(counts, m.StrategyCount, m.Agents());
}

}  // namespace model
