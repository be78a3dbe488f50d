/*
 * Checks what a set-up makes of the chosen settings: how often each strategy is dealt out, the
 * table of distances, the threshold as a real number, and what is cleared or left alone. Most
 * tests build a fresh model through SetUpModel with a fixed seed. One calls DefaultValues again on
 * a model already in use, because values from earlier set-ups are meant to survive there.
 */
#include "model/setup.h"
#include "tests/support/model_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace model;

struct DistributionCase {
    const char* Name;
    Settings Choice;
    int StrategyCount;
    // Strategy s stands at index s - 1.
    std::vector<double> Shares;  // of strategies 1 .. StrategyCount
};

void PrintTo(const DistributionCase& c, std::ostream* os) { *os << c.Name; }

class Distributions : public testing::TestWithParam<DistributionCase> {};

TEST_P(Distributions, SharesOverFixedSeeds)
{
    const DistributionCase& c = GetParam();
    // One place more than there are strategies, so that counts[s] is strategy s and index 0 stays
    // empty.
    std::vector<long> counts(c.StrategyCount + 1, 0);
    const int seeds = 20;
    for (std::uint32_t seed = 1; seed <= seeds; ++seed) {
        Model m = testsupport::SetUpModel(c.Choice, seed * 7919u);
        ASSERT_EQ(m.StrategyCount, c.StrategyCount);
        for (int x = 1; x <= GridSize; ++x)
            for (int y = 1; y <= GridSize; ++y) {
                int s = StrategyOf(m, x, y);
                // These have to stop the test, since s is used as an index right after.
                ASSERT_GE(s, 1);
                ASSERT_LE(s, c.StrategyCount);
                ++counts[s];
            }
    }
    const double total = seeds * AgentCount;
    for (int s = 1; s <= c.StrategyCount; ++s) {
        double p = c.Shares[s - 1];
        // The spread expected of a share over 20 * 2500 = 50000 agents. For p = 0.2 it is about
        // 0.0018, so a share may be off by about 0.009. The seeds are fixed, so the outcome is the
        // same on every run.
        double sd = std::sqrt(p * (1 - p) / total);
        EXPECT_NEAR(counts[s] / total, p, 5 * sd) << "strategy " << s;
    }
}

// Works on its own copy. The distribution of the dimension not in use is passed as 0 by the cases
// below.
Settings With(Settings c, int dims, int dist1, int dist2)
{
    c.DimSize = dims;
    c.Dist1 = dist1;
    c.Dist2 = dist2;
    return c;
}

