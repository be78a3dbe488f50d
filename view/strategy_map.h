// The strategy map: one 8 x 8 pixel cell per agent, 50 columns by 50 rows, each in the
// colour of the agent's strategy, drawn straight onto the map box's canvas. The window
// draws it whole on every paint of the box and the run's set-up; the run redraws one
// cell after every decision. Nothing is kept from which the map could be redrawn.
//
// Cell (x, y), column x and row y both 1 .. 50, covers pixels 8(x - 1) .. 8x - 1 across
// and 8(y - 1) .. 8y - 1 down: a black outer ring and a 6 x 6 inside in its colour,
// so neighbouring cells are parted by black lines two pixels wide. The colour follows
// the "DimSize" choice as it stands when the cell is drawn: slot 1 as the strategy in
// one dimension, the coding rule over slots 1 .. DimSize in two.
//
// Every world fills the 400 x 400 box (MapLayout): column x covers the pixels across
// from ceil(400 (x - 1) / Width) up to, not including, ceil(400 x / Width), and rows
// likewise down with Height, so that pixel (px, py) shows the cell of column
// floor(px Width / 400) + 1, row floor(py Height / 400) + 1. Cells are whole pixels, so
// in a world whose side does not divide 400 they differ by one pixel, and in a world
// wider or taller than 400 some columns or rows have no pixel and are not shown. A cell
// has its black ring only where every cell is at least 8 pixels a side (worlds of at
// most 50 x 50); smaller cells are all colour. The default world is the 8 x 8 cells
// above.
//
// outerWidth / outerHeight are the main window's outer size in pixels: the background
// rectangles reach that far, beyond the box, so their right and bottom outline never
// show. The box itself is sized MapWidth x MapHeight by the window before drawing.
#pragma once

#include "model/model_state.h"
#include "platform/canvas.h"
#include "view/colours.h"

namespace view {

constexpr int MapWidth = 400;
constexpr int MapHeight = 400;
constexpr int CellSize = 8;

// How a world's cells fit the map box.
struct MapLayout {
    int Columns = 0;  // the world's width
    int Rows = 0;     // and height
    bool Ringed = false;
    bool operator==(const MapLayout&) const = default;
};
MapLayout MapLayoutOf(const model::World& world);

// The first pixel of column x across and of row y down; of column Columns + 1 and row
// Rows + 1 the box's width and height.
inline int CellLeft(const MapLayout& layout, int x)
{
    return (MapWidth * (x - 1) + layout.Columns - 1) / layout.Columns;
}
inline int CellTop(const MapLayout& layout, int y)
{
    return (MapHeight * (y - 1) + layout.Rows - 1) / layout.Rows;
}
inline int CellWidth(const MapLayout& layout, int x) { return CellLeft(layout, x + 1) - CellLeft(layout, x); }
inline int CellHeight(const MapLayout& layout, int y) { return CellTop(layout, y + 1) - CellTop(layout, y); }

// Whether the cell of column x, row y has pixels of its own.
inline bool IsShown(const MapLayout& layout, int x, int y)
{
    return CellWidth(layout, x) > 0 && CellHeight(layout, y) > 0;
}

// The map's black background over the whole box.
void StrategyMap(platform::Canvas& canvas, int outerWidth, int outerHeight);

// All cells shown of m's world (2,500 in the default world), column by column, each
// column from top to bottom.
void DrawMap(platform::Canvas& canvas, const model::Model& m);

// The cell of the agent in column x, row y; drawn whether or not the agent changed,
// where it is shown.
void DrawMapCell(platform::Canvas& canvas, const model::Model& m, int x, int y);

// A cell in the given colour: the one figure every cell of the map is, live or recorded.
void DrawCell(platform::Canvas& canvas, int x, int y, platform::TColor colour, const MapLayout& layout);

// Calls draw(x, y) for every cell shown in the layout, column by column, each column from
// top to bottom: the order the whole map is drawn in.
template <class Draw>
void ForEachShownCell(const MapLayout& layout, Draw draw)
{
    for (int x = 1; x <= layout.Columns; ++x)
        if (CellWidth(layout, x) > 0)
            for (int y = 1; y <= layout.Rows; ++y)
                if (CellHeight(layout, y) > 0)
                    draw(x, y);
}

// The map part of the map box's paint: the box blacked out, then the background and
// all cells of m. The window calls it right after DefaultValues has drawn a fresh
// population into m (the blacking-out shows nothing of the model, so doing it after
// the set-up rather than before changes no pixel), and ProcessFrame after it.
void PaintB1Map(platform::Canvas& canvas, const model::Model& m, int outerWidth, int outerHeight);

}  // namespace view
