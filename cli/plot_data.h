// The command line of `tavrel plot`: the results file, the axes, the metric and the
// where-choices (a sweep::ResultsQuery, see sweep/analysis.h for how the runs are
// selected, grouped and averaged), and the picture or --data. No Qt: the drawing is in
// cli/qt/plot_chart.h, over the table that sweep::AnalyseResults builds.
#pragma once

#include <functional>

#include "platform/command_line.h"
#include "sweep/analysis.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace cli {

struct PlotOptions : sweep::ResultsQuery {
    std::optional<std::string> OutPath;
    bool Data = false;
    bool Help = false;
};

// args: those after "plot". The message (one line, without the program's name) when
// the line is bad.
std::variant<PlotOptions, std::string> ParsePlotOptions(const std::vector<std::string>& args);
std::string PlotHelpText();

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

}  // namespace cli
