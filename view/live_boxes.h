// The map box and the chart box drawn along a live run, as the window shows them: the
// set-up (the map's background and every cell, the chart's frame), each visited cell,
// each round's band. The runner's pictures and the page draw a run through it; the
// backgrounds reach the window's outer size (window_size.h), so the boxes' pixels are
// the window's. Draws on canvases the caller owns.
#pragma once

#include "model/model_state.h"
#include "platform/canvas.h"

namespace view {

class LiveBoxes {
public:
    LiveBoxes(platform::Canvas& map, platform::Canvas& chart) : Map(map), Chart(chart) {}

    void ShowSetUp(const model::Model& m);
    void ShowCell(const model::Model& m, int x, int y);
    void ShowRoundBand(const model::Model& m, int roundNo);

private:
    platform::Canvas& Map;
    platform::Canvas& Chart;
};

}  // namespace view
