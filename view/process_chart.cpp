/*
 * Draws the chart one round at a time directly on the canvas, keeping no history. ProcessFrame
 * lays the ground, and each DrawProcess call hands the model's counts before and after a round to
 * DrawProcessColumn. That adds a column beside the earlier ones, so rounds must come in order, and
 * the first round of a page wipes the plot.
 */
#include "view/process_chart.h"

#include <cstdint>
#include <vector>

namespace view {

namespace {

constexpr int PlotLeft = 10;
// Leaves 200 pixels of plot, exactly 25 columns of 8, so the last column ends at the right edge.
constexpr int PlotRight = ChartWidth - 10;
constexpr int PlotTop = ProcessPlotTop;
constexpr int Baseline = ProcessBaseline;
// The scale is fixed by the whole population: all agents reach this high.
constexpr int PlotAgentsHeight = 250;

void DrawAxes(platform::Canvas& canvas)
{
    canvas.MoveTo(PlotLeft, PlotTop);
    canvas.LineTo(PlotLeft, Baseline);
    canvas.MoveTo(PlotLeft, Baseline);
    canvas.LineTo(PlotRight, Baseline);
}

}  // namespace

int ProcessColumn(int iRound)
{
    // Round 25 leaves 0 and becomes column 25; round 26 starts again at column 1.
    const int c = iRound % RoundsPerPage;
    return c == 0 ? RoundsPerPage : c;
}

// Larger counts lie lower, as y grows downwards: of 2500 agents, 0 gives 80, 1234 gives 80 + 123 =
// 203 and all give 330. The product is 64-bit because agents times 250 passes the int range in
// large worlds. The count of agents must not be zero.
int ProcessY(int count, int agents)
{
    // Rounded down as the default world's count / 10 always was.
    return Baseline - PlotAgentsHeight +
           static_cast<int>(std::int64_t{count} * PlotAgentsHeight / std::int64_t{agents});
}

void ProcessFrame(platform::Canvas& canvas, int outerWidth, int outerHeight)
{
    canvas.SetPenColor(platform::clBlack);
    canvas.SetBrushColor(platform::clWhite);
    canvas.Rectangle(0, 0, outerWidth, outerHeight);

    platform::TFont font{"Times New Roman", platform::FontStyle::Bold, platform::clNavy, 11};
    canvas.SetFont(font);
    canvas.TextOut(ChartWidth / 2 - 50, 2, "Evolution Process");

    canvas.SetPenColor(platform::clBlack);
    DrawAxes(canvas);

    font.Color = platform::clBlack;
    font.Size = 10;
    canvas.SetFont(font);
    canvas.TextOut(PlotLeft, 16, "frequency");
    canvas.TextOut(ChartWidth / 2 - 30, ChartHeight - 15, "Round");
}

void DrawProcess(platform::Canvas& canvas, const model::Model& m, int iRound)
{
    DrawProcessColumn(canvas, m.StrategyCount, m.StrategyFreq[2], m.StrategyFreq[1], iRound, m.Agents());
}

void DrawProcessColumn(platform::Canvas& canvas, int strategyCount, std::span<const std::int32_t> before,
                       std::span<const std::int32_t> after, int iRound, int agents)
{
    const int c = ProcessColumn(iRound);
    if (c == 1) {
        canvas.SetPenColor(platform::clWhite);
        canvas.SetBrushColor(platform::clWhite);
        canvas.Rectangle(PlotLeft, PlotTop, PlotRight, Baseline);
        // The wipe also covers the left axis, so the axes are drawn again before any band.
        canvas.SetPenColor(platform::clBlack);
        DrawAxes(canvas);
    }

    const int xL = PlotLeft + ColumnWidth * (c - 1);
    const int xR = PlotLeft + ColumnWidth * c;
    int prev = 0;
    int cur = 0;
    // Bands stack from the highest strategy down, prev and cur being the running sums on the left
    // and right edges. If strategy 5 is first and grows from 500 to 1000 of 2500 agents, its band
    // spans y 80 .. 130 on the left and 80 .. 180 on the right.
    for (int s = strategyCount; s >= 1; --s) {
        const int now = after[static_cast<std::size_t>(s)];
        const int was = before[static_cast<std::size_t>(s)];
        if (now <= 0 && was <= 0)
            continue;
        const platform::TPoint p1{xL, ProcessY(prev, agents)};
        const platform::TPoint p2{xR, ProcessY(cur, agents)};
        prev += was;
        cur += now;
        // The lower corners are taken after the sums have grown, so they are the next band's upper
        // corners and no gap opens between bands. The four points run around the outline; another
        // order would cross the sides.
        const platform::TPoint p3{xR, ProcessY(cur, agents)};
        const platform::TPoint p4{xL, ProcessY(prev, agents)};
        const platform::TColor colour = StrategyColorOf(static_cast<std::uint8_t>(s));
        canvas.SetPenColor(colour);
        canvas.SetBrushColor(colour);
        canvas.Polygon({p1, p2, p3, p4});
    }
}

}  // namespace view
