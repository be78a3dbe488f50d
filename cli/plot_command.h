// `tavrel plot RESULTS.csv ...`: draws a sweep's results (see PlotHelpText in
// plot_data.cpp) or prints the table behind the picture with --data. The table is
// sweep::AnalyseResults'; only the picture needs Qt Charts, which the runner's Qt
// parts (cli/qt_parts.h) draw, so that --data works where they are not installed.
//
// Exit status: 0 when drawn or printed; 2 for a bad command line or an input file that
// does not fit, with one line on err and nothing written; 1 when the picture cannot be
// written or the Qt parts that draw it cannot be loaded.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace cli {

// args: the arguments after "plot".
int PlotMain(const std::vector<std::string>& args, std::FILE* out, std::FILE* err);

}  // namespace cli
