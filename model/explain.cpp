/*
 * Rebuilds one agent's decision by asking ImpactOf for every strategy's total, then derives the
 * ties, chances, choice and margin from that one list, indexed from 1.
 */
#include "model/explain.h"

#include "model/impact.h"
#include "model/update.h"

#include <algorithm>
#include <functional>

namespace model {

DecisionExplained ExplainDecision(Model& m, int x, int y)
{
    DecisionExplained told;
    told.X = x;
    told.Y = y;
    told.Own = StrategyOf(m, x, y);
    told.Fixed = IsFixed(m, AgentNumber(m.Torus(), x, y));
    told.Temperature = m.Choice.Temperature > 0 ? TemperatureOf(m.Choice) : 0.0;
    told.Noise = m.Torus().Noise > 0 ? NoiseOf(m.Torus()) : 0.0;
    const int n = m.StrategyCount;
    ImpactList totals{};
    for (int s = 1; s <= n; ++s) {
        CandidateWeight candidate;
        candidate.Strategy = s;
        candidate.Impact = NeighbourhoodSumOf(m, x, y, s);
        // Must come before Cost is read: the call leaves this strategy's switching cost in
        // m.SwitchCost.
        candidate.Total = ImpactOf(m, x, y, s);
        candidate.Cost = m.SwitchCost;
        totals[s] = candidate.Total;
        told.Candidates.push_back(candidate);
    }
    const unsigned tied = TiedAtTop(totals, n);
    // Bit s - 1 stands for strategy s, so a mask of 5 means strategies 1 and 3.
    for (int s = 1; s <= n; ++s)
        if (tied & (1u << (s - 1)))
            told.Tied.push_back(s);
    if (told.Temperature > 0) {
        ImpactList weights;
        const double total = TemperatureWeights(totals, n, told.Temperature, weights);
        for (CandidateWeight& candidate : told.Candidates)
            candidate.Chance = weights[candidate.Strategy] / total;
    }
    // In the remaining cases, a tie or a temperature above 0, Choice stays empty.
    if (told.Fixed)
        told.Choice = told.Own;
    else if (told.Tied.size() == 1 && told.Temperature == 0)
        told.Choice = told.Tied.front();
    // Sorts a copy without the unused slot 0, leaving totals in strategy order.
    std::vector<double> ranked(totals.begin() + 1, totals.begin() + 1 + n);
    std::sort(ranked.begin(), ranked.end(), std::greater<>());
    told.Margin = n > 1 ? ranked[0] - ranked[1] : 0.0;
    return told;
}

}  // namespace model
