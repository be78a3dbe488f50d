/*
 * Draws a live run on two borrowed canvases: ShowSetUp paints both boxes whole, then single cells
 * and round columns are drawn over them, so it comes first.
 */
#include "view/live_boxes.h"

#include "view/process_chart.h"
#include "view/strategy_map.h"
#include "view/window_size.h"

namespace view {

void LiveBoxes::ShowSetUp(const model::Model& m)
{
    StrategyMap(Map, WindowOuterWidth, WindowOuterHeight);
    DrawMap(Map, m);
    ProcessFrame(Chart, WindowOuterWidth, WindowOuterHeight);
}

void LiveBoxes::ShowCell(const model::Model& m, int x, int y)
{
    DrawMapCell(Map, m, x, y);
}

void LiveBoxes::ShowRoundBand(const model::Model& m, int roundNo)
{
    DrawProcess(Chart, m, roundNo);
}

}  // namespace view
