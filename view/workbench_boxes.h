// The window's workbench boxes beside the form, drawn on a Canvas like the map and the
// chart: the monitors of the round shown (each strategy's colour, count and share, the
// entropy, the clusters, the largest cluster and the interface) and an agent's decision
// explained (model/explain.h), with its neighbourhood outlined on the map. The window
// and the page draw them; pixels at 96 pixels per inch, rows of RowHeight.
#pragma once

#include "model/explain.h"
#include "model/structure.h"
#include "model/world.h"
#include "platform/canvas.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace view {

constexpr int MonitorBoxWidth = 372;
constexpr int MonitorBoxHeight = 90;
constexpr int DecisionBoxWidth = 372;
constexpr int DecisionBoxHeight = 160;
constexpr int RowHeight = 16;

// What the monitors show of one round.
struct MonitorFigures {
    int StrategyCount = 0;
    std::array<std::int32_t, model::SlotCount + 1> Counts{};  // strategies 1 .. StrategyCount
    std::int64_t Agents = 0;
    double Entropy = 0;
    model::StructureFigures Structure;
};

// The figures of a grid (agent order, strategies 1 .. strategyCount) in world w: its
// counts, entropy and structure, measured by counter.
MonitorFigures FiguresOfGrid(std::span<const std::uint8_t> cells, int strategyCount, const model::World& w,
                             model::StructureCounter& counter);

// The font of the boxes' texts.
const platform::TFont& BoxFont();

// Where the monitors' texts start, in pixels from the box's left edge: in a strategy's
// row (after its swatch) its number, count and share; in a figure's row its label and,
// clear of the widest label, its value.
struct MonitorColumns {
    int Number = 0;
    int Count = 0;
    int Share = 0;
    int Label = 0;
    int Value = 0;
};

// The columns of the monitor box as the window and the page draw it (the window's layout
// table checks that its fonts fit them).
constexpr MonitorColumns BoxMonitorColumns{.Number = 24, .Count = 44, .Share = 112, .Label = 186, .Value = 250};

// The figures' labels, row by row.
constexpr std::array<std::string_view, 4> MonitorLabels = {"Entropy", "Clusters", "Largest", "Interface"};

// The monitors at columns, the box cleared first: one row per strategy (its colour,
// number, count and share with one decimal), and beside them the entropy (four
// decimals), the clusters, the largest cluster (agents and share) and the interface
// (four decimals).
void DrawMonitorBox(platform::Canvas& canvas, const MonitorFigures& figures, char decimalSeparator,
                    const MonitorColumns& columns);

// The decision explained at round roundNo, or without one the invitation to click a
// cell; the box cleared first. Numbers with four decimals.
void DrawDecisionBox(platform::Canvas& canvas, const std::optional<model::DecisionExplained>& told, int roundNo,
                     char decimalSeparator);

// The outline of the neighbourhood (rings 1 .. w.Radius) of the agent at column x, row
// y on the map as the map box shows world w, across the torus's edges, and the agent's
// own cell framed.
void OutlineNeighbourhood(platform::Canvas& canvas, const model::World& w, int x, int y);

// The column and row of the map box's pixel (px, py) in world w; none outside the box.
std::optional<std::pair<int, int>> CellAtPixel(const model::World& w, int px, int py);

}  // namespace view
