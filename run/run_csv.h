// The rows of the runner's CSV files: --csv as the run plays, --history from the run's
// record once it has ended. Both make their rows here, so a history row is the --csv
// row of the same round with the grid added. The browser page makes both files from
// its record with the same functions, so its files are the runner's bytes.
#pragma once

#include "run/run_history.h"
#include "run/run_label.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace run {

// The --csv header without line end: "round,changes,entropy,count1,...,countK".
std::string CsvHeader(int strategyCount);

// One CSV row without line end: round, changes (empty when none), entropy with four
// decimals and "." as separator, then the counts of strategies 1 .. strategyCount
// (counts[s]).
std::string CsvFields(std::int32_t roundNo, std::optional<std::int32_t> changes, double entropy,
                      std::span<const std::int32_t> counts, int strategyCount);

// The --csv file of a recorded run: the header and one row per round 0 .. N, each
// line ending in "\n", as the runner writes it while the run plays.
std::string RoundsCsv(const RunHistory& history);

// The --history file: header "round,changes,entropy,count1,...,countK,grid" and one row
// per round 0 .. N, grid the strategy digits of the world's agents in agent order
// (2,500 in the default world). A world other than 50 x 50 is named in the columns
// width and height before grid (run/history_file.h reads them).
// lead: the line that opens the file before its header (HistoryInputsLine), if any.
std::string HistoryCsv(const RunHistory& history, std::string_view lead = {});

// The line a --history file opens with when its run took more than its settings and
// seed (a given population, fixed agents, a fixed share, interventions): "# " and the
// command line that replays it (RunLabel, its files and their SHA-256), with its line
// end; a line end in a file name is written as '?', so that the line stays one line.
// Empty for a plain run, whose history opens with its header as it always has. The
// readers of histories (HistoryGrid, Python's read_history) pass over lines starting
// with '#' before the header.
std::string HistoryInputsLine(const model::Settings& settings, std::uint32_t seed, const RunInputs& inputs);

// The --history header with its line end, and one row with its line end appended to
// text: the pieces HistoryCsv is made of, for a writer that goes round by round.
std::string HistoryHeader(int strategyCount, const model::World& world);
void AppendHistoryRow(std::string& text, std::int32_t roundNo, const RoundFigures& figures,
                      std::span<const std::uint8_t> grid, int strategyCount, const model::World& world);

// A --history written as the run plays: each round's row (the header before round 0)
// goes to out as soon as the round is shown, the bytes HistoryCsv makes of the whole
// record. It holds one row, never the rounds before. Rounds come in order 0, 1, ...;
// a run amended between rounds (an intervention) needs the record and HistoryCsv.
// lead: the line before the header (HistoryInputsLine), empty for a plain run.
class HistoryWriter {
public:
    explicit HistoryWriter(std::function<void(std::string_view)> out, std::string lead = {});
    void Write(const model::Model& m, std::int32_t roundNo, std::optional<std::int32_t> changes, double entropy);

private:
    std::function<void(std::string_view)> Out;
    std::string Lead;
    std::string Row;
    std::vector<std::uint8_t> Grid;
};

}  // namespace run
