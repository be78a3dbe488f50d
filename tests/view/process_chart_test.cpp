// The evolution process chart read back pixel by pixel from the image canvas.
#include "pixels.h"

#include "model/model_state.h"
#include "platform/qt/image_canvas.h"
#include "view/process_chart.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using platform::TColor;
using platform::clAqua;
using platform::clBlack;
using platform::clBlue;
using platform::clNavy;
using platform::clWhite;
using platform::clYellow;
using platform::qt::ImageCanvas;
using viewtest::CountColour;
using viewtest::ColourRun;
using viewtest::RunsDown;

constexpr int BoxWidth = 251;  // the chart box is wider and higher than the chart
constexpr int BoxHeight = 352;
constexpr int OuterWidth = 1024;
constexpr int OuterHeight = 768;

using Counts = std::array<int, 5>;  // strategies 1 .. 5

class ChartTest : public testing::Test {
protected:
    ImageCanvas canvas{BoxWidth, BoxHeight, clBlack};
    model::Model m;

    void SetUp() override { view::ProcessFrame(canvas, OuterWidth, OuterHeight); }

    void SetCounts(int strategyCount, const Counts& before, const Counts& after)
    {
        m.StrategyCount = static_cast<std::uint8_t>(strategyCount);
        for (int s = 1; s <= 5; ++s) {
            m.StrategyFreq[2][s] = before[s - 1];
            m.StrategyFreq[1][s] = after[s - 1];
        }
    }
};

TEST_F(ChartTest, FrameIsWhiteWithAxesTitleAndLabels)
{
    // Of the background's outline only the top and left edges fall inside the box.
    EXPECT_EQ(CountColour(canvas, 0, 0, BoxWidth, 1, clBlack), BoxWidth);
    EXPECT_EQ(CountColour(canvas, 0, 0, 1, BoxHeight, clBlack), BoxHeight);
    EXPECT_EQ(CountColour(canvas, 1, 1, BoxWidth, BoxHeight, clBlack) + CountColour(canvas, 1, 1, BoxWidth, BoxHeight, clWhite)
                  + CountColour(canvas, 1, 1, BoxWidth, BoxHeight, clNavy),
              (BoxWidth - 1) * (BoxHeight - 1))
        << "only black, white and navy";

    // Axes: x = 10 from y = 30 down, y = 330 up to x = 209; the end points are not drawn.
    EXPECT_EQ(RunsDown(canvas, 10, 31, 331), (std::vector<ColourRun>{{clBlack, 31, 330}, {clWhite, 331, 331}}));
    EXPECT_EQ(CountColour(canvas, 10, 330, 210, 331, clBlack), 200);
    EXPECT_EQ(canvas.PixelAt(210, 330), clWhite);
    EXPECT_EQ(CountColour(canvas, 11, 31, 210, 330, clWhite), 199 * 299) << "empty plot area";
    EXPECT_EQ(CountColour(canvas, 220, 1, BoxWidth, BoxHeight, clWhite), (BoxWidth - 220) * (BoxHeight - 1))
        << "background beyond the chart's width";

    // Title in navy from (60, 2), one line of an 11-point font; nothing else navy.
    const int navy = CountColour(canvas, 0, 0, BoxWidth, BoxHeight, clNavy);
    EXPECT_GT(navy, 100);
    EXPECT_EQ(CountColour(canvas, 60, 2, 200, 20, clNavy), navy);
    EXPECT_GT(CountColour(canvas, 60, 2, 70, 20, clNavy), 0) << "title starts at x = 60";
    // Labels in black: "frequency" from (10, 16) above the axis, "Round" from (80, 335).
    EXPECT_GT(CountColour(canvas, 11, 16, 90, 30, clBlack), 50);
    EXPECT_GT(CountColour(canvas, 80, 335, 130, 351, clBlack), 30);
    EXPECT_EQ(CountColour(canvas, 1, 335, 78, 351, clBlack), 0);
}

struct BandCase {
    std::string Name;
    int StrategyCount;
    Counts Before, After;
    // Down the column's sides, x = 10 and x = 18, y 80 .. 331. Counts that stay the same
    // give level band edges, so the sides are exact.
    std::vector<ColourRun> Left, Right;
};

void PrintTo(const BandCase& c, std::ostream* os) { *os << c.Name; }

class BandTest : public ChartTest, public testing::WithParamInterface<BandCase> {};

