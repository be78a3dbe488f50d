// `tavrel plot RESULTS.csv ...`: draws a sweep's results (see PlotHelpText in
// plot_data.cpp) or prints the table behind the picture with --data. The runner's main
// calls PlotMain, its one entry point, so that the plotting code (and Qt Charts with it)
// can live in a library of its own that is loaded only for this command.
//
// Exit status: 0 when drawn or printed; 2 for a bad command line or an input file that
// does not fit, with one line on err and nothing written; 1 when the picture cannot be
// written.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace cli {

// args: the arguments after "plot".
int PlotMain(const std::vector<std::string>& args, std::FILE* out, std::FILE* err);

}  // namespace cli
