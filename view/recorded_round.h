// A recorded round drawn by the same view code as the live run: the map as it stood at
// the end of the round, and the "Evolution Process" chart as the window showed it then.
// Scrubbing and replay in the window, the runner's movie and anything else that looks
// back at a run call these over plain data (a round's grid, the counts of each round),
// so the view needs nothing of the run library that keeps the record.
//
// A grid holds the strategies (1 .. 5) of a world's agents 1 .. N in agent order, row
// by row from the top, so column x, row y is entry (y - 1) * Width + (x - 1); every call
// names the world its grids are of (nothing assumes 50 x 50). The map is laid out for the
// world as the live map is (MapLayoutOf), and the chart's shares are over its N agents.
// Counts are indexed by strategy, 1 .. strategyCount (entry 0 unused); round 0 is the
// population right after set-up.
//
// The live chart is drawn once at set-up (ProcessFrame) and then one column a round
// (DrawProcess), and a page's first column does not wipe everything the page before
// left (the bands' outline reaches one pixel past the plot area). So the chart at the
// end of round k is rebuilt by the same sequence: the frame, then the columns of rounds
// 1 .. k; a movie keeps one canvas and adds one column a frame.
#pragma once

#include "model/model_state.h"
#include "platform/canvas.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace view {

using RecordedGrid = std::span<const std::uint8_t>;
using RecordedCounts = std::span<const std::int32_t, model::SlotCount + 1>;
// The counts after round roundNo (0 ..); asked only for rounds up to the one drawn.
using CountsOfRound = std::function<RecordedCounts(int roundNo)>;
// The grid after round roundNo (0 ..).
using GridOfRound = std::function<RecordedGrid(int roundNo)>;

// A recorded run as the pictures made after it read it: rounds 0 .. LastRound.
struct RecordedRun {
    int StrategyCount = 0;
    int LastRound = 0;
    GridOfRound Grids;
    CountsOfRound Counts;
    std::function<double(int roundNo)> Entropy;
    // The run's label (run/run_label.h): the movie's comment, the whole-run chart's title.
    std::string Label;
    // The world the grids are of: the map's layout, and the agents the chart's shares are of.
    model::World World;
};

// The recorded run of a run's record (run::RunHistory, whose library this one cannot
// see: anything with its accessors), told by label. Reads the record when drawn, so the
// record must outlive the result.
template <class Record>
RecordedRun RecordedRunOf(const Record& record, std::string label)
{
    return {record.StrategyCount(),
            record.LastRound(),
            [&record](int roundNo) { return RecordedGrid(record.Cells(roundNo)); },
            [&record](int roundNo) { return RecordedCounts(record.Round(roundNo).Counts); },
            [&record](int roundNo) { return record.Round(roundNo).Entropy; },
            std::move(label),
            record.World()};
}

// The map box's picture of a population: the black background (reaching to the
// window's outer size, as the live map's does) and the 2,500 cells in their
// strategies' colours, pixel for pixel what DrawMap shows of the same population.
void DrawRecordedMap(platform::Canvas& canvas, RecordedGrid grid, int outerWidth, int outerHeight,
                     const model::World& world);

// The column of round roundNo (1 ..), its bands from the counts of round roundNo - 1 to
// those of roundNo: what DrawProcess drew when that round ended.
void DrawRecordedColumn(platform::Canvas& canvas, int strategyCount, const CountsOfRound& counts, int roundNo,
                        int agents);

// The chart box as the window showed it at the end of round roundNo (0 ..): the frame,
// then the columns of rounds 1 .. roundNo.
void DrawRecordedChart(platform::Canvas& canvas, int strategyCount, const CountsOfRound& counts, int roundNo,
                       int outerWidth, int outerHeight, int agents);

// From the pictures of round roundNo - 1 to those of roundNo (1 ..) on canvases that show
// round roundNo - 1: the cells that changed between the two grids and the round's
// column, as a movie or a replay goes on from one round to the next.
void DrawNextRecordedRound(platform::Canvas& map, platform::Canvas& chart, int strategyCount, int roundNo,
                           const GridOfRound& grids, const CountsOfRound& counts, const model::World& world);

// Rounds 0 .. lastRound one after another on the map box's and the chart box's
// canvases, as a movie shows them: after each round the two canvases are what the
// window showed at its end, and shown(roundNo) is called (to take a frame). Only the
// cells whose strategy changed are drawn again, which gives the same pixels as a
// whole map since cells are whole figures that do not overlap.
void PlayRecordedRounds(platform::Canvas& map, platform::Canvas& chart, int strategyCount, int lastRound,
                        const GridOfRound& grids, const CountsOfRound& counts, int outerWidth, int outerHeight,
                        const std::function<void(int roundNo)>& shown, const model::World& world);

}  // namespace view
