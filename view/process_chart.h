// The evolution process chart: the strategies' shares round by round as stacked bands,
// drawn straight onto the chart box's canvas. ProcessFrame draws the empty chart (on
// every paint of the map box and at the run's set-up); DrawProcess adds the column of
// one round (the run calls it after recounting the strategies). Nothing is kept from
// which the chart could be redrawn.
//
// Pixels, origin at the box's top-left. The plot area spans x 10 .. ChartWidth - 10
// (210) and y 30 .. ChartHeight - 20 (330), the axes on its left and bottom edges.
// Round r takes column c = r mod 25 (25 when 0), x 10 + 8(c - 1) .. 10 + 8c; a page
// holds 25 rounds and round 1, 26, 51, ... blank the plot area first. A cumulative
// count v of agents (0 .. 2,500) lies at y = 330 - 250 + v div 10: 10 agents a pixel,
// the highest strategy at the top from y = 80, strategy 1 at the bottom ending on the
// horizontal axis. In a column each strategy runs from its previous count (left side,
// StrategyFreq row 2) to its current count (right side, row 1).
#pragma once

#include "model/model_state.h"
#include "platform/canvas.h"
#include "view/colours.h"

#include <cstdint>
#include <span>

namespace view {

// The chart box in the window and in pictures; the chart itself is smaller.
constexpr int ChartBoxWidth = 251;
constexpr int ChartBoxHeight = 352;
constexpr int ChartWidth = 220;
constexpr int ChartHeight = 350;
constexpr int RoundsPerPage = 25;
constexpr int ColumnWidth = 8;
// The plot area's top and its horizontal axis: the chart's texts lie above and below.
constexpr int ProcessPlotTop = 30;
constexpr int ProcessBaseline = ChartHeight - 20;

// The column (1 .. 25) of round iRound (1 ..) on its page.
int ProcessColumn(int iRound);

// The y of a cumulative count of a world's agents: the count's share of the plot's
// 250 pixels (10 agents a pixel in the default world of 2,500).
int ProcessY(int count, int agents);

// Background (white over the whole box, outerWidth x outerHeight being the main
// window's outer size), title "Evolution Process", axes, labels "frequency" and "Round".
void ProcessFrame(platform::Canvas& canvas, int outerWidth, int outerHeight);

// The column of round iRound from StrategyFreq rows 2 (before) and 1 (after) for
// strategies 1 .. StrategyCount. A strategy with no agent on either side draws nothing.
void DrawProcess(platform::Canvas& canvas, const model::Model& m, int iRound);

// The same column from counts given apart from a model, indexed by strategy (1 ..
// strategyCount, entry 0 unused): what DrawProcess draws from StrategyFreq rows 2 and 1.
// A recorded run's chart is drawn through it.
void DrawProcessColumn(platform::Canvas& canvas, int strategyCount, std::span<const std::int32_t> before,
                       std::span<const std::int32_t> after, int iRound, int agents);

}  // namespace view