TEST_P(BandTest, SidesOfTheFirstColumnFollowTheCounts)
{
    const BandCase& c = GetParam();
    SetCounts(c.StrategyCount, c.Before, c.After);
    view::DrawProcess(canvas, m, 1);

    EXPECT_EQ(RunsDown(canvas, 10, 80, 331), c.Left);
    EXPECT_EQ(RunsDown(canvas, 18, 80, 331), c.Right);
    EXPECT_EQ(CountColour(canvas, 10, 30, 19, 80, clAqua) + CountColour(canvas, 10, 30, 19, 80, clBlue)
                  + CountColour(canvas, 10, 30, 19, 80, clYellow),
              0)
        << "nothing above the stack";
    EXPECT_EQ(CountColour(canvas, 19, 31, 210, 330, clWhite), 191 * 299) << "rest of the page blank";
}

INSTANTIATE_TEST_SUITE_P(
    Chart, BandTest,
    testing::Values(
        BandCase{"ThousandAboveFifteenHundred", 2, {1500, 1000}, {1500, 1000},
                 {{clAqua, 80, 179}, {clBlue, 180, 330}, {clWhite, 331, 331}},
                 {{clAqua, 80, 179}, {clBlue, 180, 330}, {clWhite, 331, 331}}},
        BandCase{"OneStrategyFillsTheColumn", 5, {0, 0, 2500, 0, 0}, {0, 0, 2500, 0, 0},
                 {{clYellow, 80, 330}, {clWhite, 331, 331}},
                 {{clYellow, 80, 330}, {clWhite, 331, 331}}},
        BandCase{"PositionsRoundDown", 3, {500, 991, 1009}, {500, 991, 1009},
                 {{clYellow, 80, 179}, {clAqua, 180, 279}, {clBlue, 280, 330}, {clWhite, 331, 331}},
                 {{clYellow, 80, 179}, {clAqua, 180, 279}, {clBlue, 280, 330}, {clWhite, 331, 331}}},
        BandCase{"UnderTenAgentsMayHaveNoHeight", 3, {1995, 5, 500}, {1995, 5, 500},
                 {{clYellow, 80, 129}, {clBlue, 130, 330}, {clWhite, 331, 331}},
                 {{clYellow, 80, 129}, {clBlue, 130, 330}, {clWhite, 331, 331}}},
        BandCase{"StrategiesAboveTheCountAreNotDrawn", 2, {1500, 1000, 2500}, {1500, 1000, 2500},
                 {{clAqua, 80, 179}, {clBlue, 180, 330}, {clWhite, 331, 331}},
                 {{clAqua, 80, 179}, {clBlue, 180, 330}, {clWhite, 331, 331}}}),
    [](const auto& info) { return info.param.Name; });

// Aqua pixels down each pixel column of column 1, x = 10 .. 18.
std::vector<int> AquaHeights(const ImageCanvas& canvas)
{
    std::vector<int> heights;
    for (int x = 10; x <= 18; ++x)
        heights.push_back(CountColour(canvas, x, 30, x + 1, 331, clAqua));
    return heights;
}

// The band below a wedge draws its sloping top edge last, over the wedge's own edge;
// near the wedge's wide side that edge runs down the side for half a step of its slope
// (100 rows over 8 columns), so the wide side shows a little less than its 100 rows.
constexpr int SlopeHalfStep = 7;

TEST_F(ChartTest, DyingStrategyIsAWedgeNarrowingToAPointOnTheRight)
{
    SetCounts(2, {1500, 1000}, {2500, 0});
    view::DrawProcess(canvas, m, 1);

    const std::vector<int> h = AquaHeights(canvas);
    EXPECT_GE(h.front(), 100 - SlopeHalfStep);
    for (std::size_t i = 1; i < h.size(); ++i)
        EXPECT_LT(h[i], h[i - 1]) << "at x = " << 10 + i;
    EXPECT_EQ(canvas.PixelAt(17, 80), clAqua);
    EXPECT_EQ(h.back(), 0);
    EXPECT_EQ(RunsDown(canvas, 10, 80, 80 + 100 - SlopeHalfStep - 1),
              (std::vector<ColourRun>{{clAqua, 80, 80 + 100 - SlopeHalfStep - 1}}));
    EXPECT_EQ(RunsDown(canvas, 10, 181, 331), (std::vector<ColourRun>{{clBlue, 181, 330}, {clWhite, 331, 331}}));
    EXPECT_EQ(RunsDown(canvas, 18, 80, 331), (std::vector<ColourRun>{{clBlue, 80, 330}, {clWhite, 331, 331}}));
}

