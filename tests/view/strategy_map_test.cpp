// The strategy map read back pixel by pixel from the image canvas.
#include "pixels.h"

#include "model/model_state.h"
#include "platform/qt/image_canvas.h"
#include "tests/support/model_fixture.h"
#include "view/recorded_round.h"
#include "view/strategy_map.h"

#include <gtest/gtest.h>

#include <memory>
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
    m.Choice.DimSize = c.TwoDimensions ? model::item::DimSizeTwo : model::item::DimSizeOne;
    m.DimSize = c.TwoDimensions ? 2 : 1;
    m.StrategyGrid[7][9][1] = static_cast<std::uint8_t>(c.Slot1);
    m.StrategyGrid[7][9][2] = static_cast<std::uint8_t>(c.Slot2);
    ImageCanvas canvas(view::MapWidth, view::MapHeight, platform::clWhite);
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
            ASSERT_EQ(canvas.PixelAt(8 * x - 4, 8 * y - 4), expected) << "cell (" << x << ", " << y << ")";
            seen.insert(expected);
        }
    }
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
    const QImage before = canvas.Image().copy();

    model::WriteStrategy(m, 20, 21, 4);
    view::DrawMapCell(canvas, m, 20, 21);

    ExpectCellAt(canvas, 152, 160, platform::clFuchsia);
    int changed = 0;
    for (int py = 0; py < 400; ++py)
        for (int px = 0; px < 400; ++px)
            changed += canvas.Image().pixel(px, py) != before.pixel(px, py);
    EXPECT_EQ(changed, 36);
}

// Worlds of other sizes keep the 400 x 400 box.
struct LayoutCase {
    const char* Name;
    model::World Shape;
    view::MapLayout Layout;
    const char* Caption;
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.Name; }

class MapLayoutTest : public testing::TestWithParam<LayoutCase> {};

TEST_P(MapLayoutTest, CellSizeStepAndCaption)
{
    const LayoutCase& c = GetParam();
    EXPECT_EQ(view::MapLayoutOf(c.Shape), c.Layout);
    EXPECT_EQ(view::MapCaption(c.Shape), c.Caption);
}

INSTANTIATE_TEST_SUITE_P(
    Worlds, MapLayoutTest,
    testing::Values(LayoutCase{"DefaultWorld", {50, 50, 15, 0}, {8, 1}, ""},
                    LayoutCase{"SevenByThree", {7, 3, 1, 0}, {57, 1}, ""},
                    LayoutCase{"TallAndNarrow", {3, 120, 1, 0}, {3, 1}, ""},
                    LayoutCase{"ThreeHundredOnePixel", {300, 300, 15, 0}, {1, 1}, ""},
                    LayoutCase{"FourHundredEveryCell", {400, 9, 4, 0}, {1, 1}, ""},
                    LayoutCase{"JustAboveFourHundred", {401, 50, 15, 0}, {1, 2}, "every 2nd cell of 401x50 shown"},
                    LayoutCase{"Thousand", {1000, 1000, 15, 0}, {1, 3}, "every 3rd cell of 1000x1000 shown"},
                    LayoutCase{"Largest", {4096, 4096, 15, 0}, {1, 11}, "every 11th cell of 4096x4096 shown"}),
    [](const auto& info) { return std::string(info.param.Name); });

// A 7 x 3 world: cells of 57 pixels with their black ring, nothing drawn beyond them,
// and the recorded map of the same population is the live one pixel for pixel.
TEST(WorldMap, SevenByThreeFillsItsCellsOfFiftySevenPixels)
{
    const model::World world{7, 3, 1, 0};
    model::Model m = testsupport::SetUpModel(testsupport::OneDimensionChoices(), 20201, world);
    testsupport::FillGrid(m, [](int x, int y) { return (x + 2 * y) % 5 + 1; });
    ImageCanvas canvas(view::MapWidth, view::MapHeight, platform::clWhite);
    view::PaintB1Map(canvas, m, OuterWidth, OuterHeight);
    for (int x = 1; x <= 7; ++x)
        for (int y = 1; y <= 3; ++y) {
            const int left = 57 * (x - 1), top = 57 * (y - 1);
            const TColor colour = view::StrategyColorOf(static_cast<std::uint8_t>((x + 2 * y) % 5 + 1));
            ASSERT_EQ(canvas.PixelAt(left, top + 20), platform::clBlack) << x << "," << y;
            ASSERT_EQ(canvas.PixelAt(left + 56, top + 56), platform::clBlack) << x << "," << y;
            ASSERT_EQ(viewtest::CountColour(canvas, left + 1, top + 1, left + 56, top + 56, colour), 55 * 55) << x << "," << y;
        }
    EXPECT_EQ(viewtest::CountColour(canvas, 399, 0, 400, 400, platform::clBlack), 400) << "right of the cells";
    EXPECT_EQ(viewtest::CountColour(canvas, 0, 171, 400, 400, platform::clBlack), 400 * 229) << "below them";

    std::vector<std::uint8_t> grid;
    for (int y = 1; y <= 3; ++y)
        for (int x = 1; x <= 7; ++x)
            grid.push_back(model::StrategyOf(m, x, y));
    ImageCanvas recorded(view::MapWidth, view::MapHeight, platform::clWhite);
    view::DrawRecordedMap(recorded, grid, OuterWidth, OuterHeight, world);
    EXPECT_EQ(recorded.Image(), canvas.Image());
}

