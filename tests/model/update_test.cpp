#include "model/update.h"
#include "tests/support/model_fixture.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

using namespace model;

struct ChoiceCase {
    const char* Name;
    int N;
    ImpactList Impacts;               // positions 1 .. N
    std::vector<int> TiedInOrder;     // the strategies a draw of 0, 1, ... adopts
};

void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.Name; }

class ChooseStrategyCases : public testing::TestWithParam<ChoiceCase> {};

TEST_P(ChooseStrategyCases, OneDrawAmongExactlyTheTiedOrNone)
{
    const ChoiceCase& c = GetParam();
    for (std::uint32_t seed = 0; seed < 60; ++seed) {
        platform::RandomGenerator random;
        random.Seed = seed * 2654435761u;
        platform::RandomGenerator expectedDraws = random;
        std::uint8_t chosen = ChooseStrategy(c.Impacts, c.N, random);
        if (c.TiedInOrder.size() == 1) {
            EXPECT_EQ(chosen, c.TiedInOrder[0]);
            EXPECT_EQ(random.Seed, expectedDraws.Seed) << "no tie, no draw";
        } else {
            std::uint32_t r = expectedDraws.Random(static_cast<std::uint32_t>(c.TiedInOrder.size()));
            EXPECT_EQ(chosen, c.TiedInOrder[r]);
            EXPECT_EQ(random.Seed, expectedDraws.Seed) << "exactly one draw";
        }
    }
}

ImpactList List(std::initializer_list<double> values)
{
    ImpactList list{};
    int i = 1;
    for (double v : values)
        list[i++] = v;
    return list;
}

