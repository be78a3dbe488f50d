// The main window's outer size in pixels, as the window is laid out. The map's and the
// chart's background rectangles reach that far, beyond their boxes, which clip them
// (strategy_map.h, process_chart.h); whatever draws the boxes without the window (the
// runner's pictures and movies, the window's saved files, the page) passes these, so
// that their pixels are the window's.
#pragma once

namespace view {

constexpr int WindowOuterWidth = 780;
constexpr int WindowOuterHeight = 698;

}  // namespace view
