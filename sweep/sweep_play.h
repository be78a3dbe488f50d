// The runs of a sweep played into its output: the pool of worker threads, the one
// gathering loop (GatherRuns) and the rows handed to SweepOutput as runs finish. `tavrel
// sweep` plays its runs through it, and so does the window's experiment dialog, so that
// both write the same bytes for the same plan; each front end shows the progress its own
// way and decides when to stop.
#pragma once

#include "sweep/options.h"
#include "sweep/plan.h"
#include "sweep/sweep_output.h"

#include <functional>
#include <optional>
#include <string>

namespace sweep {

// What the front end watches while the runs play; each called on the thread that
// calls PlaySweepRuns. Any may be empty.
struct SweepWatch {
    std::function<bool()> ShouldStop;          // asked before every wait; true stops the runs
    std::function<void(double work)> Finished;  // a run of this work (RunWork) finished
    std::function<void()> AfterWait;            // after every wait
};

// Plays the runs output still lacks (RunsToPlay) on options.Jobs threads (0: one per
// core), with the per-round and structure records options asks for, hands every row
// to output, and once the runs have ended or were stopped writes the rows still
// waiting for an earlier one. A stopped sweep keeps every run that finished. Returns
// what failed (a row not written, a worker not started), if anything did; the caller
// then completes the output (SweepOutput::Complete) when nothing failed and it was not
// stopped.
std::optional<std::string> PlaySweepRuns(const SweepOptions& options, const Plan& plan, SweepOutput& output,
                                         const SweepWatch& watch);

}  // namespace sweep
