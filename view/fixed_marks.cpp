/*
 * Draws white squares over the cells of fixed agents, at the places the strategy map's own layout
 * gives, so the marks line up with a map already drawn.
 */
#include "view/fixed_marks.h"

#include "view/strategy_map.h"

#include <algorithm>

namespace view {

void MarkFixedCell(platform::Canvas& canvas, const MapLayout& layout, int x, int y)
{
    const int width = CellWidth(layout, x), height = CellHeight(layout, y);
    if (width <= 0 || height <= 0)
        return;
    // A cell 9 wide and 7 high gets a side of 3, set 3 pixels in from the left and 2 from the top.
    const int side = std::max(1, std::min(width, height) / 2);
    const int left = CellLeft(layout, x) + (width - side) / 2;
    const int top = CellTop(layout, y) + (height - side) / 2;
    canvas.SetPenColor(platform::clWhite);
    canvas.SetBrushColor(platform::clWhite);
    canvas.Rectangle(left, top, left + side, top + side);
}

void MarkFixedCells(platform::Canvas& canvas, const model::World& world, std::span<const std::uint8_t> mask)
{
    if (mask.empty())
        return;
    const MapLayout layout = MapLayoutOf(world);
    ForEachShownCell(layout, [&](int x, int y) {
        // Columns and rows count from 1 but the mask from 0: in a world 50 wide, column 1 of row 2
        // is byte 50.
        if (mask[static_cast<std::size_t>(y - 1) * static_cast<std::size_t>(world.Width) +
                 static_cast<std::size_t>(x - 1)])
            MarkFixedCell(canvas, layout, x, y);
    });
}

}  // namespace view
