// The sweep command, `tavrel sweep`: parses the sweep's options, opens or resumes the
// results (sweep::SweepOutput), plays the missing runs on a pool of threads and writes
// their rows in run order, with progress on standard error.
//
// Exit status: 0 when every run of the sweep (or task share) is in the output; 2 for a
// bad command line or output file, before anything is written; 1 when the output
// cannot be written or a run fails; 128 + signal number when interrupted by SIGINT or
// SIGTERM (on Windows Ctrl-C gives 130, closing the console 143), after the finished
// rows have been written (platform::InterruptGuard).
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace cli {

// args: those after "sweep". Rows go to `out` without --out.
int SweepMain(const std::vector<std::string>& args, std::FILE* out, std::FILE* err);

}  // namespace cli
