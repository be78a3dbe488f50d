// The pictures of `tavrel plot`, drawn with Qt Charts on an offscreen QApplication:
// a line chart of means with their 95% intervals as bands, a heat map of means with a
// colour scale, and the strategies' mean shares over the rounds in the strategy
// colours (view/colours.h) with bands of their spread. Every picture names its axes,
// has a legend or colour scale, tells the runs behind each point and the base seed.
// Drawn for `tavrel plot` (the runner's Qt parts) and for the window's experiments.
#pragma once

#include "sweep/analysis.h"

#include <string>

namespace sweep::qt {

// The picture's size in pixels (PNG) or user units (SVG).
constexpr int PlotWidth = 960;
constexpr int PlotHeight = 600;

// The picture of the table as PNG or SVG file bytes. source names the file(s) drawn.
std::string DrawPlot(const ResultsTable& table, const std::string& source, bool svg);

}  // namespace sweep::qt
