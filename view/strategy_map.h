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

// The map's black background over the whole box.
void StrategyMap(platform::Canvas& canvas, int outerWidth, int outerHeight);

// All 2,500 cells, column by column, each column from top to bottom.
void DrawMap(platform::Canvas& canvas, const model::Model& m);

// The cell of the agent in column x, row y; drawn whether or not the agent changed.
void DrawMapCell(platform::Canvas& canvas, const model::Model& m, int x, int y);

// A cell in the given colour: the one figure every cell of the map is, live or recorded.
void DrawCell(platform::Canvas& canvas, int x, int y, platform::TColor colour);

// The map part of the map box's paint: the box blacked out, then the background and
// all cells of m. The window calls it right after DefaultValues has drawn a fresh
// population into m (the blacking-out shows nothing of the model, so doing it after
// the set-up rather than before changes no pixel), and ProcessFrame after it.
void PaintB1Map(platform::Canvas& canvas, const model::Model& m, int outerWidth, int outerHeight);

// The box cleared to the window colour (the system scheme's, resolved by the caller);
// the outline takes the pen colour in use before, and the pen is left in the window
// colour. Draws no cells; nothing in the program calls it.
void PaintB(platform::Canvas& canvas, int outerWidth, int outerHeight, platform::TColor windowColour);

}  // namespace view
