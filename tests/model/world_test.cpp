/*
 * Checks which world shapes are accepted, that the fast update path plays as the reference path
 * does, and how noise and fixed agents behave in a single update. Shapes go both to WorldProblem
 * and to Model's constructor, and the two must agree. The path comparison builds one model per
 * path from the same seed, plays the same rounds on both and then compares the grids, the change
 * counts and the generators. The single-agent tests also watch the generator's seed, so a draw too
 * many or too few shows even where the grid comes out right.
 */
#include "model/update.h"
#include "model/world.h"
#include "tests/support/model_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace model;

struct WorldCase {
    const char* Name;
    World Shape;
    const char* Problem;  // a piece of the message, or nothing for a good world
};

// GoogleTest finds this overload by argument-dependent lookup and names a failing case with it;
// without it the struct would be printed as raw bytes.
void PrintTo(const WorldCase& c, std::ostream* os) { *os << c.Name; }

class WorldChecks : public testing::TestWithParam<WorldCase> {};

TEST_P(WorldChecks, NameWhatIsWrongAndWhatIsAllowed)
{
    const WorldCase& c = GetParam();
    const auto problem = WorldProblem(c.Shape);
    if (!c.Problem) {
        // The message is streamed only when the expectation fails, which is when problem holds a
        // value, so an empty optional is not dereferenced here.
        EXPECT_FALSE(problem.has_value()) << *problem;
        EXPECT_NO_THROW(Model{c.Shape});
        return;
    }
    // An ASSERT, since the next line dereferences problem: on an empty optional the test has to
    // end here.
    ASSERT_TRUE(problem.has_value());
    EXPECT_NE(problem->find(c.Problem), std::string::npos) << *problem;
    EXPECT_THROW(Model{c.Shape}, std::invalid_argument);
}

// A radius fits while its 2r + 1 cells are no more than the shorter side. For 31x50, radius 15
// spans 31 cells and is accepted, while 16 would span 33 and meet a cell twice; for 50x50 the
// limit is 24, spanning 49. Both ends of the noise range, 0 and NoiseScale, are accepted, and one
// step beyond either is refused.
INSTANTIATE_TEST_SUITE_P(Cases, WorldChecks,
    testing::Values(WorldCase{"Default", World{}, nullptr},
                    WorldCase{"SmallestWithOneRing", World{3, 3, 1, 0}, nullptr},
                    WorldCase{"LargestSides", World{4096, 4096, 2047, NoiseScale}, nullptr},
                    WorldCase{"OddSidesLargestRadius", World{31, 50, 15, 0}, nullptr},
                    WorldCase{"SideTooSmall", World{2, 50, 1, 0}, "each side must be 3 .. 4096"},
                    WorldCase{"SideTooLarge", World{50, 4097, 1, 0}, "each side must be 3 .. 4096"},
                    WorldCase{"RadiusCountsACellTwice", World{31, 50, 16, 0}, "must be 1 .. 15 for a 31x50"},
                    WorldCase{"NoRings", World{50, 50, 0, 0}, "must be 1 .. 24"},
                    WorldCase{"NoiseAboveOne", World{50, 50, 15, NoiseScale + 1}, "must be 0 .. 1"},
                    WorldCase{"NegativeNoise", World{50, 50, 15, -1}, "must be 0 .. 1"}),
    [](const auto& info) { return std::string(info.param.Name); });

// Worlds of odd sides and radii 1 and the largest they take: every agent's fast sums
// equal the reference's bit for bit, and rounds played through the plan (with kept
// decisions, noise and every seventh agent fixed) leave the grid, changes and generator
// of rounds played through the reference, whose sums read every neighbour, fixed or not.
struct OddWorldCase {
    const char* Name;
    World Shape;
    Settings Choice;
};

void PrintTo(const OddWorldCase& c, std::ostream* os) { *os << c.Name; }

class OddWorlds : public testing::TestWithParam<OddWorldCase> {};

