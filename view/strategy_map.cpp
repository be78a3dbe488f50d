#include "view/strategy_map.h"

namespace view {

namespace {

platform::TColor CellColour(const model::Model& m, int x, int y)
{
    const model::Slots& cell = m.StrategyGrid[x][y];
    return m.OneDimension() ? StrategyColorOf(cell[1]) : SlotsColor(cell, m.DimSize);
}

}  // namespace

void StrategyMap(platform::Canvas& canvas, int outerWidth, int outerHeight)
{
    canvas.SetPenColor(platform::clBlack);
    canvas.SetBrushColor(platform::clBlack);
    canvas.Rectangle(0, 0, outerWidth, outerHeight);
}

void DrawMap(platform::Canvas& canvas, const model::Model& m)
{
    for (int x = 1; x <= model::GridSize; ++x)
        for (int y = 1; y <= model::GridSize; ++y)
            DrawMapCell(canvas, m, x, y);
}

void DrawMapCell(platform::Canvas& canvas, const model::Model& m, int x, int y)
{
    DrawCell(canvas, x, y, CellColour(m, x, y));
}

void DrawCell(platform::Canvas& canvas, int x, int y, platform::TColor colour)
{
    canvas.SetPenColor(platform::clBlack);
    canvas.SetBrushColor(colour);
    canvas.Rectangle(CellSize * (x - 1), CellSize * (y - 1), CellSize * x, CellSize * y);
}

void PaintB1Map(platform::Canvas& canvas, const model::Model& m, int outerWidth, int outerHeight)
{
    canvas.SetBrushColor(platform::clBlack);
    canvas.Rectangle(0, 0, outerWidth, outerHeight);
    StrategyMap(canvas, outerWidth, outerHeight);
    DrawMap(canvas, m);
}

void PaintB(platform::Canvas& canvas, int outerWidth, int outerHeight, platform::TColor windowColour)
{
    canvas.SetBrushColor(windowColour);
    canvas.Rectangle(0, 0, outerWidth, outerHeight);
    canvas.SetPenColor(windowColour);
}

}  // namespace view
