// The command line of `tavrel plot`: the results file, the axes, the metric and the
// where-choices (a sweep::ResultsQuery, see sweep/analysis.h for how the runs are
// selected, grouped and averaged), and the picture or --data. No Qt: the drawing is in
// sweep/qt/plot_chart.h, over the table that sweep::AnalyseResults builds.
#pragma once

#include <functional>

#include "platform/command_line.h"
#include "sweep/analysis.h"
#include "sweep/plot_text.h"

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

// The picture's texts (sweep/plot_text.h), by the names the runner's tests use.
using sweep::AxisTitle;
using sweep::DarkTextOn;
using sweep::WrappedLines;

}  // namespace cli
