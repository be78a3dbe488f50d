/*
 * Draws the monitor and decision boxes, outlines an agent's neighbourhood on the map and turns a
 * map pixel into a cell. FiguresOfGrid gathers the numbers of a grid, which DrawMonitorBox then
 * only formats, as DrawDecisionBox does with the explanation it is handed. Both boxes begin with
 * ClearBox, which also sets the font for the texts that follow. The outline and the pixel lookup
 * use the map's own layout, so they agree with the cells drawn there.
 */
#include "view/workbench_boxes.h"

#include "model/entropy.h"
#include "platform/number_text.h"
#include "view/colours.h"
#include "view/strategy_map.h"

#include <cstdlib>

namespace view {

namespace {

void ClearBox(platform::Canvas& canvas)
{
    canvas.SetPenColor(platform::clWhite);
    canvas.SetBrushColor(platform::clWhite);
    canvas.Rectangle(0, 0, canvas.Width(), canvas.Height());
    canvas.SetFont(BoxFont());
}

void Swatch(platform::Canvas& canvas, int left, int top, int strategy)
{
    canvas.SetPenColor(platform::clBlack);
    canvas.SetBrushColor(StrategyColorOf(static_cast<std::uint8_t>(strategy)));
    canvas.Rectangle(left, top + 2, left + 12, top + 14);
    // Goes back to the white brush ClearBox left, so the swatch's colour does not carry over into
    // what is drawn next.
    canvas.SetBrushColor(platform::clWhite);
}

std::string Share(std::int64_t part, std::int64_t whole, char separator)
{
    // 1235 of 2500 gives 49.4%; an empty whole gives 0.0% instead of a division by zero.
    return platform::FixedText(whole > 0 ? 100.0 * static_cast<double>(part) / static_cast<double>(whole) : 0.0, 1,
                               separator) +
           "%";
}

}  // namespace

const platform::TFont& BoxFont()
{
    static const platform::TFont font{"Times New Roman", platform::FontStyle::Regular, platform::clBlack, 10};
    return font;
}

MonitorFigures FiguresOfGrid(std::span<const std::uint8_t> cells, int strategyCount, const model::World& w,
                             model::StructureCounter& counter)
{
    MonitorFigures figures;
    figures.StrategyCount = strategyCount;
    figures.Agents = w.AgentCount();
    // A strategy is its own index into Counts, so entry 0 stays unused. Values outside 1 ..
    // strategyCount are skipped but still belong to Agents, and strategyCount must not exceed
    // model::SlotCount, the last index.
    for (std::uint8_t s : cells)
        if (s >= 1 && s <= strategyCount)
            ++figures.Counts[s];
    figures.Entropy = model::EntropyOfCounts(figures.Counts.data(), strategyCount, w.AgentCount());
    figures.Structure = counter.Measure(w.Width, w.Height, cells, strategyCount);
    return figures;
}

void DrawMonitorBox(platform::Canvas& canvas, const MonitorFigures& figures, char decimalSeparator,
                    const MonitorColumns& columns)
{
    ClearBox(canvas);
    for (int s = 1; s <= figures.StrategyCount; ++s) {
        // Strategy 5 starts at 4 + 4 * 16 = 68, so its row ends at 84, inside the box's 90 pixels.
        const int top = 4 + (s - 1) * RowHeight;
        Swatch(canvas, 6, top, s);
        canvas.TextOut(columns.Number, top, platform::IntToText(s));
        canvas.TextOut(columns.Count, top, platform::IntToText(figures.Counts[static_cast<std::size_t>(s)]));
        canvas.TextOut(columns.Share, top,
                       Share(figures.Counts[static_cast<std::size_t>(s)], figures.Agents, decimalSeparator));
    }
    const model::StructureFigures& st = figures.Structure;
    // The order must match MonitorLabels, as the loop below pairs label and value by row.
    const std::array<std::string, MonitorLabels.size()> values = {
        platform::FixedText(figures.Entropy, 4, decimalSeparator), platform::IntToText(st.Clusters),
        platform::IntToText(st.Largest) + " (" + Share(st.Largest, figures.Agents, decimalSeparator) + ")",
        model::InterfaceText(st.Interface, decimalSeparator)};
    for (std::size_t row = 0; row < values.size(); ++row) {
        const int top = 4 + static_cast<int>(row) * RowHeight;
        canvas.TextOut(columns.Label, top, std::string(MonitorLabels[row]));
        canvas.TextOut(columns.Value, top, values[row]);
    }
}

void DrawDecisionBox(platform::Canvas& canvas, const std::optional<model::DecisionExplained>& told, int roundNo,
                     char decimalSeparator)
{
    ClearBox(canvas);
    if (!told) {
        canvas.TextOut(6, 4, "Click a cell of the map: that agent's decision,");
        canvas.TextOut(6, 4 + RowHeight, "from the model's own numbers, shows here.");
        return;
    }
    const auto number = [decimalSeparator](double v) { return platform::FixedText(v, 4, decimalSeparator); };
    std::string head = "Agent " + platform::IntToText(told->X) + "," + platform::IntToText(told->Y) + " after round " +
                       platform::IntToText(roundNo) + ": strategy " + platform::IntToText(told->Own);
    if (told->Fixed)
        head += " (fixed)";
    canvas.TextOut(6, 2, head);
    // At temperature 0 the chance column is left out, and the verdict names a pick or a tie
    // instead.
    const bool warm = told->Temperature > 0;
    const int columns[] = {24, 90, 170, 250};
    int top = 2 + RowHeight;
    canvas.TextOut(columns[0], top, "impact");
    canvas.TextOut(columns[1] + 20, top, "cost");
    canvas.TextOut(columns[2] + 20, top, "total");
    if (warm)
        canvas.TextOut(columns[3] + 20, top, "chance");
    for (const model::CandidateWeight& c : told->Candidates) {
        // Moving down before drawing leaves top on the last candidate's row after the loop. With
        // five candidates the rows run from 34 to 98, the verdict stands at 114 and the noise line
        // at 130.
        top += RowHeight;
        Swatch(canvas, 6, top, c.Strategy);
        canvas.TextOut(columns[0], top, number(c.Impact));
        canvas.TextOut(columns[1] + 20, top, number(c.Cost));
        canvas.TextOut(columns[2] + 20, top, number(c.Total));
        if (warm)
            canvas.TextOut(columns[3] + 20, top, number(c.Chance));
    }
    top += RowHeight;
    std::string verdict;
    // The order of the tests matters: a fixed agent makes no decision whatever the temperature,
    // and Choice is looked at only when there is no temperature to draw by.
    if (told->Fixed) {
        verdict = "Fixed: keeps strategy " + platform::IntToText(told->Own) + ", no decision";
    } else if (warm) {
        verdict = "At temperature " + number(told->Temperature) + " a draw decides by the chances";
    } else if (told->Choice) {
        verdict = "Picks " + platform::IntToText(*told->Choice) + ", by " + number(told->Margin) + " over the runner-up";
    } else {
        verdict = "Tie of";
        for (int s : told->Tied)
            verdict += " " + platform::IntToText(s);
        verdict += ": a draw decides";
    }
    canvas.TextOut(6, top, verdict);
    if (told->Noise > 0 && !told->Fixed)
        canvas.TextOut(6, top + RowHeight, "Then with noise " + number(told->Noise) + " a random strategy instead");
}

void OutlineNeighbourhood(platform::Canvas& canvas, const model::World& w, int x, int y)
{
    const MapLayout layout = MapLayoutOf(w);
    // The neighbourhood is a diamond, counted in steps across plus steps down: radius 1 holds the
    // agent's cell and the four beside it.
    const auto inside = [&w](int dx, int dy) { return std::abs(dx) + std::abs(dy) <= w.Radius; };
    const auto edge = [&](int cx, int cy, int side) {
        // side 0 left, 1 right, 2 top, 3 bottom of cell (cx, cy) on the map
        const int left = CellLeft(layout, cx), right = CellLeft(layout, cx + 1) - 1;
        const int top = CellTop(layout, cy), bottom = CellTop(layout, cy + 1) - 1;
        // A column or row without pixels has its right or bottom before its left or top, and gets
        // no line.
        if (right < left || bottom < top)
            return;
        switch (side) {
        case 0: canvas.MoveTo(left, top); canvas.LineTo(left, bottom + 1); break;
        case 1: canvas.MoveTo(right, top); canvas.LineTo(right, bottom + 1); break;
        case 2: canvas.MoveTo(left, top); canvas.LineTo(right + 1, top); break;
        default: canvas.MoveTo(left, bottom); canvas.LineTo(right + 1, bottom); break;
        }
    };
    canvas.SetPenColor(platform::clWhite);
    for (int dy = -w.Radius; dy <= w.Radius; ++dy)
        for (int dx = -w.Radius; dx <= w.Radius; ++dx) {
            if (!inside(dx, dy))
                continue;
            // Only the drawn cell is wrapped. The tests use the unwrapped offsets, so the outline
            // keeps its shape where it crosses the world's edge and goes on at the opposite side.
            const int cx = model::Wrap(x + dx, w.Width), cy = model::Wrap(y + dy, w.Height);
            // A side is drawn only where the next cell over lies outside the diamond. At radius 1
            // the agent's own cell gets none here, and the cell to its right gets its right, top
            // and bottom.
            if (!inside(dx - 1, dy))
                edge(cx, cy, 0);
            if (!inside(dx + 1, dy))
                edge(cx, cy, 1);
            if (!inside(dx, dy - 1))
                edge(cx, cy, 2);
            if (!inside(dx, dy + 1))
                edge(cx, cy, 3);
        }
    // The black frame comes last, so that no white line covers it.
    canvas.SetPenColor(platform::clBlack);
    for (int side = 0; side < 4; ++side)
        edge(x, y, side);
}

std::optional<std::pair<int, int>> CellAtPixel(const model::World& w, int px, int py)
{
    // Negative pixels must be refused before the division, which rounds toward zero: in a world 50
    // wide, px -1 would give -50 / 400 = 0 and so pass for column 1.
    if (px < 0 || py < 0 || px >= MapWidth || py >= MapHeight)
        return std::nullopt;
    const MapLayout layout = MapLayoutOf(w);
    // The inverse of CellLeft and CellTop: in a world 60 wide, pixel 7 gives 420 / 400 = 1, so
    // column 2, whose first pixel is 7. Pixel 399 gives column 60, so the result never passes the
    // last column.
    return std::pair{px * layout.Columns / MapWidth + 1, py * layout.Rows / MapHeight + 1};
}

}  // namespace view
