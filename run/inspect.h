// An agent's decision explained on a round of a recorded run (model/explain.h), and its
// JSON: what the window's map shows on a click, `tavrel inspect` prints and Python's
// RunResult.inspect returns, one text for all three.
//
// Rounds count as the history does: 0 the population after set-up, K the population at
// the end of round K. Columns 1 .. Width and rows 1 .. Height from the top left.
#pragma once

#include "model/explain.h"
#include "run/run_history.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace run {

// What is wrong with asking for round roundNo and agent (x, y) of a run with lastRound
// rounds in world w ("round 7: the run has rounds 0 .. 5", "agent 51,3: columns run 1 ..
// 50 and rows 1 .. 50 in the 50x50 world"), or nothing.
std::optional<std::string> InspectProblem(const model::World& w, int lastRound, std::int64_t roundNo, std::int64_t x,
                                          std::int64_t y);

// The decision of the agent in column x, row y on the population the history holds for
// roundNo, in the run's settings; fixed the run's fixed agents (agent order, empty for
// none). The history must hold the round and the agent its world.
model::DecisionExplained ExplainRecorded(const RunHistory& history, std::span<const std::uint8_t> fixed, int roundNo,
                                         int x, int y);

// The same on a population given whole (agent order) in settings' world.
model::DecisionExplained ExplainPopulation(const model::Settings& settings, std::span<const std::uint8_t> cells,
                                           std::span<const std::uint8_t> fixed, int x, int y);

// {"round", "x", "y", "strategy", "candidates": [{"strategy", "impact", "cost", "total"}],
// "tied", "choice" (null when a draw decides), "margin"}, and only where they apply
// "fixed": true, "temperature" with each candidate's "chance", and "noise". Numbers in
// the shortest text that reads back as the same double. Ends with a newline.
std::string ExplanationJson(int roundNo, const model::DecisionExplained& told);

}  // namespace run