// The points in 9., 8. and 7. matter: 3 / 9 in whole numbers would be 0. Minority04 is two
// independent slots with a yes at 0.4 each, so 0.6 * 0.6 = 0.36 for strategy 1 and 0.6 * 0.4 =
// 0.24 for strategy 2.
INSTANTIATE_TEST_SUITE_P(AllItems, Distributions,
    testing::Values(
        DistributionCase{"Uniform", With({}, 0, item::Uniform, 0), 5, {0.2, 0.2, 0.2, 0.2, 0.2}},
        DistributionCase{"Bimodal", With({}, 0, item::Bimodal, 0), 5, {3 / 9., 1 / 9., 1 / 9., 1 / 9., 3 / 9.}},
        DistributionCase{"Skewed", With({}, 0, item::Skewed, 0), 5, {0.6, 0.1, 0.1, 0.1, 0.1}},
        DistributionCase{"Group12", With({}, 0, item::Group12, 0), 2, {0.6, 0.4}},
        DistributionCase{"Minority04", With({}, 1, 0, item::Minority04), 4, {0.36, 0.24, 0.24, 0.16}},
        DistributionCase{"LowCorr", With({}, 1, 0, item::LowCorr), 4, {0.3, 0.2, 0.2, 0.3}},
        DistributionCase{"HighCorr", With({}, 1, 0, item::HighCorr), 4, {3 / 8., 1 / 8., 1 / 8., 3 / 8.}},
        DistributionCase{"SkewedCorr", With({}, 1, 0, item::SkewedCorr), 4, {3 / 7., 1 / 7., 1 / 7., 2 / 7.}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(DefaultValues, DistancesOfBothSpaces)
{
    Model one = testsupport::SetUpModel(testsupport::OneDimensionChoices());
    for (int a = 1; a <= 5; ++a)
        for (int b = 1; b <= 5; ++b)
            EXPECT_EQ(one.StrategyDistance[a][b], std::abs(a - b));

    Model two = testsupport::SetUpModel(testsupport::TwoDimensionChoices());
    // Row and column 0 are padding, as strategies count from 1. The distance is the number of
    // slots that differ: strategies 2 (no, yes) and 3 (yes, no) differ in both, so 2.
    const double expected[5][5] = {{}, {0, 0, 1, 1, 2}, {0, 1, 0, 2, 1}, {0, 1, 2, 0, 1}, {0, 2, 1, 1, 0}};
    for (int a = 1; a <= 4; ++a)
        for (int b = 1; b <= 4; ++b)
            EXPECT_EQ(two.StrategyDistance[a][b], expected[a][b]) << a << "," << b;
}

TEST(DefaultValues, ThresholdsAreTheNearestReals)
{
    // The window's items, and numbers that are none of them.
    const std::pair<int, double> thresholds[] = {{100000, 0.1}, {300000, 0.3}, {500000, 0.5}, {1000000, 1.0},
                                                 {1500000, 1.5}, {2500000, 2.5}, {250000, 0.25}, {1, 0.000001},
                                                 {10000000, 10.0}};
    for (const auto& [millionths, expected] : thresholds) {
        Settings c;
        c.Threshold = millionths;
        // Compared exactly: the conversion from millionths has to give the very double the literal
        // stands for, not one a last bit away.
        EXPECT_EQ(testsupport::SetUpModel(c).Threshold, expected) << millionths;
    }
}

TEST(DefaultValues, ClearsHistoryAndLeavesWhatItDoesNotOwn)
{
    Model m = testsupport::SetUpModel(testsupport::TwoDimensionChoices());
    std::vector<int> slot2;
    for (int x = 1; x <= GridSize; ++x)
        for (int y = 1; y <= GridSize; ++y)
            slot2.push_back(m.StrategyGrid[x][y][2]);
    for (int k = 1; k <= 5; ++k)
        m.ChangeHistory[k] = 100 + k;
    // Marker values, to be found unchanged after the set-ups below.
    m.StrategyFreq[1][3] = 777;
    m.StrategyFreq[2][16] = 5;
    m.SwitchCost = 0.25;

    // Two set-ups in this order: the first fills the distances for five strategies, the second
    // goes down to two. The distance 2 between strategies 3 and 5 checked below is left from the
    // first.
    m.Choice = testsupport::OneDimensionChoices(item::Uniform);
    DefaultValues(m);
    m.Choice.Dist1 = item::Group12;
    DefaultValues(m);

    for (int k = 1; k <= 5; ++k)
        EXPECT_EQ(m.ChangeHistory[k], 0);
    EXPECT_EQ(m.StrategyFreq[1][3], 777);
    EXPECT_EQ(m.StrategyFreq[2][16], 5);
    EXPECT_EQ(m.SwitchCost, 0.25);
    EXPECT_EQ(m.StrategyCount, 2);
    EXPECT_EQ(m.StrategyDistance[3][5], 2) << "rows beyond two strategies keep the five-strategy values";
    size_t i = 0;
    for (int x = 1; x <= GridSize; ++x)
        for (int y = 1; y <= GridSize; ++y)
            ASSERT_EQ(m.StrategyGrid[x][y][2], slot2[i++]) << "slot 2 survives a one-dimensional set-up";
}

TEST(DefaultValues, FixedSeedRepeatsAndTheClockDoesNot)
{
    Model a = testsupport::SetUpModel({}, 99);
    Model b = testsupport::SetUpModel({}, 99);
    Model c = testsupport::SetUpModel({}, 100);
    int same = 0, differ = 0;
    for (int x = 1; x <= GridSize; ++x)
        for (int y = 1; y <= GridSize; ++y) {
            same += a.StrategyGrid[x][y][1] == b.StrategyGrid[x][y][1];
            differ += a.StrategyGrid[x][y][1] != c.StrategyGrid[x][y][1];
        }
    EXPECT_EQ(same, AgentCount);
    // Two seeds still agree on some cells by chance, so it is enough that more than 1250 of the
    // 2500 differ.
    EXPECT_GT(differ, AgentCount / 2);
}

}  // namespace
