#include "view/recorded_round.h"

#include "view/colours.h"
#include "view/process_chart.h"
#include "view/strategy_map.h"

namespace view {

void DrawRecordedMap(platform::Canvas& canvas, RecordedGrid grid, int outerWidth, int outerHeight)
{
    StrategyMap(canvas, outerWidth, outerHeight);
    // Column by column, as DrawMap goes: the cells do not overlap, but the order keeps
    // the two drawings the same sequence of figures.
    for (int x = 1; x <= model::GridSize; ++x)
        for (int y = 1; y <= model::GridSize; ++y)
            DrawCell(canvas, x, y, StrategyColorOf(grid[static_cast<std::size_t>((y - 1) * model::GridSize + (x - 1))]));
}

void DrawRecordedColumn(platform::Canvas& canvas, int strategyCount, const CountsOfRound& counts, int roundNo)
{
    const RecordedCounts before = counts(roundNo - 1);
    const RecordedCounts after = counts(roundNo);
    DrawProcessColumn(canvas, strategyCount, before, after, roundNo);
}

void DrawRecordedChart(platform::Canvas& canvas, int strategyCount, const CountsOfRound& counts, int roundNo,
                       int outerWidth, int outerHeight)
{
    ProcessFrame(canvas, outerWidth, outerHeight);
    for (int r = 1; r <= roundNo; ++r)
        DrawRecordedColumn(canvas, strategyCount, counts, r);
}

void DrawNextRecordedRound(platform::Canvas& map, platform::Canvas& chart, int strategyCount, int roundNo,
                           const GridOfRound& grids, const CountsOfRound& counts)
{
    const RecordedGrid was = grids(roundNo - 1);
    const RecordedGrid now = grids(roundNo);
    for (int x = 1; x <= model::GridSize; ++x)
        for (int y = 1; y <= model::GridSize; ++y) {
            const auto k = static_cast<std::size_t>((y - 1) * model::GridSize + (x - 1));
            if (now[k] != was[k])
                DrawCell(map, x, y, StrategyColorOf(now[k]));
        }
    DrawRecordedColumn(chart, strategyCount, counts, roundNo);
}

void PlayRecordedRounds(platform::Canvas& map, platform::Canvas& chart, int strategyCount, int lastRound,
                        const GridOfRound& grids, const CountsOfRound& counts, int outerWidth, int outerHeight,
                        const std::function<void(int roundNo)>& shown)
{
    DrawRecordedMap(map, grids(0), outerWidth, outerHeight);
    ProcessFrame(chart, outerWidth, outerHeight);
    shown(0);
    for (int r = 1; r <= lastRound; ++r) {
        DrawNextRecordedRound(map, chart, strategyCount, r, grids, counts);
        shown(r);
    }
}

}  // namespace view
