// The texts of a results picture that need no toolkit: an axis's title from the
// settings table, the colour of a heat map cell's figures and captions broken into
// lines. The picture (sweep/qt/plot_chart.h) draws with them, for `tavrel plot` and the
// window's experiments alike.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace sweep {

// The caption of a choice option for an axis title ("Threshold (--threshold)").
std::string AxisTitle(const std::string& option);

// Whether text on a background of this colour (0 .. 255 a channel, sRGB) reads better
// in black than in white: the one of the two with the larger contrast ratio of
// relative luminances, as the web's accessibility rules measure it. Lightness alone
// puts white on viridis' light greens.
bool DarkTextOn(int red, int green, int blue);

// text broken at spaces into lines no wider than width, as measure (the width of a
// line as drawn) tells; a word wider than width is cut where a line is full. A
// picture's captions wrap so that none runs past its right edge.
std::vector<std::string> WrappedLines(const std::string& text, double width,
                                      const std::function<double(const std::string&)>& measure);

}  // namespace sweep
