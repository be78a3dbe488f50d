// The strategy map read back pixel by pixel from the image canvas.
#include "pixels.h"

#include "model/model_state.h"
#include "platform/memory_canvas.h"
#include "platform/qt/image_canvas.h"
#include "tests/support/model_fixture.h"
#include "view/recorded_round.h"
#include "view/strategy_map.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <set>
#include <vector>
#include <string>

namespace {

using platform::TColor;
using platform::qt::ImageCanvas;

constexpr int OuterWidth = 1024;  // the main window's outer size, beyond the box
constexpr int OuterHeight = 768;

// The 8 x 8 square with its top-left pixel at (left, top): a black ring round 6 x 6
// pixels of colour.
void ExpectCellAt(const ImageCanvas& canvas, int left, int top, TColor colour)
{
    // The ring takes 28 of the 64 pixels and leaves 36 for the colour. A failed ASSERT returns
    // from this helper alone; the calling test goes on with its next statement.
    for (int py = top; py < top + 8; ++py) {
        for (int px = left; px < left + 8; ++px) {
            const bool ring = px == left || px == left + 7 || py == top || py == top + 7;
            ASSERT_EQ(canvas.PixelAt(px, py), ring ? platform::clBlack : colour)
                << "pixel (" << px << ", " << py << ")";
        }
    }
}

model::Model OneDimensionModel(int strategy)
{
    model::Model m = testsupport::SetUpModel(testsupport::OneDimensionChoices());
    testsupport::FillGrid(m, [=](int, int) { return strategy; });
    return m;
}

// Cells count from 1 and pixels from 0, so Left is 8 * (X - 1) and Top is 8 * (Y - 1): cell (17,
// 33) starts at pixel (128, 256).
struct CellCase {
    std::string Name;
    int X, Y;        // column, row
    int Left, Top;   // its first pixel across and down
};

void PrintTo(const CellCase& c, std::ostream* os) { *os << c.Name; }

class MapCellGeometryTest : public testing::TestWithParam<CellCase> {};

TEST_P(MapCellGeometryTest, CellOwnsItsEightByEightSquare)
{
    const CellCase& c = GetParam();
    model::Model m = OneDimensionModel(1);
    model::WriteStrategy(m, c.X, c.Y, 5);
    ImageCanvas canvas(view::MapWidth, view::MapHeight, platform::clWhite);
    view::PaintB1Map(canvas, m, OuterWidth, OuterHeight);

    ExpectCellAt(canvas, c.Left, c.Top, platform::clRed);
    // The count over the whole box shows that no second cell turned red. Cases off the diagonal,
    // such as (2, 1), also catch a swapped row and column.
    EXPECT_EQ(viewtest::CountColour(canvas, 0, 0, 400, 400, platform::clRed), 36);
}

INSTANTIATE_TEST_SUITE_P(Map, MapCellGeometryTest,
                         testing::Values(CellCase{"TopLeft", 1, 1, 0, 0},
                                         CellCase{"SecondColumn", 2, 1, 8, 0},
                                         CellCase{"SecondRow", 1, 2, 0, 8},
                                         CellCase{"BottomRight", 50, 50, 392, 392},
                                         CellCase{"TopRight", 50, 1, 392, 0},
                                         CellCase{"BottomLeft", 1, 50, 0, 392},
                                         CellCase{"Inside", 17, 33, 128, 256}),
                         [](const auto& info) { return info.param.Name; });

// Slot1 and Slot2 are the raw grid values of one agent. With two dimensions the colour follows 2 *
// Slot1 + Slot2 + 1, so slots 1 and 0 give strategy 3, yellow; with one dimension Slot1 is the
// strategy itself.
struct ColourCase {
    std::string Name;
    bool TwoDimensions;
    int Slot1, Slot2;
    TColor Expected;
};

void PrintTo(const ColourCase& c, std::ostream* os) { *os << c.Name; }

class MapCellColourTest : public testing::TestWithParam<ColourCase> {};

TEST_P(MapCellColourTest, ColourOfTheAgentsStrategy)
{
    const ColourCase& c = GetParam();
    model::Model m;
    // This model skips the set-up, so the setting and the model's own DimSize are both filled in
    // by hand and have to agree.
    m.Choice.DimSize = c.TwoDimensions ? model::item::DimSizeTwo : model::item::DimSizeOne;
    m.DimSize = c.TwoDimensions ? 2 : 1;
    m.StrategyGrid[7][9][1] = static_cast<std::uint8_t>(c.Slot1);
    m.StrategyGrid[7][9][2] = static_cast<std::uint8_t>(c.Slot2);
    ImageCanvas canvas(view::MapWidth, view::MapHeight, platform::clWhite);
    // The canvas is still white here, so the black ring that is checked next has to come from
    // DrawMapCell itself.
    view::DrawMapCell(canvas, m, 7, 9);
    ExpectCellAt(canvas, 48, 64, c.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Map, MapCellColourTest,
    testing::Values(ColourCase{"OneDimStrategy1Blue", false, 1, 0, platform::clBlue},
                    ColourCase{"OneDimStrategy2Aqua", false, 2, 0, platform::clAqua},
                    ColourCase{"OneDimStrategy3Yellow", false, 3, 0, platform::clYellow},
                    ColourCase{"OneDimStrategy4Fuchsia", false, 4, 0, platform::clFuchsia},
                    ColourCase{"OneDimStrategy5Red", false, 5, 0, platform::clRed},
                    ColourCase{"OneDimIgnoresSlot2", false, 2, 1, platform::clAqua},
                    ColourCase{"TwoDimNoNoBlue", true, 0, 0, platform::clBlue},
                    ColourCase{"TwoDimNoYesAqua", true, 0, 1, platform::clAqua},
                    ColourCase{"TwoDimYesNoYellow", true, 1, 0, platform::clYellow},
                    ColourCase{"TwoDimYesYesFuchsia", true, 1, 1, platform::clFuchsia}),
    [](const auto& info) { return info.param.Name; });

struct UniformCase {
    std::string Name;
    model::Settings Choice;
    int Strategy;
    TColor Expected;
};

void PrintTo(const UniformCase& c, std::ostream* os) { *os << c.Name; }

class UniformMapTest : public testing::TestWithParam<UniformCase> {};

TEST_P(UniformMapTest, OneColourPartedByTwoPixelBlackLines)
{
    const UniformCase& c = GetParam();
    model::Model m = testsupport::SetUpModel(c.Choice);
    testsupport::FillGrid(m, [&](int, int) { return c.Strategy; });
    ImageCanvas canvas(view::MapWidth, view::MapHeight, platform::clWhite);
    view::PaintB1Map(canvas, m, OuterWidth, OuterHeight);

    for (int py = 0; py < 400; ++py) {
        for (int px = 0; px < 400; ++px) {
            // The last pixel of one cell and the first of the next are both black, which makes the
            // line two pixels wide, such as pixels 7 and 8; along the edge of the box it is one
            // pixel.
            const bool line = px % 8 == 0 || px % 8 == 7 || py % 8 == 0 || py % 8 == 7;
            ASSERT_EQ(canvas.PixelAt(px, py), line ? platform::clBlack : c.Expected)
                << "pixel (" << px << ", " << py << ")";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Map, UniformMapTest,
    testing::Values(UniformCase{"OneDimensionYellow", testsupport::OneDimensionChoices(), 3, platform::clYellow},
                    UniformCase{"TwoDimensionsFuchsia", testsupport::TwoDimensionChoices(), 4,
                                platform::clFuchsia}),
    [](const auto& info) { return info.param.Name; });

struct SetUpCase {
    const char* Name;
    model::Settings Choice;
};

void PrintTo(const SetUpCase& c, std::ostream* os) { *os << c.Name; }

class SetUpMapTest : public testing::TestWithParam<SetUpCase> {};

TEST_P(SetUpMapTest, EveryCellShowsItsAgentsStrategy)
{
    const model::Model m = testsupport::SetUpModel(GetParam().Choice);
    ImageCanvas canvas(view::MapWidth, view::MapHeight, platform::clWhite);
    view::PaintB1Map(canvas, m, OuterWidth, OuterHeight);

    std::set<TColor> seen;
    for (int x = 1; x <= model::GridSize; ++x) {
        for (int y = 1; y <= model::GridSize; ++y) {
            const TColor expected = view::StrategyColorOf(model::StrategyOf(m, x, y));
            // Samples one pixel inside the ring: column 1 gives pixel 4 and column 50 gives pixel
            // 396, each the fifth pixel of its cell.
            ASSERT_EQ(canvas.PixelAt(8 * x - 4, 8 * y - 4), expected) << "cell (" << x << ", " << y << ")";
            seen.insert(expected);
        }
    }
    // Holds only if the set-up gave every strategy to at least one agent and no two strategies
    // share a colour.
    EXPECT_EQ(static_cast<int>(seen.size()), m.StrategyCount);
}

INSTANTIATE_TEST_SUITE_P(Map, SetUpMapTest,
                         testing::Values(SetUpCase{"OneDimension", testsupport::OneDimensionChoices(model::item::Uniform)},
                                         SetUpCase{"TwoDimensions", testsupport::TwoDimensionChoices(model::item::LowCorr)}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(MapTest, RedrawingOneCellChangesOnlyItsInside)
{
    model::Model m = OneDimensionModel(2);
    ImageCanvas canvas(view::MapWidth, view::MapHeight, platform::clWhite);
    view::PaintB1Map(canvas, m, OuterWidth, OuterHeight);
    // A deep copy: a plain QImage copy shares its pixels until one side is written to, and the
    // comparison needs the picture as it was.
    const QImage before = canvas.Image().copy();

    model::WriteStrategy(m, 20, 21, 4);
    view::DrawMapCell(canvas, m, 20, 21);

    ExpectCellAt(canvas, 152, 160, platform::clFuchsia);
    int changed = 0;
    for (int py = 0; py < 400; ++py)
        for (int px = 0; px < 400; ++px)
            changed += canvas.Image().pixel(px, py) != before.pixel(px, py);
    // The ring is drawn black over black, so just the 6 x 6 inside differs.
    EXPECT_EQ(changed, 36);
}

// Every world fills the 400 x 400 box: pixel (px, py) shows the cell of column
// px * Width / 400 + 1, row py * Height / 400 + 1, with the cell's black ring only where
// every cell is at least 8 pixels a side; the recorded map is the live one pixel for
// pixel, and a changed cell redraws exactly its own pixels (none where it has none).
// Drawn on the memory canvas. Larger worlds once left black blocks beside and below
// their cells, and a 100 x 100 world showed 2 x 2 colour inside black rings.
struct WorldMapCase {
    const char* Name;
    model::World Shape;
    bool Ringed;
    bool Live;  // also drawn from a model (the largest only from its grid)
};

void PrintTo(const WorldMapCase& c, std::ostream* os) { *os << c.Name; }

class WorldMapTest : public testing::TestWithParam<WorldMapCase> {};

// Neighbours across and down differ in strategy, so that every cell's extent shows.
int PatternAt(int x, int y)
{
    // One column on adds 1 and one row down adds 2, neither a multiple of 5, and the final + 1
    // keeps the result in the strategies 1 to 5: (1, 1) gives 4, (2, 1) gives 5 and (1, 2) gives
    // 1.
    return (x + 2 * y) % 5 + 1;
}

TEST_P(WorldMapTest, CellsFillTheBoxRingedOnlyWhereEightPixels)
{
    const WorldMapCase& c = GetParam();
    const model::World& w = c.Shape;
    EXPECT_EQ(view::MapLayoutOf(w).Ringed, c.Ringed);

    // Row after row, as DrawRecordedMap reads it: cell (x, y) lies at index (y - 1) * Width + x -
    // 1.
    std::vector<std::uint8_t> grid;
    for (int y = 1; y <= w.Height; ++y)
        for (int x = 1; x <= w.Width; ++x)
            grid.push_back(static_cast<std::uint8_t>(PatternAt(x, y)));
    platform::MemoryCanvas recorded(view::MapWidth, view::MapHeight, platform::clWhite);
    view::DrawRecordedMap(recorded, grid, OuterWidth, OuterHeight, w);

    // The cell of each pixel, and its extent: the pixels that show the same cell.
    const auto column = [&](int px) { return static_cast<int>(std::int64_t{px} * w.Width / view::MapWidth) + 1; };
    // The division rounds down. In a world 7 wide, pixels 0 to 57 show column 1 and pixel 58
    // starts column 2; in one 1000 wide, pixel 0 shows column 1 and pixel 1 already column 3, so
    // column 2 has no pixel.
    const auto row = [&](int py) { return static_cast<int>(std::int64_t{py} * w.Height / view::MapHeight) + 1; };
    for (int py = 0; py < view::MapHeight; ++py)
        for (int px = 0; px < view::MapWidth; ++px) {
            const int x = column(px), y = row(py);
            // A pixel is on the ring when its neighbour belongs to another cell or lies outside
            // the box. The edges are tested by themselves because column(-1) truncates towards
            // zero and gives column 1 again, which would leave the left edge without a ring.
            const bool ring = c.Ringed && (px == 0 || column(px - 1) != x || px == view::MapWidth - 1 ||
                                           column(px + 1) != x || py == 0 || row(py - 1) != y ||
                                           py == view::MapHeight - 1 || row(py + 1) != y);
            const TColor expected =
                ring ? platform::clBlack : view::StrategyColorOf(static_cast<std::uint8_t>(PatternAt(x, y)));
            ASSERT_EQ(recorded.PixelAt(px, py), expected) << "pixel (" << px << ", " << py << "), cell " << x << ","
                                                          << y;
        }
    if (!c.Live)
        return;

    auto m = std::make_unique<model::Model>(w);
    m->Choice = testsupport::OneDimensionChoices();
    testsupport::FillGrid(*m, PatternAt);
    platform::MemoryCanvas live(view::MapWidth, view::MapHeight, platform::clWhite);
    view::PaintB1Map(live, *m, OuterWidth, OuterHeight);
    ASSERT_EQ(viewtest::DifferingPixels(live, recorded), 0);

    // The last cell (pixel 399, 399 shows it in every world) and cell 2,1, which has no
    // pixel of its own in the 1000 x 1000 world.
    for (const auto& [x, y] : {std::pair{w.Width, w.Height}, std::pair{2, 1}}) {
        const view::MapLayout layout = view::MapLayoutOf(w);
        platform::MemoryCanvas before(view::MapWidth, view::MapHeight, platform::clWhite);
        view::PaintB1Map(before, *m, OuterWidth, OuterHeight);
        const int was = PatternAt(x, y);
        // Moves to the next strategy, with 5 going back to 1, so the colour differs from the old
        // one and each coloured pixel of the redrawn cell counts.
        model::WriteStrategy(*m, x, y, was % 5 + 1);
        view::DrawMapCell(before, *m, x, y);
        // In the 50 x 50 world a cell is 8 x 8 with a ring and changes 6 * 6 = 36 pixels; at 100 x
        // 100 it is 4 x 4 without one and changes 16.
        const int expected = !view::IsShown(layout, x, y) ? 0
                             : c.Ringed ? (view::CellWidth(layout, x) - 2) * (view::CellHeight(layout, y) - 2)
                                        : view::CellWidth(layout, x) * view::CellHeight(layout, y);
        EXPECT_EQ(viewtest::DifferingPixels(before, live), expected) << "cell " << x << "," << y;
        // Both cells are tried on one model, so the first change is undone before the second, or
        // it would be counted there too.
        model::WriteStrategy(*m, x, y, was);
    }
}

// The cases lie on both sides of two limits: 50 cells across are 8 pixels each, while 51 leave
// some at 7 and so no ring; above 400 some cells have no pixel. In the 3 x 120 world the low cells
// decide, though they are over 130 pixels wide.
INSTANTIATE_TEST_SUITE_P(
    Worlds, WorldMapTest,
    testing::Values(WorldMapCase{"DefaultWorld", {50, 50, 15, 0}, true, true},
                    WorldMapCase{"SevenByThree", {7, 3, 1, 0}, true, true},
                    WorldMapCase{"FiftyOneHasNoRings", {51, 51, 15, 0}, false, true},
                    WorldMapCase{"TallAndNarrow", {3, 120, 1, 0}, false, true},
                    WorldMapCase{"HundredSquareAllColour", {100, 100, 15, 0}, false, true},
                    WorldMapCase{"TwoHundredSquare", {200, 200, 15, 0}, false, true},
                    WorldMapCase{"WideHundredTwentyByForty", {120, 40, 15, 0}, false, true},
                    WorldMapCase{"ThreeHundred", {300, 300, 15, 0}, false, true},
                    WorldMapCase{"JustAboveFourHundred", {401, 50, 15, 0}, false, true},
                    WorldMapCase{"ThousandOverTheWholeBox", {1000, 1000, 15, 0}, false, true},
                    WorldMapCase{"Largest", {4096, 4096, 15, 0}, false, false}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(MapTest, BackgroundBlacksOutTheWholeBox)
{
    ImageCanvas canvas(view::MapWidth, view::MapHeight, platform::clWhite);
    // A red pen left over from earlier drawing must not show up as an outline, so the background
    // has to choose its own.
    canvas.SetPenColor(platform::clRed);
    view::StrategyMap(canvas, OuterWidth, OuterHeight);
    EXPECT_EQ(viewtest::CountColour(canvas, 0, 0, 400, 400, platform::clBlack), 400 * 400);
}

TEST(StrategyColor, TableInPlatformForm)
{
    // Blue is in the high byte and red in the low one, so 0x00FF0000 is blue and 0x000000FF is
    // red, the reverse of the usual web order.
    EXPECT_EQ(view::StrategyColor[1], 0x00FF0000u);
    EXPECT_EQ(view::StrategyColor[2], 0x00FFFF00u);
    EXPECT_EQ(view::StrategyColor[3], 0x0000FFFFu);
    EXPECT_EQ(view::StrategyColor[4], 0x00FF00FFu);
    EXPECT_EQ(view::StrategyColor[5], 0x000000FFu);
    model::Slots onlyOne{};
    onlyOne[1] = 2;  // any value other than 1 counts as 0
    onlyOne[2] = 1;
    // Slot 1 counts as no and slot 2 as yes, which is the second colour, aqua.
    EXPECT_EQ(view::SlotsColor(onlyOne, 2), view::StrategyColor[2]);
}

}  // namespace
