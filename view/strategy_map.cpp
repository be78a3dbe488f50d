/*
 * Paints a model's grid as coloured rectangles, whole or one cell at a time. Both ways work out
 * the layout from the model's world on each call and end in DrawCell, so a cell redrawn alone
 * covers the same pixels as in a full drawing. The background must come before the cells, since it
 * covers them.
 */
#include "view/strategy_map.h"

namespace view {

namespace {

platform::TColor CellColour(const model::Model& m, int x, int y)
{
    const model::Slots& cell = m.StrategyGrid[x][y];
    return m.OneDimension() ? StrategyColorOf(cell[1]) : SlotsColor(cell, m.DimSize);
}

// Below this a cell has no room for its black ring and a colour inside it that reads.
constexpr int RingedCell = CellSize;

}  // namespace

MapLayout MapLayoutOf(const model::World& world)
{
    // Integer division gives the smallest cell side: 400 / 50 = 8 is ringed, 400 / 51 = 7 is not.
    // A width or height of 0 would divide by zero.
    return {world.Width, world.Height, MapWidth / world.Width >= RingedCell && MapHeight / world.Height >= RingedCell};
}

void StrategyMap(platform::Canvas& canvas, int outerWidth, int outerHeight)
{
    canvas.SetPenColor(platform::clBlack);
    canvas.SetBrushColor(platform::clBlack);
    canvas.Rectangle(0, 0, outerWidth, outerHeight);
}

void DrawMap(platform::Canvas& canvas, const model::Model& m)
{
    const MapLayout layout = MapLayoutOf(m.Torus());
    ForEachShownCell(layout, [&](int x, int y) { DrawCell(canvas, x, y, CellColour(m, x, y), layout); });
}

void DrawMapCell(platform::Canvas& canvas, const model::Model& m, int x, int y)
{
    const MapLayout layout = MapLayoutOf(m.Torus());
    if (IsShown(layout, x, y))
        DrawCell(canvas, x, y, CellColour(m, x, y), layout);
}

void DrawCell(platform::Canvas& canvas, int x, int y, platform::TColor colour, const MapLayout& layout)
{
    if (!IsShown(layout, x, y))
        return;
    // Without a ring the outline takes the cell's own colour, so small cells show no black.
    canvas.SetPenColor(layout.Ringed ? platform::clBlack : colour);
    canvas.SetBrushColor(colour);
    canvas.Rectangle(CellLeft(layout, x), CellTop(layout, y), CellLeft(layout, x + 1), CellTop(layout, y + 1));
}

void PaintB1Map(platform::Canvas& canvas, const model::Model& m, int outerWidth, int outerHeight)
{
    canvas.SetBrushColor(platform::clBlack);
    canvas.Rectangle(0, 0, outerWidth, outerHeight);
    StrategyMap(canvas, outerWidth, outerHeight);
    DrawMap(canvas, m);
}

}  // namespace view
