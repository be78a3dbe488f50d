#include "view/strategy_map.h"

#include <algorithm>

namespace view {

namespace {

platform::TColor CellColour(const model::Model& m, int x, int y)
{
    const model::Slots& cell = m.StrategyGrid[x][y];
    return m.OneDimension() ? StrategyColorOf(cell[1]) : SlotsColor(cell, m.DimSize);
}

// Rows and columns shown at most above 400 cells a side: the box's last 16 pixels hold
// the caption.
constexpr int MostShown = 384;
constexpr int CaptionTop = MostShown + 1;
// Below this a cell has no room for its black ring and a colour inside it.
constexpr int RingedCell = 4;

std::string Ordinal(int n)
{
    const char* suffix = n % 10 == 2 && n % 100 != 12 ? "nd" : n % 10 == 3 && n % 100 != 13 ? "rd" : "th";
    return std::to_string(n) + suffix;
}

}  // namespace

MapLayout MapLayoutOf(const model::World& world)
{
    const int side = std::max(world.Width, world.Height);
    if (side <= MapWidth)
        return {std::max(1, MapWidth / side), 1};
    return {1, (side + MostShown - 1) / MostShown};
}

std::string MapCaption(const model::World& world)
{
    const MapLayout layout = MapLayoutOf(world);
    if (layout.Step == 1)
        return "";
    return "every " + Ordinal(layout.Step) + " cell of " + std::to_string(world.Width) + "x" +
           std::to_string(world.Height) + " shown";
}

void DrawMapCaption(platform::Canvas& canvas, const model::World& world)
{
    const std::string caption = MapCaption(world);
    if (caption.empty())
        return;
    canvas.SetFont(platform::TFont{"Arial", platform::FontStyle::Regular, platform::clWhite, 8});
    canvas.TextOut(2, CaptionTop, caption);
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
    for (int x = 1; x <= m.Width(); x += layout.Step)
        for (int y = 1; y <= m.Height(); y += layout.Step)
            DrawCell(canvas, x, y, CellColour(m, x, y), layout);
    DrawMapCaption(canvas, m.Torus());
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
    canvas.SetPenColor(layout.Cell >= RingedCell ? platform::clBlack : colour);
    canvas.SetBrushColor(colour);
    const int left = CellLeft(layout, x), top = CellTop(layout, y);
    canvas.Rectangle(left, top, left + layout.Cell, top + layout.Cell);
}

void PaintB1Map(platform::Canvas& canvas, const model::Model& m, int outerWidth, int outerHeight)
{
    canvas.SetBrushColor(platform::clBlack);
    canvas.Rectangle(0, 0, outerWidth, outerHeight);
    StrategyMap(canvas, outerWidth, outerHeight);
    DrawMap(canvas, m);
}

}  // namespace view