TEST_P(OddWorlds, FastPathEqualsTheReference)
{
    const OddWorldCase& c = GetParam();
    const int agents = c.Shape.AgentCount();
    {
        Model m = testsupport::SetUpModel(c.Choice, 77, c.Shape);
        // Agents are numbered from 1. Small worlds are checked in full; a 31x50 world has 1550
        // agents, and a step of 13 checks 120 of them. No width used below is a multiple of 13, so
        // the sample moves across the columns.
        for (int agent = 1; agent <= agents; agent += agents > 200 ? 13 : 1) {
            const int x = AgentColumn(c.Shape, agent), y = AgentRow(c.Shape, agent);
            ImpactList fast{};
            ImpactsOf(m, x, y, fast);
            // Strategies count from 1 up to and including StrategyCount, and the list is indexed
            // by the strategy itself, so slot 0 is not compared.
            for (int s = 1; s <= m.StrategyCount; ++s) {
                const double reference = ImpactOf(m, x, y, s);
                // Compares the bytes, because == would let 0.0 pass for -0.0. Even a difference in
                // the last bit could turn a tie into a decision, and the two paths would then draw
                // differently.
                ASSERT_EQ(std::memcmp(&fast[s], &reference, sizeof reference), 0)
                    << "agent " << agent << " candidate " << s << ": " << fast[s] << " vs " << reference;
            }
        }
    }
    struct Result {
        std::vector<std::uint8_t> Grid;
        std::uint32_t Seed;
        std::int32_t Changes;
    };
    std::vector<Result> results;
    // The reference runs first, so results[0] is what results[1], the fast path, is held against.
    for (ImpactPath path : {ImpactPath::Reference, ImpactPath::Fast}) {
        World noisy = c.Shape;
        noisy.Noise = 20000;  // 0.02
        // Both passes start from seed 4242, so their grids and generators are equal until the
        // paths themselves differ.
        Model m = testsupport::SetUpModel(c.Choice, 4242, noisy);
        std::vector<std::uint8_t> fixed(static_cast<std::size_t>(agents), 0);
        // The mask is indexed by agent number minus one: entries 0, 7, 14 fix agents 1, 8, 15, the
        // same ones that the loops over before and after read.
        for (std::size_t k = 0; k < fixed.size(); k += 7)
            fixed[k] = 1;
        SetFixed(m, fixed);
        std::vector<std::uint8_t> before;
        for (int agent = 1; agent <= agents; agent += 7)
            before.push_back(StrategyOf(m, AgentColumn(noisy, agent), AgentRow(noisy, agent)));
        std::int32_t changes = 0;
        std::vector<std::int32_t> order(static_cast<std::size_t>(agents));
        for (int round = 1; round <= 4; ++round) {
            // The order starts again from 1 .. agents each round and is shuffled with the model's
            // own generator. A path that draws once too often in one round therefore also gets
            // another visiting order in the next, which makes the difference hard to miss.
            std::iota(order.begin(), order.end(), 1);
            for (int k = 0; k < 10 * agents; ++k)
                std::swap(order[m.Random.Random(agents)], order[m.Random.Random(agents)]);
            // The plan is made from the finished order and before the round's first update, since
            // the loop below visits the agents in exactly that order. The reference path goes
            // without one.
            if (path == ImpactPath::Fast)
                PlanVisits(m, order.data(), agents);
            for (std::int32_t agent : order)
                UpdateAgent(m, AgentColumn(noisy, agent), AgentRow(noisy, agent), changes, path);
        }
        std::vector<std::uint8_t> after;
        for (int agent = 1; agent <= agents; agent += 7)
            after.push_back(StrategyOf(m, AgentColumn(noisy, agent), AgentRow(noisy, agent)));
        EXPECT_EQ(after, before) << "fixed agents";
        Result r{{}, m.Random.Seed, changes};
        for (int agent = 1; agent <= agents; ++agent)
            r.Grid.push_back(StrategyOf(m, AgentColumn(noisy, agent), AgentRow(noisy, agent)));
        results.push_back(r);
    }
    // Guards the comparisons below: if no agent ever changed, two untouched grids would agree and
    // prove nothing.
    EXPECT_GT(results[0].Changes, 0);
    EXPECT_EQ(results[1].Changes, results[0].Changes);
    EXPECT_EQ(results[1].Seed, results[0].Seed);
    EXPECT_EQ(results[1].Grid, results[0].Grid);
}

Settings EqualWeights(Settings c)
{
    c.DistancePar = 0;  // exact ties are common, so draws must line up too
    return c;
}

