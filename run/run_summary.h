// The summary of one finished run as a JSON document, for scripts: the run's settings
// as their option values, the seed, the rounds played and the rule that ended the run,
// the final counts, entropy and structure (model/structure.h), the fingerprint of the
// final grid and the program's version. The runner writes it for --summary and the
// Python module reads it back as a dict, so both say the same.
//
//   {"program": "tavrel", "version": "1.0.0.0",
//    "settings": {"rounds": "500", "dist1": "uniform", ..., "threshold": "0.5"},
//    "seed": 7, "rounds_played": 12, "end_rule": "stable", "total_changes": 3012,
//    "counts": [612, ...], "entropy": 1.2345678,
//    "structure": {"clusters": 31, "largest": 1204, "largest_share": 0.4816,
//                  "interface": 0.1132, "clusters_per_strategy": [7, ...]},
//    "fingerprint": "6dfcd7380e89517f"}
//
// A run that started from a given population or held agents fixed names them after
// the seed (a plain run's summary has neither key):
//
//    "initial": {"file": "h.csv", "round": 30, "sha256": "9f86d08..."},
//    "fixed": {"file": "fx.txt", "count": 12, "sha256": "2c26b46..."},
//
// with the digests of run/run_label.h, which the replay command also carries. A run
// changed between rounds (Python's set_cells) names each change after them:
//
//    "interventions": [{"round": 3, "agents": 40, "sha256": "5e88489..."}, ...],
//
// the round after which it was made, the agents it changed and the grid it left.
// largest_share is largest over the world's agents. counts and clusters_per_strategy
// hold strategies 1 .. K in order; entropy and
// interface are the full numbers (the log and the CSV files round them to four
// decimals). end_rule is limit, stable, consensus or, for a run stopped on request,
// stopped.
#pragma once

#include "model/settings.h"
#include "model/structure.h"
#include "run/run_driver.h"
#include "run/run_label.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace run {

struct RunSummary {
    model::Settings Choice;
    RunOutcome Outcome;                 // its Seed is the run's
    std::vector<std::int32_t> Counts;   // strategies 1 .. K at the end
    model::StructureFigures Structure;  // at the end
    std::uint64_t Fingerprint = 0;
    std::string_view Version;
    RunInputs Inputs;  // what the run took beyond settings and seed, if anything
};

// The summary of the run just played on m: its figures as they stand at the end.
RunSummary SummaryOf(const model::Model& m, const RunOutcome& outcome, model::StructureCounter& counter,
                     std::string_view version);
// The same without the structure (left empty), for a caller that measures it later,
// only when asked for it.
RunSummary SummaryOf(const model::Model& m, const RunOutcome& outcome, std::string_view version);

// The end rule as the summary names it.
const char* SummaryEndRule(EndRule rule);

// The JSON text, indented by two spaces, with a line end at the end.
std::string SummaryJson(const RunSummary& summary);

}  // namespace run
