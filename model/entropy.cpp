#include "model/entropy.h"

#include <cmath>

namespace model {

double EntropyOfCounts(const std::int32_t* counts, int n)
{
    double h = 0;
    for (int s = 1; s <= n; ++s) {
        if (counts[s] == 0)
            continue;
        double p = static_cast<double>(counts[s]) / AgentCount;
        h = h - p * std::log(p);
    }
    return h;
}

void StrategyEntropy(const Model& m, double& entropy)
{
    std::int32_t counts[256] = {};
    for (int x = 1; x <= GridSize; ++x)
        for (int y = 1; y <= GridSize; ++y)
            ++counts[m.DimSize == 1 ? m.StrategyGrid[x][y][1] : StrategyIndex(m, x, y)];
    entropy = EntropyOfCounts(counts, m.StrategyCount);
}

}  // namespace model