// A 1000 x 1000 world shows columns and rows 1, 4, 7, ... one pixel each, and says so
// under them; a cell that is not shown draws nothing when it changes.
TEST(WorldMap, ThousandSquareShowsEveryThirdCellAndSaysSo)
{
    const model::World world{1000, 1000, 1, 0};
    auto m = std::make_unique<model::Model>(world);
    m->Choice = testsupport::OneDimensionChoices();
    const auto shownStrategy = [](int x, int y) { return ((x - 1) / 3 + (y - 1) / 3) % 4 + 2; };
    testsupport::FillGrid(*m, [&](int x, int y) {
        return (x - 1) % 3 == 0 && (y - 1) % 3 == 0 ? shownStrategy(x, y) : 1;
    });
    ImageCanvas canvas(view::MapWidth, view::MapHeight, platform::clWhite);
    view::PaintB1Map(canvas, *m, OuterWidth, OuterHeight);
    for (int py = 0; py < 334; ++py)
        for (int px = 0; px < 334; ++px)
            ASSERT_EQ(canvas.PixelAt(px, py),
                      view::StrategyColorOf(static_cast<std::uint8_t>(shownStrategy(3 * px + 1, 3 * py + 1))))
                << "pixel (" << px << ", " << py << ")";
    EXPECT_EQ(viewtest::CountColour(canvas, 334, 0, 400, 385, platform::clBlack), 66 * 385);
    EXPECT_EQ(viewtest::CountColour(canvas, 0, 334, 400, 385, platform::clBlack), 400 * 51);
    EXPECT_GT(viewtest::CountColour(canvas, 0, 385, 400, 400, platform::clWhite), 20) << "the caption";

    const QImage before = canvas.Image();
    model::WriteStrategy(*m, 2, 1, 5);
    view::DrawMapCell(canvas, *m, 2, 1);
    EXPECT_EQ(canvas.Image(), before) << "column 2 is not shown";
    model::WriteStrategy(*m, 4, 1, 5);
    view::DrawMapCell(canvas, *m, 4, 1);
    EXPECT_EQ(canvas.PixelAt(1, 0), view::StrategyColorOf(5));
}

TEST(MapTest, BackgroundBlacksOutTheWholeBox)
{
    ImageCanvas canvas(view::MapWidth, view::MapHeight, platform::clWhite);
    canvas.SetPenColor(platform::clRed);
    view::StrategyMap(canvas, OuterWidth, OuterHeight);
    EXPECT_EQ(viewtest::CountColour(canvas, 0, 0, 400, 400, platform::clBlack), 400 * 400);
}

TEST(StrategyColor, TableInPlatformForm)
{
    EXPECT_EQ(view::StrategyColor[1], 0x00FF0000u);
    EXPECT_EQ(view::StrategyColor[2], 0x00FFFF00u);
    EXPECT_EQ(view::StrategyColor[3], 0x0000FFFFu);
    EXPECT_EQ(view::StrategyColor[4], 0x00FF00FFu);
    EXPECT_EQ(view::StrategyColor[5], 0x000000FFu);
    model::Slots onlyOne{};
    onlyOne[1] = 2;  // any value other than 1 counts as 0
    onlyOne[2] = 1;
    EXPECT_EQ(view::SlotsColor(onlyOne, 2), view::StrategyColor[2]);
}

}  // namespace
