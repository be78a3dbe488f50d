#include "model/update.h"
#include "tests/support/model_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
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

// The choice at a temperature, against weights worked out apart from the program (the
// library's exponential in extended precision): one draw r always, and the strategy
// whose share of the running sum holds r x total. Draws that fall within a hair of a
// boundary between two shares are passed over, as the two exponentials may part there.
struct WarmCase {
    const char* Name;
    int N;
    ImpactList Impacts;
    double Temperature;
};

void PrintTo(const WarmCase& c, std::ostream* os) { *os << c.Name; }

class ChooseAtTemperatureCases : public testing::TestWithParam<WarmCase> {};

TEST_P(ChooseAtTemperatureCases, OneDrawAndTheShareItFallsIn)
{
    const WarmCase& c = GetParam();
    long double weights[SlotCount + 1]{}, total = 0;
    double top = c.Impacts[1];
    for (int s = 2; s <= c.N; ++s)
        top = std::max(top, c.Impacts[s]);
    for (int s = 1; s <= c.N; ++s)
        total += weights[s] = std::exp(static_cast<long double>(c.Impacts[s] - top) / c.Temperature);
    int checked = 0;
    for (std::uint32_t seed = 0; seed < 400; ++seed) {
        platform::RandomGenerator random;
        random.Seed = seed * 2654435761u;
        platform::RandomGenerator expectedDraws = random;
        const std::uint8_t chosen = ChooseAtTemperature(c.Impacts, c.N, c.Temperature, random);
        const long double bar = expectedDraws.RandomReal() * total;
        EXPECT_EQ(random.Seed, expectedDraws.Seed) << "exactly one draw";
        long double below = 0;
        int expected = c.N;
        bool nearBoundary = false;
        for (int s = 1; s <= c.N; ++s) {
            if (std::fabs(below + weights[s] - bar) < 1e-12L * total)
                nearBoundary = true;
            if (below + weights[s] > bar) {
                expected = s;
                break;
            }
            below += weights[s];
        }
        if (nearBoundary)
            continue;
        ++checked;
        EXPECT_EQ(chosen, expected) << "draw " << static_cast<double>(bar / total);
    }
    EXPECT_GT(checked, 300) << "too many draws near a boundary to tell";
}