// Many shapes sit at the limit of their shorter side: 3 allows one ring, 31 allows 15, 40 allows
// 19 and 70 allows 34. With 15 rings in a side of 31 the neighbourhood covers that side
// completely, so it wraps right up to itself. Each side is also tried as the shorter one, as in
// 31x50 and 50x31.
INSTANTIATE_TEST_SUITE_P(Worlds, OddWorlds,
    testing::Values(OddWorldCase{"ThreeBySevenOneRing", World{3, 7, 1, 0}, testsupport::OneDimensionChoices()},
                    OddWorldCase{"ThreeBySevenTwoDimensions", World{3, 7, 1, 0},
                                 EqualWeights(testsupport::TwoDimensionChoices(item::Minority04))},
                    OddWorldCase{"SevenByThree", World{7, 3, 1, 0}, EqualWeights(testsupport::OneDimensionChoices())},
                    OddWorldCase{"ThirtyOneByFiftyOneRing", World{31, 50, 1, 0},
                                 EqualWeights(testsupport::OneDimensionChoices())},
                    OddWorldCase{"ThirtyOneByFiftyFifteenRings", World{31, 50, 15, 0},
                                 testsupport::OneDimensionChoices()},
                    OddWorldCase{"FiftyByThirtyOneOneRing", World{50, 31, 1, 0},
                                 testsupport::TwoDimensionChoices(item::HighCorr)},
                    OddWorldCase{"FiftyByThirtyOneFifteenRings", World{50, 31, 15, 0},
                                 EqualWeights(testsupport::TwoDimensionChoices(item::Minority04))},
                    OddWorldCase{"SeventyWideFifteenRings", World{70, 33, 15, 0},
                                 EqualWeights(testsupport::OneDimensionChoices(item::Group12))},
                    // The opening weights, falling steeply over the rings: sums that stop
                    // after an inner ring where that settles the decision.
                    OddWorldCase{"SixtyOneByFortyNineteenRingsSteepWeights", World{61, 40, 19, 0},
                                 testsupport::OneDimensionChoices(item::Group12)},
                    OddWorldCase{"FiftyByThirtyOneTwoDimensionsSteepWeights", World{50, 31, 15, 0},
                                 testsupport::TwoDimensionChoices(item::HighCorr)},
                    // Rows of a neighbourhood wider than a word of kept decisions.
                    OddWorldCase{"EightyBySeventyThirtyFourRings", World{80, 70, 34, 0},
                                 testsupport::OneDimensionChoices(item::Group12)}),
    [](const auto& info) { return std::string(info.param.Name); });

// An agent whose neighbours all hold 3 keeps 3 without a draw; the noise then draws
// once, and below it once more among all five strategies.
TEST(Noise, AfterTheDecisionOneDrawAndBelowItAStrategyDrawnFromAll)
{
    int replaced = 0;
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        World world;
        world.Noise = 300000;  // 0.3
        Model m = testsupport::SetUpModel(testsupport::OneDimensionChoices(), seed, world);
        testsupport::FillGrid(m, [](int, int) { return 3; });
        // A copy of the generator foretells the draws without advancing the model's own. It has to
        // be taken after the setup and before the update.
        platform::RandomGenerator expected = m.Random;
        const bool below = expected.RandomReal() < 0.3;
        // The draws must come in the order UpdateAgent makes them: first the real number against
        // the noise, then, only below it, one of five, shifted from 0 .. 4 to 1 .. 5.
        const std::uint8_t strategy = below ? static_cast<std::uint8_t>(expected.Random(5) + 1) : 3;
        std::int32_t changes = 0;
        UpdateAgent(m, 8, 9, changes);
        ASSERT_EQ(m.Random.Seed, expected.Seed) << "seed " << seed;
        ASSERT_EQ(StrategyOf(m, 8, 9), strategy) << "seed " << seed;
        // The draw may give 3 again, and then nothing counts as changed although the noise struck.
        ASSERT_EQ(changes, strategy == 3 ? 0 : 1);
        replaced += below;
    }
    // Both outcomes must occur among the 40 seeds, or one branch of the expectation would go
    // untested.
    EXPECT_GT(replaced, 0);
    EXPECT_LT(replaced, 40);
}

// A fixed agent is passed over: no decision, no draw, whatever the noise and however
// strongly its neighbours pull. (That the others still feel its pull: OddWorlds.)
TEST(FixedAgents, ArePassedOverWithoutADraw)
{
    // Noise at its full scale means that an agent which is not passed over is sure to draw, so an
    // unchanged seed is real evidence.
    World world{9, 9, 1, NoiseScale};
    Model m = testsupport::SetUpModel(testsupport::OneDimensionChoices(), 5, world);
    testsupport::FillGrid(m, [](int x, int y) { return x == 5 && y == 5 ? 1 : 4; });
    std::vector<std::uint8_t> mask(81, 0);
    mask[AgentNumber(world, 5, 5) - 1] = 1;
    SetFixed(m, mask);
    // Read after the setup, so that a difference can come from the update alone.
    const std::uint32_t seed = m.Random.Seed;
    std::int32_t changes = 0;
    UpdateAgent(m, 5, 5, changes);
    EXPECT_EQ(m.Random.Seed, seed);
    EXPECT_EQ(StrategyOf(m, 5, 5), 1);
    EXPECT_EQ(changes, 0);

    // The mask needs one entry per agent; 80 entries for 81 agents are refused.
    EXPECT_THROW(SetFixed(m, std::vector<std::uint8_t>(80, 0)), std::invalid_argument);
}

}  // namespace
