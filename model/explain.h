// One agent's decision explained from the model's own numbers: for every strategy
// 1 .. StrategyCount the neighbourhood's sum (NeighbourhoodSumOf), the switching cost
// (SwitchCostOf) and the total the rule compares (their difference, as ImpactOf gives
// it); the strategies tied at the top (TiedAtTop, exact equality); the choice the rule
// makes at this visit when no draw decides it; and the margin of the highest total over
// the runner-up (0 in a tie). The window's map, `tavrel inspect` and Python's
// RunResult.inspect show it. Columns and rows are counted from 1 at the top left.
//
// At a temperature above 0 a draw always decides (each strategy's chance is its weight
// of TemperatureWeights over their total); with noise, a draw may replace the choice
// after it (Noise the chance). A fixed agent decides nothing and keeps its own.
#pragma once

#include "model/model_state.h"

#include <optional>
#include <vector>

namespace model {

struct CandidateWeight {
    int Strategy = 0;
    double Impact = 0;  // the neighbourhood's sum
    double Cost = 0;    // Threshold x StrategyDistance[Strategy][own]
    double Total = 0;   // Impact - Cost, what the rule compares
    double Chance = 0;  // at a temperature above 0: the chance the draw adopts it
};

struct DecisionExplained {
    int X = 0, Y = 0;
    int Own = 0;
    bool Fixed = false;
    std::vector<CandidateWeight> Candidates;  // strategies 1 .. StrategyCount
    std::vector<int> Tied;                    // ascending
    std::optional<int> Choice;                // none when a draw decides
    double Margin = 0;
    double Temperature = 0;  // TemperatureOf the choices
    double Noise = 0;        // NoiseOf the world
};

// The decision of the agent in column x, row y of m as it stands. m's parameters must be
// set up (DefaultValues). Changes nothing but m.SwitchCost.
DecisionExplained ExplainDecision(Model& m, int x, int y);

}  // namespace model