INSTANTIATE_TEST_SUITE_P(Cases, ChooseAtTemperatureCases,
    testing::Values(WarmCase{"EqualImpactsAreUniform", 5, List({2, 2, 2, 2, 2}), 0.5},
                    WarmCase{"SpreadAtOne", 5, List({5, 7, 9, 3, 7}), 1.0},
                    WarmCase{"SpreadAtThreeHalves", 4, List({-1.25, 0.5, 0.25, -3}), 1.5},
                    WarmCase{"TwoStrategiesNearlyEven", 2, List({0.25, 0.2}), 0.1},
                    // Impacts far apart against the temperature: the others weigh 0 and
                    // the top is always taken, with its draw all the same.
                    WarmCase{"ColdAgainstTheGaps", 5, List({900, 950, 949.5, -900, 0}), 0.000001},
                    WarmCase{"HotFlattensLargeImpacts", 5, List({900, 950, 949.5, -900, 0}), 1000},
                    WarmCase{"TiedTopSharesWithoutATieDraw", 4, List({3, 8, 8, 1}), 0.01}),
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
    Settings choice = testsupport::TwoDimensionChoices();
    choice.Threshold = 100000;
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
    Settings choice = testsupport::OneDimensionChoices();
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
    Settings choice = testsupport::OneDimensionChoices(item::Group12);
    choice.DistancePar = 4;
    choice.Impact = item::ImpactLinear;
    choice.Threshold = 100000;  // 0.1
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

// Whole rounds in a shuffled order: planned visits (with and without kept decisions),
// unplanned fast visits and the reference must leave the same grid, change counts and
// generator state, and so must planned visits that keep decisions with their leeway
// through changes around them (from round 3 on, where few agents change) and those that
// drop them at any change. Halfway through round 3 the impact form changes, as the window may
// change it at any visit: nothing summed or kept before may decide after it; where a
// row says so the temperature is switched on and off every 97 visits from round 2 on. At a temperature every decision weighs
// the whole sums, so none is kept; with noise, every round changes many agents.
struct RoundsCase {
    const char* Name;
    Settings Choice;
    int TemperatureToggled = 0;  // millionths; 0 for none
    int Rounds = 5;
    bool LeewayKeeps = false;  // leeways must keep decisions that changes would drop
};

void PrintTo(const RoundsCase& c, std::ostream* os) { *os << c.Name; }

class PlannedRounds : public testing::TestWithParam<RoundsCase> {};

TEST_P(PlannedRounds, DecideExactlyAsUnplannedAndReference)
{
    struct Variant {
        ImpactPath Path;
        bool Planned, Reuse, Leeway = true;
    };
    struct Result {
        std::vector<std::uint8_t> Grid;
        std::uint32_t Seed;
        std::int32_t Changes;
        std::int64_t Reused;
    };
    std::vector<Result> results;
    for (Variant v : {Variant{ImpactPath::Reference, false, false}, Variant{ImpactPath::Fast, false, false},
                      Variant{ImpactPath::Fast, true, false}, Variant{ImpactPath::Fast, true, true},
                      Variant{ImpactPath::Fast, true, true, false}}) {
        Model m = testsupport::SetUpModel(GetParam().Choice, 31337, WorldOf(GetParam().Choice));
        m.Fast.SetReuse(v.Reuse);
        m.Fast.SetLeeway(v.Leeway);
        std::int32_t changes = 0;
        for (int round = 1; round <= GetParam().Rounds; ++round) {
            std::vector<std::int32_t> order(AgentCount);
            for (int k = 0; k < AgentCount; ++k)
                order[k] = k + 1;
            for (int k = 0; k < AgentCount; ++k)
                std::swap(order[m.Random.Random(AgentCount)], order[m.Random.Random(AgentCount)]);
            if (v.Planned)
                PlanVisits(m, order.data(), AgentCount);
            for (int k = 0; k < AgentCount; ++k) {
                if (round == 3 && k == AgentCount / 2)
                    m.Choice.Impact = m.Choice.Impact == item::ImpactRU ? item::ImpactLinear : item::ImpactRU;
                if (round >= 2 && k % 97 == 0 && GetParam().TemperatureToggled > 0)
                    m.Choice.Temperature = m.Choice.Temperature > 0 ? 0 : GetParam().TemperatureToggled;
                UpdateAgent(m, AgentColumn(order[k]), AgentRow(order[k]), changes, v.Path);
            }
        }
        Result r{{}, m.Random.Seed, changes, m.Fast.Reused()};
        for (int x = 1; x <= GridSize; ++x)
            for (int y = 1; y <= GridSize; ++y)
                r.Grid.push_back(StrategyOf(m, x, y));
        results.push_back(r);
    }
    EXPECT_GT(results[0].Changes, 0);
    EXPECT_EQ(results[2].Reused, 0) << "reuse switched off";
    if (GetParam().Choice.Temperature == 0 && GetParam().TemperatureToggled == 0 && GetParam().Choice.Noise == 0) {
        EXPECT_GT(results[3].Reused, 0) << "settling rounds reuse kept decisions";
    }
    if (GetParam().LeewayKeeps) {
        EXPECT_GT(results[3].Reused, results[4].Reused) << "leeways keep decisions through changes";
    }
    for (std::size_t k = 1; k < results.size(); ++k) {
        EXPECT_EQ(results[k].Changes, results[0].Changes) << "variant " << k;
        EXPECT_EQ(results[k].Seed, results[0].Seed) << "variant " << k;
        EXPECT_EQ(results[k].Grid, results[0].Grid) << "variant " << k;
    }
}

Settings RoundsChoice(Settings choice, int impact, int distancePar, int temperature = 0, int noise = 0)
{
    choice.Impact = impact;
    choice.DistancePar = distancePar;
    choice.Temperature = temperature;
    choice.Noise = noise;
    return choice;
}

// Equal weights make exact ties common, so draws must line up too.
INSTANTIATE_TEST_SUITE_P(Choices, PlannedRounds,
    testing::Values(RoundsCase{"OneDimensionSquareEqualWeights",
                               RoundsChoice(testsupport::OneDimensionChoices(), item::ImpactSquare, 0)},
                    RoundsCase{"TwoDimensionsSquareEqualWeights",
                               RoundsChoice(testsupport::TwoDimensionChoices(item::Minority04), item::ImpactSquare, 0)},
                    RoundsCase{"OneDimensionGroupsInvertedUFourthPower",
                               RoundsChoice(testsupport::OneDimensionChoices(item::Group12), item::ImpactRU, 4)},
                    RoundsCase{"TwoDimensionsRootSquareWeights",
                               RoundsChoice(testsupport::TwoDimensionChoices(item::HighCorr), item::ImpactRoot2, 3)},
                    RoundsCase{"OneDimensionNoisyFourthPower",
                               RoundsChoice(testsupport::OneDimensionChoices(), item::ImpactLinear, 4, 0, 20000)},
                    // Settled patterns under slight noise: decisions kept with their leeway.
                    RoundsCase{"OneDimensionSlightNoiseSquareWeights",
                               RoundsChoice(testsupport::OneDimensionChoices(), item::ImpactLinear, 3, 0, 10000), 0,
                               12, true},
                    RoundsCase{"OneDimensionSlightNoiseEqualWeights",
                               RoundsChoice(testsupport::OneDimensionChoices(), item::ImpactSquare, 0, 0, 20000), 0,
                               12, true},
                    RoundsCase{"TwoDimensionsSlightNoiseRootWeights",
                               RoundsChoice(testsupport::TwoDimensionChoices(item::Minority04), item::ImpactRU, 2, 0,
                                            10000),
                               0, 12, true},
                    RoundsCase{"OneDimensionGroupsSlightNoiseFourthPower",
                               RoundsChoice(testsupport::OneDimensionChoices(item::Group12), item::ImpactRoot4, 4, 0,
                                            20000),
                               0, 12, true},
                    RoundsCase{"OneDimensionWarmFourthPower",
                               RoundsChoice(testsupport::OneDimensionChoices(), item::ImpactLinear, 4, 500000)},
                    RoundsCase{"TwoDimensionsWarmEqualWeights",
                               RoundsChoice(testsupport::TwoDimensionChoices(item::Minority04), item::ImpactSquare, 0,
                                            2000000)},
                    RoundsCase{"OneDimensionGroupsWarmAndNoisy",
                               RoundsChoice(testsupport::OneDimensionChoices(item::Group12), item::ImpactRU, 2, 250000,
                                            50000)},
                    // Sums taken ahead to decide may stop early; from a switch on they
                    // must be whole.
                    RoundsCase{"TemperatureToggledFourthPower",
                               RoundsChoice(testsupport::OneDimensionChoices(), item::ImpactLinear, 4), 1000000}),
    [](const auto& info) { return std::string(info.param.Name); });

// The agent at (25, 25) among neighbours split evenly between 2 and 4, under "R U" with
// equal weights: candidates 2 and 4 tie exactly whenever the agent pays the same to
// switch to either.
Model TieModel(std::uint32_t seed, int own)
{
    Settings choice = testsupport::OneDimensionChoices();
    choice.Impact = item::ImpactRU;
    choice.DistancePar = 0;
    Model m = testsupport::SetUpModel(choice, seed);
    WriteStrategy(m, 25, 25, static_cast<std::uint8_t>(own));
    for (int n = 0; n < NeighbourCount; ++n) {
        NeighbourCell c = NeighbourOf(25, 25, n);
        WriteStrategy(m, c.Column, c.Row, n % 2 == 0 ? 2 : 4);
    }
    return m;
}

void VisitAlone(Model& m, int x, int y, std::int32_t& changes)
{
    const std::int32_t agent = (y - 1) * GridSize + x;
    PlanVisits(m, &agent, 1);
    UpdateAgent(m, x, y, changes);
}

// Under the opening weights (falling with the fourth power of the ring) a decision's sum
// may stop after an inner ring when the leader there cannot be caught. The agent at
// (25, 25) holds 3; rings 1 .. Inner hold a pattern, the outer rings all hold Outer. The
// planned fast visit must adopt what the reference adopts, with the same draws, whether
// the outer rings turn the inner rings' order or not.
struct OuterRingsCase {
    const char* Name;
    int Inner;
    int (*InnerStrategy)(int n);  // neighbour n (walk order) of the inner rings
    int Outer;
    int Adopted;
};

void PrintTo(const OuterRingsCase& c, std::ostream* os) { *os << c.Name; }

class OuterRings : public testing::TestWithParam<OuterRingsCase> {};

TEST_P(OuterRings, DecideAsTheWholeSum)
{
    const OuterRingsCase& c = GetParam();
    for (std::uint32_t seed = 1; seed <= 8; ++seed) {
        std::vector<std::uint8_t> adopted;
        std::vector<std::uint32_t> seeds;
        for (ImpactPath path : {ImpactPath::Reference, ImpactPath::Fast}) {
            Model m = testsupport::SetUpModel(testsupport::OneDimensionChoices(), seed);
            WriteStrategy(m, 25, 25, 3);
            for (int n = 0; n < NeighbourCount; ++n) {
                const NeighbourCell cell = NeighbourOf(25, 25, n);
                WriteStrategy(m, cell.Column, cell.Row,
                              static_cast<std::uint8_t>(cell.Ring <= c.Inner ? c.InnerStrategy(n) : c.Outer));
            }
            std::int32_t changes = 0;
            if (path == ImpactPath::Fast)
                VisitAlone(m, 25, 25, changes);
            else
                UpdateAgent(m, 25, 25, changes, path);
            adopted.push_back(m.StrategyGrid[25][25][1]);
            seeds.push_back(m.Random.Seed);
        }
        ASSERT_EQ(adopted[1], adopted[0]) << "seed " << seed;
        ASSERT_EQ(seeds[1], seeds[0]) << "seed " << seed;
        if (c.Adopted != 0) {
            EXPECT_EQ(adopted[0], c.Adopted) << "seed " << seed;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Patterns, OuterRings,
    testing::Values(
        // Ring 1 ties 2 and 4; the outer rings break the tie.
        OuterRingsCase{"TieOfRingOneBrokenOutside", 1, [](int n) { return n % 2 == 0 ? 2 : 4; }, 4, 4},
        // Ring 1 holds 1 throughout: a lead nothing outside can catch.
        OuterRingsCase{"LeadOfRingOneKept", 1, [](int) { return 1; }, 5, 1},
        // Rings 1 and 2 mix 2 and 4, a little more 2, about the agent's 3; rings 3 .. 15
        // hold 4: the agent stays between them.
        OuterRingsCase{"MixedInnerRingsAboutTheMiddle", 2,
                       [](int n) { return n < 4 ? (n % 2 == 0 ? 2 : 4) : n < 9 ? 2 : 4; }, 4, 3},
        // Rings 1 .. 3 put 2 ahead by more than rings 4 .. 15 all holding 4 can add.
        OuterRingsCase{"LeadOfThreeRingsKept", 3, [](int n) { return n < 4 ? 2 : n % 3 == 0 ? 4 : 2; }, 4, 2},
        // Every ring ties 2 and 4 exactly: one draw between them.
        OuterRingsCase{"TieThroughEveryRing", 15, [](int n) { return n % 2 == 0 ? 2 : 4; }, 4, 0}),
    [](const auto& info) { return std::string(info.param.Name); });

// Without a switching cost the tie holds whichever of 2 and 4 the agent holds. Visits in
// successive planned rounds take the kept decision whenever the last one kept the
// agent's strategy, and each must still draw once between the tied strategies.
TEST(KeptDecisions, ATieTakenFromAKeptDecisionStillDraws)
{
    std::int64_t reused = 0;
    for (std::uint32_t seed = 1; seed <= 10; ++seed) {
        Model m = TieModel(seed, 2);
        m.Threshold = 0;
        std::int32_t changes = 0;
        for (int visit = 0; visit < 6; ++visit) {
            platform::RandomGenerator expected = m.Random;
            const std::uint32_t r = expected.Random(2);
            VisitAlone(m, 25, 25, changes);
            ASSERT_EQ(m.Random.Seed, expected.Seed) << "seed " << seed << " visit " << visit;
            ASSERT_EQ(m.StrategyGrid[25][25][1], r == 0 ? 2 : 4) << "seed " << seed << " visit " << visit;
        }
        reused += m.Fast.Reused();
    }
    EXPECT_GT(reused, 0);
}

// The agent holds 3, so 2 and 4 tie and it draws and switches. Its own switch makes the
// strategy it took the cheaper one: the next visit must decide afresh, without a tie and
// so without a draw, where the decision kept from the first visit would draw again.
TEST(KeptDecisions, AnAgentWhoseOwnStrategyChangedDecidesAfresh)
{
    for (std::uint32_t seed = 1; seed <= 6; ++seed) {
        Model m = TieModel(seed, 3);
        std::int32_t changes = 0;
        platform::RandomGenerator expected = m.Random;
        const std::uint8_t taken = expected.Random(2) == 0 ? 2 : 4;
        VisitAlone(m, 25, 25, changes);
        ASSERT_EQ(m.StrategyGrid[25][25][1], taken);
        ASSERT_EQ(m.Random.Seed, expected.Seed);
        VisitAlone(m, 25, 25, changes);
        EXPECT_EQ(m.StrategyGrid[25][25][1], taken);
        EXPECT_EQ(m.Random.Seed, expected.Seed) << "no tie, no draw";
        EXPECT_EQ(m.Fast.Reused(), 0);
        EXPECT_EQ(changes, 1);
    }
}

// A cell written from outside between rounds drops the kept decisions of the agents
// within reach of it (the agent's own cell and cells up to distance 15 across the
// torus's edges), and only those.
struct ReachCase {
    const char* Name;
    int AgentX, AgentY, CellX, CellY;
    bool Reused;
};

void PrintTo(const ReachCase& c, std::ostream* os) { *os << c.Name; }

class KeptDecisionReach : public testing::TestWithParam<ReachCase> {};

TEST_P(KeptDecisionReach, ChangesWithinReachDropTheDecision)
{
    const ReachCase& c = GetParam();
    Settings choice = testsupport::OneDimensionChoices();
    Model m = testsupport::SetUpModel(choice, 99);
    testsupport::FillGrid(m, [](int, int) { return 3; });
    std::int32_t changes = 0;
    VisitAlone(m, c.AgentX, c.AgentY, changes);
    ASSERT_EQ(m.Fast.Reused(), 0);
    WriteStrategy(m, c.CellX, c.CellY, 1);
    VisitAlone(m, c.AgentX, c.AgentY, changes);
    EXPECT_EQ(m.Fast.Reused(), c.Reused ? 1 : 0);
    EXPECT_EQ(m.StrategyGrid[c.AgentX][c.AgentY][1], 3);
}

INSTANTIATE_TEST_SUITE_P(Cells, KeptDecisionReach,
    testing::Values(ReachCase{"OwnCell", 25, 25, 25, 25, false}, ReachCase{"Ring15Column", 25, 25, 40, 25, false},
                    ReachCase{"Ring15Diagonal", 25, 25, 18, 33, false}, ReachCase{"Ring16", 25, 25, 41, 25, true},
                    ReachCase{"Ring16Diagonal", 25, 25, 17, 33, true},
                    ReachCase{"Ring15AcrossBothEdges", 1, 1, 44, 43, false},
                    ReachCase{"Ring16AcrossBothEdges", 1, 1, 43, 42, true},
                    ReachCase{"Ring15AcrossTheRightEdge", 48, 10, 13, 10, false},
                    ReachCase{"Ring16AcrossTheRightEdge", 48, 10, 14, 10, true}),
    [](const auto& info) { return std::string(info.param.Name); });

// The same over whole worlds: with every agent's decision kept, one cell written from
// outside drops exactly the decisions of the agents within reach of it, in worlds wide
// enough that a row of a neighbourhood spans several words of kept decisions, and with
// the cell where that row crosses from one word to the next or wraps around the torus.
struct DropCase {
    const char* Name;
    World Torus;
    int CellX, CellY;
};

void PrintTo(const DropCase& c, std::ostream* os) { *os << c.Name; }

class KeptDecisionDrop : public testing::TestWithParam<DropCase> {};

// Kept decisions held either way, and handed from one way to the other after the
// change and before the agents around it are visited.
TEST_P(KeptDecisionDrop, OneChangeDropsExactlyTheDecisionsWithinReach)
{
    const DropCase& c = GetParam();
    const World& w = c.Torus;
    struct Hold {
        const char* Name;
        bool Before, After;
    };
    for (const Hold hold : {Hold{"tied sets", false, false}, Hold{"bits", true, true},
                            Hold{"tied sets, then bits", false, true}, Hold{"bits, then tied sets", true, false}}) {
        SCOPED_TRACE(hold.Name);
        Model m = testsupport::SetUpModel(testsupport::OneDimensionChoices(), 99, w);
        testsupport::FillGrid(m, [](int, int) { return 3; });
        m.Fast.HoldKeptInBits(hold.Before);
        std::int32_t changes = 0;
        for (int y = 1; y <= w.Height; ++y)
            for (int x = 1; x <= w.Width; ++x)
                UpdateAgent(m, x, y, changes);
        ASSERT_EQ(m.Fast.Reused(), 0);
        WriteStrategy(m, c.CellX, c.CellY, 1);
        // The changed agent's own visit finds the change and drops the decisions around it.
        UpdateAgent(m, c.CellX, c.CellY, changes);
        m.Fast.HoldKeptInBits(hold.After);
        std::vector<std::string> wrong;
        for (int y = 1; y <= w.Height; ++y)
            for (int x = 1; x <= w.Width; ++x) {
                if (x == c.CellX && y == c.CellY)
                    continue;
                const std::int64_t before = m.Fast.Reused();
                UpdateAgent(m, x, y, changes);
                const int dx = std::abs(x - c.CellX), dy = std::abs(y - c.CellY);
                const bool within = std::min(dx, w.Width - dx) + std::min(dy, w.Height - dy) <= w.Radius;
                if ((m.Fast.Reused() > before) == within)
                    wrong.push_back("(" + std::to_string(x) + ", " + std::to_string(y) +
                                    (within ? ") kept" : ") dropped"));
            }
        EXPECT_EQ(changes, 1) << "only the written cell, back to its neighbours' 3";
        EXPECT_TRUE(wrong.empty()) << wrong.size() << " agents, the first " << wrong.front();
    }
}

INSTANTIATE_TEST_SUITE_P(Worlds, KeptDecisionDrop,
    testing::Values(DropCase{"ThreeBySevenOneRing", World{3, 7, 1, 0}, 2, 7},
                    DropCase{"FiftyMiddle", World{}, 25, 25},
                    DropCase{"FiftyCorner", World{}, 1, 50},
                    DropCase{"RowAcrossTwoWords", World{130, 40, 15, 0}, 64, 20},
                    DropCase{"RowFromTheSecondWord", World{130, 40, 15, 0}, 81, 1},
                    DropCase{"RowEndingAtAWordsEnd", World{64, 40, 15, 0}, 49, 33},
                    DropCase{"RowWrappingAtAWordsEnd", World{64, 40, 15, 0}, 60, 5},
                    DropCase{"ThirtyFourRingsMiddle", World{80, 70, 34, 0}, 40, 35},
                    DropCase{"ThirtyFourRingsOverAWholeWord", World{200, 70, 34, 0}, 97, 35},
                    DropCase{"ThirtyFourRingsAcrossBothEdges", World{80, 70, 34, 0}, 78, 3}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
