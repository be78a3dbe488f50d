/*
 * Checks how a strategy number is kept in an agent's slots and how agent numbers map to columns
 * and rows. With two dimensions the number is put together from two yes/no slots; with one, slot 1
 * holds it directly. Reading and writing must follow the same coding.
 */
#include "model/model_state.h"
#include "tests/support/model_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace model;

struct SlotCase {
    const char* Name;
    std::uint8_t Slot1, Slot2;
    // 1 + 2 * Slot1 + Slot2, so yes and no (1, 0) is strategy 3.
    int Strategy;
};

void PrintTo(const SlotCase& c, std::ostream* os) { *os << c.Name; }

class TwoDimensionCoding : public testing::TestWithParam<SlotCase> {};

TEST_P(TwoDimensionCoding, ReadsAndWrites)
{
    const SlotCase& c = GetParam();
    Model m = testsupport::SetUpModel(testsupport::TwoDimensionChoices());
    m.StrategyGrid[7][9][1] = c.Slot1;
    m.StrategyGrid[7][9][2] = c.Slot2;
    // Three ways to read the same slots, which must not drift apart.
    EXPECT_EQ(StrategyIndex(m, 7, 9), c.Strategy);
    EXPECT_EQ(StrategyOf(m, 7, 9), c.Strategy);
    EXPECT_EQ(SlotsStrategy(m.StrategyGrid[7][9], 2), c.Strategy);

    m.StrategyGrid[3][4][1] = 9;  // write-back must set both slots, whatever they held
    m.StrategyGrid[3][4][2] = 9;
    m.StrategyGrid[3][4][3] = 7;
    WriteStrategy(m, 3, 4, static_cast<std::uint8_t>(c.Strategy));
    EXPECT_EQ(m.StrategyGrid[3][4][1], c.Slot1);
    EXPECT_EQ(m.StrategyGrid[3][4][2], c.Slot2);
    EXPECT_EQ(m.StrategyGrid[3][4][3], 7) << "slots above the dimensions stay";
}

INSTANTIATE_TEST_SUITE_P(Strategies, TwoDimensionCoding,
    testing::Values(SlotCase{"NoNo", 0, 0, 1}, SlotCase{"NoYes", 0, 1, 2}, SlotCase{"YesNo", 1, 0, 3},
                    SlotCase{"YesYes", 1, 1, 4}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(OneDimensionCoding, SlotOneIsTheStrategyWhateverSlotTwoHolds)
{
    Model m = testsupport::SetUpModel(testsupport::TwoDimensionChoices());
    m.Choice = testsupport::OneDimensionChoices();
    DefaultValues(m);
    // The values tell the codings apart: read as two yes/no slots, 4 and 1 would be strategy 2.
    m.StrategyGrid[5][5][1] = 4;
    m.StrategyGrid[5][5][2] = 1;
    EXPECT_EQ(StrategyOf(m, 5, 5), 4);
    WriteStrategy(m, 5, 5, 2);
    EXPECT_EQ(m.StrategyGrid[5][5][1], 2);
    EXPECT_EQ(m.StrategyGrid[5][5][2], 1) << "slot 2 is not touched in one dimension";
}

TEST(SlotsStrategy, OnlyAOneCounts)
{
    Slots onlyOne{};
    onlyOne[1] = 2;  // any value other than 1 counts as 0
    onlyOne[2] = 1;
    // Slot 1 counts as no and slot 2 as yes, which is strategy 2; taking the 2 as a number would
    // give 6.
    EXPECT_EQ(SlotsStrategy(onlyOne, 2), 2);
}

TEST(AgentNumbers, RunRowByRowFromTheTop)
{
    struct {
        int No, Column, Row;
    } cases[] = {{1, 1, 1}, {50, 50, 1}, {51, 1, 2}, {100, 50, 2}, {2500, 50, 50}, {1275, 25, 26}};
    for (auto c : cases) {
        EXPECT_EQ(AgentColumn(c.No), c.Column) << c.No;
        EXPECT_EQ(AgentRow(c.No), c.Row) << c.No;
    }
}

}  // namespace
