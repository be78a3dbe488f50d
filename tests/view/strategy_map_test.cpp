// The strategy map read back pixel by pixel from the image canvas.
#include "pixels.h"

#include "model/model_state.h"
#include "platform/qt/image_canvas.h"
#include "tests/support/model_fixture.h"
#include "view/strategy_map.h"

#include <gtest/gtest.h>

#include <set>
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
