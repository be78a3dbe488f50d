// The runner's one run: plays it through the run driver with the options' choices and
// seed, writes the log lines to `out` as the window's memo shows them, and the counts
// to the CSV file when one is asked for. Called by main after the command line has
// been parsed; tests call it too.
#pragma once

#include "cli/options.h"
#include "model/model_state.h"
#include "model/structure.h"
#include "platform/out_of_memory.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace cli {

constexpr int ExitDone = 0;
constexpr int ExitOutputFailed = 1;  // standard output could not be written
constexpr int ExitMismatch = 1;      // a replayed run did not end as its row says
constexpr int ExitOutOfMemory = 1;  // told as "tavrel: out of memory while ..."
constexpr int ExitBadInput = 2;      // bad command line, or a file that cannot be written or read

// Plays the run. Without a seed in the options one is drawn from the clock and told on
// `err` as "seed: N" before the run. A CSV file that cannot be written is reported on
// `err` before anything goes to `out`. With options.Fingerprint the final grid's
// fingerprint (run/fingerprint.h) is told on `err` as "fingerprint: H" after the run.
// With the seed line goes, after the run, "end: RULE after N rounds". With ReplayPath
// the row's choices and seed are played and its fingerprint checked. The structure file
// and the summary (run/run_summary.h) are written only when asked for; a run without
// them measures no structure.
// Returns the exit status.
int PlayRunCommand(const RunOptions& options, std::FILE* out, std::FILE* err, char decimalSeparator);

// The population --initial and the mask --fixed name (each left empty where not given),
// read for the options' world; false, with the reason on err naming the option, where
// one cannot be read or does not fit.
bool ReadGivenCells(const RunOptions& options, std::vector<std::uint8_t>& initial, std::vector<std::uint8_t>& fixed,
                    std::FILE* err, platform::WorkInHand& work);

// The --structure file's lines without line end: "round,clusters,largest,interface,
// clusters1,...,clustersK" and one row per round, the interface with four decimals and
// "." as separator.
std::string StructureHeader(int strategyCount);
std::string StructureRow(std::int32_t roundNo, const model::StructureFigures& figures);

}  // namespace cli
