// Painting without a toolkit: a stroke paints every cell on its way and only with a
// brush that can paint there; fixing and unfixing; the painting fits only settings of
// its world and strategies; its files read back through the runner's own readers
// (--initial FILE:0, --fixed FILE) as the cells and mask painted; and the records name
// a saved painting by its files only until a stroke changes it.
#include "run/history_file.h"
#include "run/run_history.h"
#include "ui/paint_tool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <variant>
#include <vector>

namespace {

using ui::Brush;
using ui::BrushKind;
using ui::Cell;

// Each cell of the painting starts with the same strategy, fill, and no agent is fixed, since the
// mask handed to Take is empty. The strategies argument is the highest number a strategy brush may
// paint, so fill has to lie in 1 .. strategies for the painting to make sense.
ui::PaintTool Painting(const model::World& world, int strategies, std::uint8_t fill = 1)
{
    ui::PaintTool paint;
    const std::vector<std::uint8_t> cells(static_cast<std::size_t>(world.AgentCount()), fill);
    paint.Take(cells, {}, world, strategies);
    return paint;
}

// Cells are column first, then row, both counted from 1, so {12, 9} is the far corner of the 12 by
// 9 world the test paints in.
struct StrokeRow {
    const char* Name;
    Cell From, To;
};

void PrintTo(const StrokeRow& row, std::ostream* os) { *os << row.Name; }

class Strokes : public testing::TestWithParam<StrokeRow> {};

// Every cell from one end to the other, each a king's step from the one before, the
// ends included: a fast drag leaves no gap.
TEST_P(Strokes, PaintEveryCellOnTheWay)
{
    const model::World world{12, 9, 1, 0};
    ui::PaintTool paint = Painting(world, 3);
    // The brush differs from the fill of 1, so each cell the stroke meets counts as changed; a
    // cell already holding the strategy would be missing from the returned lists.
    paint.SetBrush({BrushKind::Strategy, 2});
    const auto [from, to] = std::pair{GetParam().From, GetParam().To};
    std::vector<Cell> changed = paint.Press(from.first, from.second);
    const std::vector<Cell> dragged = paint.Drag(to.first, to.second);
    // Press reports the cell pressed and Drag only the cells after it. In the OneCell row Drag
    // therefore adds nothing and the joined list has one entry.
    changed.insert(changed.end(), dragged.begin(), dragged.end());
    paint.Release();

    // The longer axis sets the number of king's steps: Steep, from {2, 1} to {4, 9}, takes max(2,
    // 8) = 8 steps and so changes 9 cells.
    const int steps = std::max(std::abs(to.first - from.first), std::abs(to.second - from.second));
    ASSERT_EQ(changed.size(), static_cast<std::size_t>(steps + 1));
    EXPECT_EQ(changed.front(), from);
    EXPECT_EQ(changed.back(), to);
    for (std::size_t i = 1; i < changed.size(); ++i) {
        EXPECT_LE(std::abs(changed[i].first - changed[i - 1].first), 1);
        EXPECT_LE(std::abs(changed[i].second - changed[i - 1].second), 1);
    }
    const auto painted = std::count(paint.Cells().begin(), paint.Cells().end(), std::uint8_t{2});
    EXPECT_EQ(painted, steps + 1) << "the cells changed are the cells painted";
    for (const auto& [x, y] : changed)
        EXPECT_EQ(paint.Cells()[run::GridIndex(world, x, y)], 2);
    // The cell {5, 5} lies inside the world and, in the Across row for one, is still unpainted, so
    // it is the release that makes the list empty.
    EXPECT_TRUE(paint.Drag(5, 5).empty()) << "a released stroke paints nothing more";
}

// Down and Shallow run towards smaller coordinates, and Steep and Shallow differ in which axis is
// the longer one.
INSTANTIATE_TEST_SUITE_P(
    PaintTool, Strokes,
    testing::Values(StrokeRow{"OneCell", {4, 4}, {4, 4}}, StrokeRow{"Across", {1, 3}, {12, 3}},
                    StrokeRow{"Down", {5, 9}, {5, 1}}, StrokeRow{"Steep", {2, 1}, {4, 9}},
                    StrokeRow{"Shallow", {12, 9}, {1, 6}}),
    [](const testing::TestParamInfo<StrokeRow>& info) { return std::string(info.param.Name); });

TEST(PaintTool, BrushesPaintOnlyWhatTheyMay)
{
    const model::World world{6, 4, 1, 0};
    ui::PaintTool paint = Painting(world, 3);
    paint.SetBrush({BrushKind::Strategy, 4});
    EXPECT_TRUE(paint.Press(2, 2).empty()) << "strategy 4 of three";
    paint.SetBrush({BrushKind::Look, 0});
    EXPECT_TRUE(paint.Press(2, 2).empty()) << "looking paints nothing";
    paint.SetBrush({BrushKind::Strategy, 1});
    EXPECT_TRUE(paint.Press(3, 3).empty()) << "a cell that already holds the strategy is not changed";
    // Columns count from 1, so column 0 is outside, and the cells between it and the pressed one
    // already hold strategy 1.
    EXPECT_TRUE(paint.Drag(0, 3).empty()) << "nothing outside the world";

    EXPECT_TRUE(paint.Mask().empty());
    paint.SetBrush({BrushKind::Fix, 0});
    paint.Press(1, 1);
    paint.Drag(3, 1);
    paint.SetBrush({BrushKind::Unfix, 0});
    // A press starts a stroke of its own even with no Release before it: were it joined to the
    // drag that ended at {3, 1}, that cell would be unfixed too and the count would be 1.
    paint.Press(2, 1);
    EXPECT_EQ(paint.FixedCount(), 2);
    const std::vector<std::uint8_t> mask(paint.Mask().begin(), paint.Mask().end());
    std::vector<std::uint8_t> expected(24, 0);
    // The mask has one entry per cell, row by row, 6 x 4 = 24, so {1, 1} is entry 0 and {3, 1} is
    // entry 2.
    expected[0] = expected[2] = 1;
    EXPECT_EQ(mask, expected);
    EXPECT_TRUE(std::all_of(paint.Cells().begin(), paint.Cells().end(), [](std::uint8_t s) { return s == 1; }))
        << "fixing leaves the strategies";
    // The brush is still Unfix, and these are the last two fixed agents. The mask then has no
    // entries at all, not 24 zeros.
    paint.Press(1, 1);
    paint.Press(3, 1);
    EXPECT_TRUE(paint.Mask().empty()) << "no agent fixed: no mask, as a run without --fixed";
}

TEST(PaintTool, FitsSettingsOfItsWorldAndStrategies)
{
    model::Settings settings;
    settings.Size = model::PackedSize(20, 16);
    settings.Radius = 3;
    ui::PaintTool paint = Painting(model::WorldOf(settings), model::StrategyCountOf(settings));
    EXPECT_TRUE(paint.Fits(settings));
    model::Settings noisier = settings;
    noisier.Noise = 10000;
    EXPECT_TRUE(paint.Fits(noisier)) << "noise is not the world's shape";
    model::Settings other = settings;
    // The swapped size has the same 320 cells, so comparing the number of agents alone would not
    // tell the two worlds apart.
    other.Size = model::PackedSize(16, 20);
    EXPECT_FALSE(paint.Fits(other));

    const int count = model::StrategyCountOf(settings);
    // One cell gets the highest strategy, so settings with fewer strategies could not hold this
    // painting, while more strategies do no harm.
    paint.SetBrush({BrushKind::Strategy, count});
    paint.Press(1, 1);
    // The groups that set the strategy count, through each of their items.
    for (const model::SettingRow& row : model::SettingRows())
        if (row.Id == model::SettingId::Dist1 || row.Id == model::SettingId::DimSize)
            for (std::size_t item = 0; item < row.Items.size(); ++item) {
                // Each item is tried on a fresh copy, so only one group differs from the settings
                // the painting was taken from.
                model::Settings fewer = settings;
                fewer[row.Id] = model::ValueOfItem(row, static_cast<int>(item));
                EXPECT_EQ(paint.Fits(fewer), model::StrategyCountOf(fewer) >= count) << row.Option << " " << item;
            }
    paint.Clear();
    EXPECT_FALSE(paint.Fits(settings));
}

// The saved files are what the runner reads for --initial FILE:0 and --fixed FILE, in
// the default world (no world columns) and in another.
TEST(PaintTool, FilesReadBackAsTheRunnerReadsThem)
{
    for (const model::World world : {model::World{}, model::World{7, 5, 1, 0}}) {
        ui::PaintTool paint = Painting(world, 5, 3);
        paint.SetBrush({BrushKind::Strategy, 5});
        paint.Press(1, 1);
        paint.Drag(world.Width, world.Height);
        paint.SetBrush({BrushKind::Fix, 0});
        // The fixed cells run between the other two corners than the strategy stroke, so cells and
        // mask hold different patterns, and in the 7 by 5 world a grid mirrored left to right
        // would not compare equal.
        paint.Press(world.Width, 1);
        paint.Drag(1, world.Height);

        const auto cells = run::HistoryGrid(run::TextSource(paint.HistoryText()), 0, world, 5);
        // The readers return either the grid or an error text. The message after << is evaluated
        // only when the assertion fails, so std::get does not throw on a grid.
        ASSERT_TRUE(std::holds_alternative<std::vector<std::uint8_t>>(cells)) << std::get<std::string>(cells);
        EXPECT_TRUE(std::ranges::equal(std::get<std::vector<std::uint8_t>>(cells), paint.Cells()));
        const auto mask = run::FixedMask(run::TextSource(paint.MaskText()), world);
        ASSERT_TRUE(std::holds_alternative<std::vector<std::uint8_t>>(mask)) << std::get<std::string>(mask);
        EXPECT_TRUE(std::ranges::equal(std::get<std::vector<std::uint8_t>>(mask), paint.Mask()));
    }
}

TEST(PaintTool, RecordsNameTheFilesUntilAStrokeChangesThePainting)
{
    const model::World world{8, 8, 1, 0};
    ui::PaintTool paint = Painting(world, 3);
    paint.SetBrush({BrushKind::Fix, 0});
    // One fixed agent is needed for the inputs to carry a Fixed record, as the mask is empty
    // without any.
    paint.Press(2, 2);
    run::RunInputs inputs = paint.Inputs();
    ASSERT_TRUE(inputs.Initial && inputs.Fixed);
    EXPECT_EQ(inputs.Initial->File, "");
    // The hash is taken over the cells themselves, so the record identifies the painting even
    // while it has no file name.
    EXPECT_EQ(inputs.Initial->Sha256, run::CellsSha256(paint.Cells()));
    EXPECT_EQ(inputs.Fixed->Count, 1);
    EXPECT_EQ(inputs.Fixed->Sha256, run::CellsSha256(paint.Mask()));
    const std::string label = run::RunLabel(model::Settings{}, 4, inputs);
    EXPECT_NE(label.find("--initial '(painted in the window, not saved)' --initial-sha256 " + inputs.Initial->Sha256),
              std::string::npos)
        << label;

    paint.SavedAs("p.csv", "m.txt");
    // The inputs are a copy made at the time of the call, so they have to be fetched again after
    // each change.
    inputs = paint.Inputs();
    EXPECT_EQ(inputs.Initial->File, "p.csv");
    EXPECT_EQ(inputs.Initial->Round, 0);
    EXPECT_EQ(inputs.Fixed->File, "m.txt");
    paint.Press(2, 2);
    EXPECT_EQ(paint.Inputs().Initial->File, "p.csv") << "a stroke that changes nothing keeps the files";
    paint.SetBrush({BrushKind::Strategy, 2});
    // This stroke changes a strategy and leaves the mask as it was, yet both file names are
    // dropped: the two files are recorded as one saved painting.
    paint.Press(5, 5);
    EXPECT_EQ(paint.Inputs().Initial->File, "");
    EXPECT_EQ(paint.Inputs().Fixed->File, "");
}

}  // namespace
