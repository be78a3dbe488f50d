/*
 * Checks the sums an agent's decision rests on, from the walk over its neighbours through the
 * distance transform to one total per candidate strategy. ImpactOf works out one candidate's total
 * and leaves the cost it took off in the model's SwitchCost; ImpactsOf fills a list of totals on a
 * faster path and is held against ImpactOf bit for bit. Models come from SetUpModel, and where a
 * known neighbourhood is needed FillGrid then overwrites the population, so it has to run after
 * the set-up.
 */
#include "model/impact.h"
#include "tests/support/model_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <utility>

namespace {

using namespace model;

TEST(NeighbourWalk, RingsAroundTheCornerAgent)
{
    // Column first, then row. The agent sits in the corner, so a step left or up lands on 50: ring
    // 1 goes left, below, right, above, and the order within a ring is checked too.
    const std::pair<int, int> expected[] = {
        {50, 1}, {1, 2}, {2, 1}, {1, 50},                            // ring 1
        {49, 1}, {50, 2}, {1, 3}, {2, 2}, {3, 1}, {2, 50}, {1, 49}, {50, 50},  // ring 2
    };
    for (int n = 0; n < 12; ++n) {
        NeighbourCell c = NeighbourOf(1, 1, n);
        EXPECT_EQ(std::make_pair(c.Column, c.Row), expected[n]) << "neighbour " << n;
        // Ring r holds 4r cells, so numbers 0 to 3 are ring 1 and 4 to 11 are ring 2.
        EXPECT_EQ(c.Ring, n < 4 ? 1 : 2);
    }
}

// Rings 1 to 15 hold 4 * (1 + ... + 15) = 480 cells. The set drops repeats, so a cell met twice
// through the wrap would leave it short.
TEST(NeighbourWalk, FourHundredEightyDistinctCellsWithoutTheAgent)
{
    for (auto [x, y] : {std::pair{1, 1}, std::pair{25, 40}, std::pair{50, 50}}) {
        std::set<std::pair<int, int>> cells;
        for (int n = 0; n < NeighbourCount; ++n) {
            NeighbourCell c = NeighbourOf(x, y, n);
            ASSERT_GE(c.Column, 1);
            ASSERT_LE(c.Column, 50);
            ASSERT_GE(c.Row, 1);
            ASSERT_LE(c.Row, 50);
            cells.insert({c.Column, c.Row});
        }
        EXPECT_EQ(cells.size(), 480u);
        EXPECT_EQ(cells.count({x, y}), 0u);
    }
}

struct TransformCase {
    const char* Name;
    int Item;
    // Strategies 1 to 5 lie at most 4 apart in one dimension; two yes/no slots differ in at most
    // 2.
    double OneDim[5];  // d = 0 .. 4
    double TwoDim[3];  // d = 0 .. 2
};

void PrintTo(const TransformCase& c, std::ostream* os) { *os << c.Name; }

class Transforms : public testing::TestWithParam<TransformCase> {};

TEST_P(Transforms, ValuesAtEveryDistanceThatOccurs)
{
    const TransformCase& c = GetParam();
    // The tables are rounded to four decimals, hence the tolerance of half a unit in the last one.
    for (int d = 0; d <= 4; ++d)
        EXPECT_NEAR(DistanceEffect(d, c.Item, true), c.OneDim[d], 5e-5) << "one dimension, d = " << d;
    for (int d = 0; d <= 2; ++d)
        EXPECT_NEAR(DistanceEffect(d, c.Item, false), c.TwoDim[d], 5e-5) << "two dimensions, d = " << d;
    // Exact anchors: 0 at d = 0, 2 at d = 2 in one dimension, 1 at d = 1 in two.
    EXPECT_EQ(DistanceEffect(0, c.Item, true), 0.0);
    EXPECT_EQ(DistanceEffect(2, c.Item, true), 2.0);
    EXPECT_EQ(DistanceEffect(0, c.Item, false), 0.0);
    EXPECT_EQ(DistanceEffect(1, c.Item, false), 1.0);
}

// In one dimension the first four are 2 * (d / 2)^p, so that they meet at 2 for d = 2: the square
// gives 4.5 at d = 3, the square root 1.4142 at d = 1. In two dimensions they are plain d^p and
// meet at 1. The inverted U is d * (5 - d) / 3 in one dimension, equal at 2 and 3.
INSTANTIATE_TEST_SUITE_P(AllItems, Transforms,
    testing::Values(TransformCase{"Square", 0, {0, 0.5, 2, 4.5, 8}, {0, 1, 4}},
                    TransformCase{"Linear", 1, {0, 1, 2, 3, 4}, {0, 1, 2}},
                    TransformCase{"SquareRoot", 2, {0, 1.4142, 2, 2.4495, 2.8284}, {0, 1, 1.4142}},
                    TransformCase{"FourthRoot", 3, {0, 1.6818, 2, 2.2134, 2.3784}, {0, 1, 1.1892}},
                    TransformCase{"InvertedU", 4, {0, 1.3333, 2, 2, 1.3333}, {0, 1, 0.6667}}),
    [](const auto& info) { return std::string(info.param.Name); });

struct UnanimousCase {
    const char* Name;
    int DistancePar;
    // The sum before the switching cost is taken off.
    double Sum;
};

void PrintTo(const UnanimousCase& c, std::ostream* os) { *os << c.Name; }

class UnanimousNeighbours : public testing::TestWithParam<UnanimousCase> {};

TEST_P(UnanimousNeighbours, SumLessTheSwitchingCost)
{
    const UnanimousCase& c = GetParam();
    Settings choice = testsupport::OneDimensionChoices();
    choice.DistancePar = c.DistancePar;
    choice.Threshold = 1000000;  // 1.0
    Model m = testsupport::SetUpModel(choice);
    testsupport::FillGrid(m, [](int x, int y) { return x == 10 && y == 20 ? 1 : 3; });
    // Candidate 3, held by all 480 neighbours; the agent itself holds 1.
    EXPECT_NEAR(ImpactOf(m, 10, 20, 3), c.Sum - 2.0, 5e-5);
    // The threshold 1.0 times the distance 2 between strategies 1 and 3.
    EXPECT_EQ(m.SwitchCost, 2.0);
    // Own strategy as candidate costs nothing.
    ImpactOf(m, 10, 20, 1);
    EXPECT_EQ(m.SwitchCost, 0.0);
}

// A neighbour that holds the candidate adds 2 times its ring's weight. With weight 1 that is 480 *
// 2 = 960; with 1/r each of the 15 rings adds 4r * 2 / r = 8, so 120; with 1/r^2 it is 8 * (1 +
// 1/2 + ... + 1/15) = 26.5458.
INSTANTIATE_TEST_SUITE_P(AllItems, UnanimousNeighbours,
    testing::Values(UnanimousCase{"nb", 0, 960}, UnanimousCase{"Zero", 1, 960}, UnanimousCase{"One", 2, 120},
                    UnanimousCase{"Two", 3, 26.5458}, UnanimousCase{"Four", 4, 9.5998}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(ImpactOf, NeighbourAtDistanceTwoAddsExactlyNothingUnderTheSquareRoot)
{
    Settings choice = testsupport::OneDimensionChoices();
    choice.Impact = item::ImpactRoot2;
    choice.DistancePar = 1;
    Model m = testsupport::SetUpModel(choice);
    testsupport::FillGrid(m, [](int, int) { return 3; });
    // Each neighbour adds 2 less the effect of distance 2. That effect has to be exactly 2, or 480
    // small remainders would show in this exact comparison and only the cost would not be left.
    EXPECT_EQ(ImpactOf(m, 5, 5, 1), 0.0 - m.Threshold * 2);
}

// Every choice of transform and weight, both dimensions, over random grids: the fast
// path must give the reference's value bit for bit.
struct PathCase {
    int Impact, DistancePar, DimSize, Dist;
};

class FastPath : public testing::TestWithParam<PathCase> {};

TEST_P(FastPath, EqualsReferenceBitForBit)
{
    const PathCase& c = GetParam();
    Settings choice;
    choice.Impact = c.Impact;
    choice.DistancePar = c.DistancePar;
    choice.DimSize = c.DimSize;
    choice.Dist1 = c.Dist;
    choice.Dist2 = c.Dist;
    for (bool wide : {true, false})
    for (std::uint32_t seed : {3u, 1001u}) {
        Model m = testsupport::SetUpModel(choice, seed);
        // Set after the set-up and before the first sum, so that both ways of summing inside the
        // fast path are run.
        m.Fast.UseBaselineSum(!wide);
        // 37 shares no factor with the row length 50, so the sampled agents move through the
        // columns instead of staying in a few.
        for (int agent = 1; agent <= AgentCount; agent += 37) {
            int x = AgentColumn(agent), y = AgentRow(agent);
            ImpactList fast{};
            ImpactsOf(m, x, y, fast);
            // Kept now, because the ImpactOf calls below overwrite SwitchCost. After the loop it
            // holds the cost of the last candidate, and ImpactsOf must have left the same.
            double fastCost = m.SwitchCost;
            for (int s = 1; s <= m.StrategyCount; ++s) {
                double reference = ImpactOf(m, x, y, s);
                // Comparing bytes is stricter than ==, which takes 0.0 and -0.0 as equal.
                ASSERT_EQ(std::memcmp(&fast[s], &reference, sizeof(double)), 0)
                    << "agent " << agent << " candidate " << s << ": " << fast[s] << " vs " << reference;
            }
            ASSERT_EQ(fastCost, m.SwitchCost);
        }
    }
}

// 5 transforms by 5 weights by 3 populations make 75 cases: five strategies, two strategies, and
// two dimensions.
std::vector<PathCase> AllPathCases()
{
    std::vector<PathCase> cases;
    for (int impact = 0; impact < 5; ++impact)
        for (int par = 0; par < 5; ++par) {
            cases.push_back({impact, par, 0, item::Uniform});
            cases.push_back({impact, par, 0, item::Group12});
            cases.push_back({impact, par, 1, item::Minority04});
        }
    return cases;
}

std::string PathCaseName(const PathCase& c)
{
    // Indexed by Dist, so the order must follow the values of the one-dimensional items.
    // Two-dimensional cases don't read it; they use a single distribution, so their names stay
    // unique without one.
    static const char* dists[] = {"Uniform", "Bimodal", "Skewed", "Group12"};
    return "Impact" + std::to_string(c.Impact) + "Par" + std::to_string(c.DistancePar) +
           (c.DimSize == 0 ? std::string("OneDim") + dists[c.Dist] : std::string("TwoDim"));
}

void PrintTo(const PathCase& c, std::ostream* os) { *os << PathCaseName(c); }

INSTANTIATE_TEST_SUITE_P(AllChoices, FastPath, testing::ValuesIn(AllPathCases()),
                         [](const testing::TestParamInfo<PathCase>& info) { return PathCaseName(info.param); });

}  // namespace
