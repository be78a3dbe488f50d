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
// A world of another size keeps the 400 x 400 box (MapLayout): cells of 400 div
// max(Width, Height) pixels, at least 1, from the box's top left corner; a cell of fewer
// than 4 pixels is all colour, without the black ring. Above 400 cells a side only every
// Step-th column and row is shown (columns and rows 1, 1 + Step, ...), at most 384 of
// them, and a caption line under them says so.
//
// outerWidth / outerHeight are the main window's outer size in pixels: the background
// rectangles reach that far, beyond the box, so their right and bottom outline never
// show. The box itself is sized MapWidth x MapHeight by the window before drawing.
#pragma once

#include "model/model_state.h"
#include "platform/canvas.h"
#include "view/colours.h"

#include <string>

namespace view {

constexpr int MapWidth = 400;
constexpr int MapHeight = 400;
constexpr int CellSize = 8;

// How a world's cells fit the map box.
struct MapLayout {
    int Cell = CellSize;  // pixels a side
    int Step = 1;         // every Step-th column and row shown
    bool operator==(const MapLayout&) const = default;
};
MapLayout MapLayoutOf(const model::World& world);

// Whether the cell of column x, row y is shown, and the left and top pixel of its
// square, Cell pixels a side.
inline bool IsShown(const MapLayout& layout, int x, int y)
{
    return (x - 1) % layout.Step == 0 && (y - 1) % layout.Step == 0;
}
inline int CellLeft(const MapLayout& layout, int x) { return layout.Cell * ((x - 1) / layout.Step); }
inline int CellTop(const MapLayout& layout, int y) { return layout.Cell * ((y - 1) / layout.Step); }

// The caption under a map that shows every Step-th cell, as "every 3rd cell of
// 1000x1000 shown"; empty where every cell is shown.
std::string MapCaption(const model::World& world);

// The map's black background over the whole box.
void StrategyMap(platform::Canvas& canvas, int outerWidth, int outerHeight);

// All cells shown of m's world (2,500 in the default world), column by column, each
// column from top to bottom, and the caption where there is one.
void DrawMap(platform::Canvas& canvas, const model::Model& m);

// The cell of the agent in column x, row y; drawn whether or not the agent changed,
// where it is shown.
void DrawMapCell(platform::Canvas& canvas, const model::Model& m, int x, int y);

// A cell in the given colour: the one figure every cell of the map is, live or recorded.
void DrawCell(platform::Canvas& canvas, int x, int y, platform::TColor colour, const MapLayout& layout = {});

// The caption of a world whose map shows every Step-th cell, under the cells.
void DrawMapCaption(platform::Canvas& canvas, const model::World& world);

// The map part of the map box's paint: the box blacked out, then the background and
// all cells of m. The window calls it right after DefaultValues has drawn a fresh
// population into m (the blacking-out shows nothing of the model, so doing it after
// the set-up rather than before changes no pixel), and ProcessFrame after it.
void PaintB1Map(platform::Canvas& canvas, const model::Model& m, int outerWidth, int outerHeight);

}  // namespace view