TEST_F(ChartTest, NewStrategyIsAWedgeGrowingFromAPointOnTheLeft)
{
    SetCounts(2, {2500, 0}, {1500, 1000});
    view::DrawProcess(canvas, m, 1);

    const std::vector<int> h = AquaHeights(canvas);
    EXPECT_EQ(h.front(), 0);
    EXPECT_EQ(canvas.PixelAt(11, 80), clAqua);
    for (std::size_t i = 1; i < h.size(); ++i)
        EXPECT_GT(h[i], h[i - 1]) << "at x = " << 10 + i;
    EXPECT_GE(h.back(), 100 - SlopeHalfStep);
    EXPECT_EQ(RunsDown(canvas, 10, 80, 331), (std::vector<ColourRun>{{clBlue, 80, 330}, {clWhite, 331, 331}}));
    EXPECT_EQ(RunsDown(canvas, 18, 80, 80 + 100 - SlopeHalfStep - 1),
              (std::vector<ColourRun>{{clAqua, 80, 80 + 100 - SlopeHalfStep - 1}}));
    EXPECT_EQ(RunsDown(canvas, 18, 180, 331), (std::vector<ColourRun>{{clBlue, 180, 330}, {clWhite, 331, 331}}));
}

struct ColumnCase {
    int Round;
    int Left;  // x of the column's left side
};

void PrintTo(const ColumnCase& c, std::ostream* os) { *os << "round " << c.Round << ", left " << c.Left; }

class ColumnTest : public ChartTest, public testing::WithParamInterface<ColumnCase> {};

TEST_P(ColumnTest, RoundTakesItsColumnOnThePage)
{
    SetCounts(2, {2500, 0}, {2500, 0});
    view::DrawProcess(canvas, m, GetParam().Round);
    const int left = GetParam().Left;
    // Nine pixels wide, both sides included, from y = 80 to the axis.
    EXPECT_EQ(CountColour(canvas, left, 80, left + 9, 331, clBlue), 9 * 251);
    EXPECT_EQ(CountColour(canvas, 0, 0, BoxWidth, BoxHeight, clBlue), 9 * 251);
}

INSTANTIATE_TEST_SUITE_P(Chart, ColumnTest,
                         testing::Values(ColumnCase{1, 10}, ColumnCase{2, 18}, ColumnCase{24, 194},
                                         ColumnCase{25, 202}, ColumnCase{26, 10}, ColumnCase{50, 202},
                                         ColumnCase{51, 10}, ColumnCase{499, 194}, ColumnCase{500, 202}),
                         [](const auto& info) { return "Round" + std::to_string(info.param.Round); });

TEST_F(ChartTest, NextPageBlanksThePlotAreaAndStartsAtTheLeft)
{
    SetCounts(2, {2500, 0}, {2500, 0});
    for (int round = 1; round <= 25; ++round)
        view::DrawProcess(canvas, m, round);
    ASSERT_EQ(CountColour(canvas, 10, 80, 211, 331, clBlue), 201 * 251) << "page 1 full";
    const int navy = CountColour(canvas, 0, 0, BoxWidth, BoxHeight, clNavy);

    SetCounts(2, {2500, 0}, {1500, 1000});
    view::DrawProcess(canvas, m, 26);

    // Round 26 joins round 25's counts on the vertical axis to its own.
    EXPECT_EQ(RunsDown(canvas, 10, 30, 331), (std::vector<ColourRun>{{clBlack, 30, 79}, {clBlue, 80, 330}, {clWhite, 331, 331}}));
    EXPECT_EQ(canvas.PixelAt(18, 80), clAqua);
    EXPECT_EQ(canvas.PixelAt(18, 80 + 100 - SlopeHalfStep - 1), clAqua);
    EXPECT_EQ(RunsDown(canvas, 18, 180, 331), (std::vector<ColourRun>{{clBlue, 180, 330}, {clWhite, 331, 331}}));
    // The rest of the plot area is blank, the horizontal axis drawn again.
    EXPECT_EQ(CountColour(canvas, 19, 30, 210, 330, clWhite), 191 * 300);
    EXPECT_EQ(CountColour(canvas, 19, 330, 210, 331, clBlack), 191);
    // The blanking stops short of x = 210: round 25's right side stays.
    EXPECT_EQ(CountColour(canvas, 210, 80, 211, 331, clBlue), 251);
    EXPECT_EQ(CountColour(canvas, 0, 0, BoxWidth, BoxHeight, clNavy), navy) << "title kept";
}

}  // namespace
