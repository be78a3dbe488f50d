/*
 * Keeps an editable copy of a population and its fixed marks, and applies brush strokes to it.
 * Take fills both grids at the same size and records the world and strategy count that later
 * checks rely on; Press and Drag then send each cell through PaintCell, which alone writes single
 * cells. A cell that changes also clears the saved file names, so that Inputs stops naming files
 * that hold an older painting.
 */
#include "ui/paint_tool.h"

#include "model/entropy.h"
#include "run/run_csv.h"
#include "run/run_history.h"

#include <algorithm>
#include <cstdlib>

namespace ui {

std::string BrushName(const Brush& brush)
{
    switch (brush.Kind) {
    case BrushKind::Strategy: return "strategy " + std::to_string(brush.Strategy);
    case BrushKind::Fix: return "fix";
    case BrushKind::Unfix: return "unfix";
    case BrushKind::Look: break;
    }
    return "look";
}

void PaintTool::Take(std::span<const std::uint8_t> cells, std::span<const std::uint8_t> mask,
                     const model::World& world, int strategyCount)
{
    // Neither span may be a view of this tool's own grids (Cells, Mask), which are overwritten
    // while the spans are still being read.
    Grid.assign(cells.begin(), cells.end());
    Fixed.assign(cells.size(), 0);
    // A mask of another size, the empty one included, leaves every agent unfixed.
    if (mask.size() == cells.size())
        std::copy(mask.begin(), mask.end(), Fixed.begin());
    Painted = world;
    Strategies = strategyCount;
    Last.reset();
    PopulationFile.clear();
    MaskFile.clear();
}

void PaintTool::Clear()
{
    Grid.clear();
    Fixed.clear();
    Last.reset();
    PopulationFile.clear();
    MaskFile.clear();
}

bool PaintTool::Fits(const model::Settings& settings) const
{
    if (!Holds())
        return false;
    const model::World world = model::WorldOf(settings);
    if (world.Width != Painted.Width || world.Height != Painted.Height)
        return false;
    const int count = model::StrategyCountOf(settings);
    // A painting that holds strategy 4 does not fit settings with 3 strategies, even in a world of
    // the same size.
    return std::all_of(Grid.begin(), Grid.end(), [count](std::uint8_t s) { return s >= 1 && s <= count; });
}

bool PaintTool::PaintCell(int x, int y)
{
    if (x < 1 || y < 1 || x > Painted.Width || y > Painted.Height)
        return false;
    const std::size_t n = run::GridIndex(Painted, x, y);
    std::uint8_t& target = Current.Kind == BrushKind::Strategy ? Grid[n] : Fixed[n];
    std::uint8_t value = 0;
    switch (Current.Kind) {
    case BrushKind::Strategy:
        if (Current.Strategy < 1 || Current.Strategy > Strategies)
            return false;
        value = static_cast<std::uint8_t>(Current.Strategy);
        break;
    case BrushKind::Fix: value = 1; break;
    case BrushKind::Unfix: value = 0; break;
    case BrushKind::Look: return false;
    }
    // A cell that already has the value counts as unchanged, so painting over it keeps the saved
    // file names.
    if (target == value)
        return false;
    target = value;
    // The files saved hold the painting as it stood; from here they do not.
    PopulationFile.clear();
    MaskFile.clear();
    return true;
}

std::vector<Cell> PaintTool::Press(int x, int y)
{
    Last.reset();
    if (!Holds() || !Paints())
        return {};
    // Set even when the cell lies outside the world, so a stroke may begin outside and be dragged
    // in.
    Last = Cell{x, y};
    std::vector<Cell> changed;
    if (PaintCell(x, y))
        changed.emplace_back(x, y);
    return changed;
}

std::vector<Cell> PaintTool::Drag(int x, int y)
{
    if (!Last || !Holds() || !Paints())
        return {};
    // Every cell of the straight line from the last cell reached (Bresenham's steps).
    std::vector<Cell> changed;
    auto [cx, cy] = *Last;
    // dy is kept negative, so one error term serves both axes. From (1,1) to (4,2): dx 3, dy -1,
    // error 2; the steps reach (2,1), (3,2) and (4,2).
    const int dx = std::abs(x - cx), dy = -std::abs(y - cy);
    const int sx = cx < x ? 1 : -1, sy = cy < y ? 1 : -1;
    int error = dx + dy;
    while (cx != x || cy != y) {
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            cx += sx;
        }
        if (twice <= dx) {
            error += dx;
            cy += sy;
        }
        // The starting cell is left out, as the press or the drag before it has handled it. Cells
        // outside the world are refused while the line goes on.
        if (PaintCell(cx, cy))
            changed.emplace_back(cx, cy);
    }
    Last = Cell{x, y};
    return changed;
}

std::span<const std::uint8_t> PaintTool::Mask() const
{
    if (FixedCount() == 0)
        return {};
    return Fixed;
}

std::int64_t PaintTool::FixedCount() const
{
    return std::count(Fixed.begin(), Fixed.end(), std::uint8_t{1});
}

run::RunInputs PaintTool::Inputs() const
{
    run::RunInputs inputs;
    if (!Holds())
        return inputs;
    inputs.Initial = run::GivenPopulation{PopulationFile, 0, run::CellsSha256(Grid)};
    if (const std::int64_t count = FixedCount())
        inputs.Fixed = run::GivenMask{MaskFile, count, run::CellsSha256(Fixed)};
    return inputs;
}

void PaintTool::SavedAs(const std::string& populationFile, const std::optional<std::string>& maskFile)
{
    PopulationFile = populationFile;
    MaskFile = maskFile.value_or("");
}

std::string PaintTool::HistoryText() const
{
    run::RoundFigures figures;
    for (const std::uint8_t s : Grid)
        ++figures.Counts[s];
    figures.Entropy = model::EntropyOfCounts(figures.Counts.data(), Strategies, Painted.AgentCount());
    std::string text = run::HistoryHeader(Strategies, Painted);
    run::AppendHistoryRow(text, 0, figures, Grid, Strategies, Painted);
    return text;
}

std::string PaintTool::MaskText() const
{
    std::string text;
    // One character per agent plus one line end per row: 50 by 50 agents take 2,550.
    text.reserve(Fixed.size() + static_cast<std::size_t>(Painted.Height));
    for (int y = 1; y <= Painted.Height; ++y) {
        for (int x = 1; x <= Painted.Width; ++x)
            text += Fixed[run::GridIndex(Painted, x, y)] ? '1' : '0';
        text += '\n';
    }
    return text;
}

}  // namespace ui
