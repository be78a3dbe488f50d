/*
 * Redraws past rounds from plain grids and counts. A round can be drawn from scratch, the whole
 * map or the frame and all columns, or as a step from the round before, which touches only changed
 * cells and adds one column. PlayRecordedRounds combines the two: round 0 from scratch, then one
 * step per round on the same canvases.
 */
#include "view/recorded_round.h"

#include "view/colours.h"
#include "view/process_chart.h"
#include "view/strategy_map.h"

namespace view {

namespace {

std::size_t Entry(const model::World& world, int x, int y)
{
    // Columns and rows count from 1, entries from 0: in a world 50 wide, column 3 of row 2 is
    // entry 50 + 2 = 52.
    return static_cast<std::size_t>(y - 1) * static_cast<std::size_t>(world.Width) + static_cast<std::size_t>(x - 1);
}

}  // namespace

void DrawRecordedMap(platform::Canvas& canvas, RecordedGrid grid, int outerWidth, int outerHeight,
                     const model::World& world)
{
    // The background goes first, since the cells are drawn on top of it.
    StrategyMap(canvas, outerWidth, outerHeight);
    // Column by column, as DrawMap goes: the cells do not overlap, but the order keeps
    // the two drawings the same sequence of figures.
    const MapLayout layout = MapLayoutOf(world);
    ForEachShownCell(layout,
                     [&](int x, int y) { DrawCell(canvas, x, y, StrategyColorOf(grid[Entry(world, x, y)]), layout); });
}

void DrawRecordedColumn(platform::Canvas& canvas, int strategyCount, const CountsOfRound& counts, int roundNo,
                        int agents)
{
    // Reads the round before as well, so roundNo must be at least 1.
    const RecordedCounts before = counts(roundNo - 1);
    const RecordedCounts after = counts(roundNo);
    DrawProcessColumn(canvas, strategyCount, before, after, roundNo, agents);
}

void DrawRecordedChart(platform::Canvas& canvas, int strategyCount, const CountsOfRound& counts, int roundNo,
                       int outerWidth, int outerHeight, int agents)
{
    ProcessFrame(canvas, outerWidth, outerHeight);
    // For round 0 the loop does not run and the chart is the bare frame.
    for (int r = 1; r <= roundNo; ++r)
        DrawRecordedColumn(canvas, strategyCount, counts, r, agents);
}

void DrawNextRecordedRound(platform::Canvas& map, platform::Canvas& chart, int strategyCount, int roundNo,
                           const GridOfRound& grids, const CountsOfRound& counts, const model::World& world)
{
    // The map canvas must already show this earlier grid, because cells equal in both are left as
    // they are.
    const RecordedGrid was = grids(roundNo - 1);
    const RecordedGrid now = grids(roundNo);
    const MapLayout layout = MapLayoutOf(world);
    ForEachShownCell(layout, [&](int x, int y) {
        const std::size_t k = Entry(world, x, y);
        if (now[k] != was[k])
            DrawCell(map, x, y, StrategyColorOf(now[k]), layout);
    });
    // The column is drawn even when no cell changed, so the chart still advances by a round.
    DrawRecordedColumn(chart, strategyCount, counts, roundNo, world.AgentCount());
}

void PlayRecordedRounds(platform::Canvas& map, platform::Canvas& chart, int strategyCount, int lastRound,
                        const GridOfRound& grids, const CountsOfRound& counts, int outerWidth, int outerHeight,
                        const std::function<void(int roundNo)>& shown, const model::World& world)
{
    DrawRecordedMap(map, grids(0), outerWidth, outerHeight, world);
    ProcessFrame(chart, outerWidth, outerHeight);
    // Called before round 1 is drawn, while the canvases still show the set-up; with lastRound 0
    // it is the only call.
    shown(0);
    for (int r = 1; r <= lastRound; ++r) {
        DrawNextRecordedRound(map, chart, strategyCount, r, grids, counts, world);
        shown(r);
    }
}

}  // namespace view