INSTANTIATE_TEST_SUITE_P(Cases, ChooseStrategyCases,
    testing::Values(ChoiceCase{"UniqueBest", 5, List({5, 7, 9, 3, 7}), {3}},
                    ChoiceCase{"ThreeTied", 5, List({5, 7, 7, 3, 7}), {2, 3, 5}},
                    ChoiceCase{"TwoStrategiesTied", 2, List({-1.5, -1.5}), {1, 2}},
                    ChoiceCase{"TwoStrategiesUnique", 2, List({0.25, -1.5}), {1}},
                    ChoiceCase{"AllFourTied", 4, List({2, 2, 2, 2}), {1, 2, 3, 4}},
                    ChoiceCase{"TinyDifferenceIsNoTie", 4, List({1.0, 1.0 + 1e-15, 1.0, 0.0}), {2}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(UpdateAgent, KeepsAUniqueBestOwnStrategyWithoutDrawOrChange)
{
    Model m = testsupport::SetUpModel(testsupport::OneDimensionChoices());
    testsupport::FillGrid(m, [](int, int) { return 3; });
    std::uint32_t seed = m.Random.Seed;
    std::int32_t changes = 0;
    UpdateAgent(m, 17, 4, changes);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(m.StrategyGrid[17][4][1], 3);
    EXPECT_EQ(m.Random.Seed, seed);
}

TEST(UpdateAgent, TwoDimensionSwitchRewritesBothSlotsAsOneChange)
{
    Choices choice = testsupport::TwoDimensionChoices();
    choice.Threshold = 0;
    Model m = testsupport::SetUpModel(choice);
    testsupport::FillGrid(m, [](int x, int y) { return x == 9 && y == 9 ? 2 : 3; });
    std::int32_t changes = 0;
    UpdateAgent(m, 9, 9, changes);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(m.StrategyGrid[9][9][1], 1);
    EXPECT_EQ(m.StrategyGrid[9][9][2], 0);
}

// Neighbours split evenly between 2 and 4 around an agent holding 3, under "R U" with
// equal weights: candidates 2 and 4 tie exactly at the top.
TEST(UpdateAgent, ExactTieOnTheGridDrawsBetweenTheTiedStrategies)
{
    Choices choice = testsupport::OneDimensionChoices();
    choice.Impact = item::ImpactRU;
    choice.DistancePar = 0;
    for (ImpactPath path : {ImpactPath::Fast, ImpactPath::Reference}) {
        std::set<int> adopted;
        for (std::uint32_t seed = 1; seed <= 40; ++seed) {
            Model m = testsupport::SetUpModel(choice, seed);
            WriteStrategy(m, 25, 25, 3);
            for (int n = 0; n < NeighbourCount; ++n) {
                NeighbourCell c = NeighbourOf(25, 25, n);
                WriteStrategy(m, c.Column, c.Row, n % 2 == 0 ? 2 : 4);
            }
            platform::RandomGenerator expected = m.Random;
            std::uint32_t r = expected.Random(2);
            std::int32_t changes = 0;
            UpdateAgent(m, 25, 25, changes, path);
            ASSERT_EQ(m.Random.Seed, expected.Seed);
            ASSERT_EQ(changes, 1);
            ASSERT_EQ(m.StrategyGrid[25][25][1], r == 0 ? 2 : 4);
            adopted.insert(m.StrategyGrid[25][25][1]);
        }
        EXPECT_EQ(adopted, (std::set<int>{2, 4}));
    }
}

// Agent A at (26, 25) switches from 1 to 2 at its visit; that switch, and only that,
// moves its neighbour B at (25, 25), visited next in the same planned batch. Impacts
// planned before A's switch must not decide B.
TEST(UpdateAgent, PlannedImpactsOfANeighbourAreRedoneAfterAChange)
{
    Choices choice = testsupport::OneDimensionChoices(item::Group12);
    choice.DistancePar = 4;
    choice.Impact = item::ImpactLinear;
    choice.Threshold = 0;  // 0.1
    for (bool planned : {false, true}) {
        Model m = testsupport::SetUpModel(choice);
        testsupport::FillGrid(m, [](int x, int y) {
            bool holdsTwo = (x == 24 && y == 25) || (x == 25 && y == 24) ||            // two of B's neighbours
                            (x == 27 && y == 25) || (x == 26 && y == 24) || (x == 26 && y == 26);  // A's others
            return holdsTwo ? 2 : 1;
        });
        const std::int32_t order[] = {(25 - 1) * 50 + 26, (25 - 1) * 50 + 25};
        if (planned)
            PlanVisits(m, order, 2);
        std::int32_t changes = 0;
        UpdateAgent(m, 26, 25, changes);
        ASSERT_EQ(m.StrategyGrid[26][25][1], 2) << "A switches";
        UpdateAgent(m, 25, 25, changes);
        EXPECT_EQ(m.StrategyGrid[25][25][1], 2) << (planned ? "planned" : "unplanned") << ": B follows A";
        EXPECT_EQ(changes, 2);
    }
}

// Whole rounds in a shuffled order: planned visits, unplanned fast visits and the
// reference must leave the same grid, change counts and generator state.
TEST(UpdateAgent, PlannedRoundsDecideExactlyAsUnplannedAndReference)
{
    struct Variant {
        ImpactPath Path;
        bool Planned;
    };
    for (Choices choice : {testsupport::OneDimensionChoices(), testsupport::TwoDimensionChoices(item::Minority04)}) {
        choice.DistancePar = 0;  // equal weights: many exact ties, so draws must line up too
        choice.Impact = item::ImpactSquare;
        std::vector<std::vector<std::uint8_t>> grids;
        std::vector<std::int32_t> changeCounts;
        std::vector<std::uint32_t> seeds;         // the generator's whole state after the rounds
        for (Variant v : {Variant{ImpactPath::Reference, false}, Variant{ImpactPath::Fast, false},
                          Variant{ImpactPath::Fast, true}}) {
            Model m = testsupport::SetUpModel(choice, 31337);
            std::int32_t changes = 0;
            for (int round = 0; round < 3; ++round) {
                std::vector<std::int32_t> order(AgentCount);
                for (int k = 0; k < AgentCount; ++k)
                    order[k] = k + 1;
                for (int k = 0; k < AgentCount; ++k)
                    std::swap(order[m.Random.Random(AgentCount)], order[m.Random.Random(AgentCount)]);
                if (v.Planned)
                    PlanVisits(m, order.data(), AgentCount);
                for (std::int32_t agent : order)
                    UpdateAgent(m, AgentColumn(agent), AgentRow(agent), changes, v.Path);
            }
            std::vector<std::uint8_t> grid;
            for (int x = 1; x <= GridSize; ++x)
                for (int y = 1; y <= GridSize; ++y)
                    grid.push_back(StrategyOf(m, x, y));
            grids.push_back(grid);
            seeds.push_back(m.Random.Seed);
            changeCounts.push_back(changes);
        }
        EXPECT_GT(changeCounts[0], 0);
        EXPECT_EQ(changeCounts[1], changeCounts[0]);
        EXPECT_EQ(changeCounts[2], changeCounts[0]);
        EXPECT_EQ(grids[1], grids[0]);
        EXPECT_EQ(grids[2], grids[0]);
        EXPECT_EQ(seeds[1], seeds[0]) << "the same draws";
        EXPECT_EQ(seeds[2], seeds[0]) << "the same draws";
    }
}

}  // namespace
