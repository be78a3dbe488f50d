// The command line of `tavrel plot`: the results file, the axes, the metric and the
// where-choices (a sweep::ResultsQuery, see sweep/analysis.h for how the runs are
// selected, grouped and averaged), and the picture or --data. No Qt: the drawing is in
// cli/qt/plot_chart.h, over the table that sweep::AnalyseResults builds.
#pragma once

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

}  // namespace cli
