// Runs in worlds other than the default: known answers written down once, fixed
// agents, a given population and interventions, through the run driver.
#include "model/entropy.h"
#include "model/setup.h"
#include "run/fingerprint.h"
#include "run/run_driver.h"
#include "run/run_history.h"
#include "run/run_log.h"
#include "tests/support/model_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numeric>
#include <optional>
#include <span>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Plays whole seeded runs in small or oblong worlds and compares their logs, fingerprints and
// round-by-round grids with written-down answers or with a second run. A display that keeps the
// log lines and a RunHistory that keeps the grids are handed to PlayRun, and the tests read both
// afterwards. The Play helper sets the seed anew on each call, so two runs of one model differ
// only through its choices, its fixed agents or a given grid. The intervention test steps the
// rounds itself, because it has to act between two of them.
class LogDisplay : public run::SilentDisplay {
public:
    std::vector<std::string> Lines;
    void AppendLogLine(const std::string& line) override { Lines.push_back(line); }
};

// Makes one string of the log, so that a known answer can be written as a single literal and
// compared in one go.
std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += (text.empty() ? "" : "|") + line;
    return text;
}

// Takes the settings by value, so the round limit is set on a copy and can wrap a fixture call
// inside a table row.
model::Settings WithRounds(model::Settings c, int rounds)
{
    c.Rounds = rounds;
    return c;
}

struct KnownWorldRun {
    const char* Name;
    // Width, height, radius and noise in millionths: {40, 40, 10, 50000} is a 40x40 world with
    // radius 10 and 5% noise.
    model::World Shape;
    model::Settings Choice;
    std::uint32_t Seed;
    const char* Log;  // lines joined by '|'
    const char* Fingerprint;
};

void PrintTo(const KnownWorldRun& c, std::ostream* os) { *os << c.Name; }

class KnownWorldRuns : public testing::TestWithParam<KnownWorldRun> {};

TEST_P(KnownWorldRuns, LogAndFingerprint)
{
    const KnownWorldRun& known = GetParam();
    auto m = std::make_unique<model::Model>(known.Shape);
    m->Choice = known.Choice;
    // The seed must be set before PlayRun, whose set-up already draws from the generator.
    m->Random.SetFixedSeed(known.Seed);
    LogDisplay display;
    run::RunHistory history;
    run::PlayRun(*m, display, '.', &history);
    EXPECT_EQ(Joined(display.Lines), known.Log);
    EXPECT_EQ(run::FingerprintText(run::Fingerprint(*m)), known.Fingerprint);

    // Checked apart from the model's own counting: each round's changes are the cells
    // that differ from the round before, its counts add up to the world's agents, and
    // its entropy is the sum over the shares of the agents that hold each strategy.
    const int agents = known.Shape.AgentCount();
    // LastRound is itself a valid index, and round 0 is the population as set up, so a run of 7
    // rounds has 8 grids.
    for (int r = 0; r <= history.LastRound(); ++r) {
        const auto grid = history.Cells(r);
        // Has to stop the test on failure: the loop over k below indexes two rounds' grids with
        // one size.
        ASSERT_EQ(grid.size(), static_cast<std::size_t>(agents));
        // Only strategies that occur get an entry, so the logarithm below is never taken of 0.
        std::map<int, int> counts;
        for (std::uint8_t s : grid)
            ++counts[s];
        double entropy = 0;
        int total = 0;
        for (auto [s, count] : counts) {
            const double p = static_cast<double>(count) / agents;
            // Natural logarithm: two strategies with half the agents each give ln 2 = 0.6931, and
            // five equal shares give ln 5 = 1.6094, just above the 1.6090 that opens the 80x40
            // run.
            entropy -= p * std::log(p);
            total += count;
            EXPECT_EQ(history.Round(r).Counts[static_cast<std::size_t>(s)], count) << "round " << r;
        }
        EXPECT_EQ(total, agents);
        // A tolerance is needed because the same sum built up in another way may differ in its
        // last bits.
        EXPECT_NEAR(history.Round(r).Entropy, entropy, 1e-12) << "round " << r;
        // Round 0 has no round before it to differ from.
        if (r > 0) {
            const auto before = history.Cells(r - 1);
            int differ = 0;
            for (std::size_t k = 0; k < grid.size(); ++k)
                differ += grid[k] != before[k];
            EXPECT_EQ(history.Round(r).Changes, differ) << "round " << r;
        }
    }
}

// A log line reads round, changes, entropy; round 0 has no changes to show. In "1 : 13  0.9303" 13
// of the 21 agents changed in round 1. The three runs without noise end after five rounds in a row
// with 0 changes, well short of the 50 allowed, while the noisy one plays all 50. The closing rows
// form a square table with one row per strategy: five, two or four here.
INSTANTIATE_TEST_SUITE_P(Runs, KnownWorldRuns,
    testing::Values(
        KnownWorldRun{"ThreeBySevenOneRing", {3, 7, 1, 0}, WithRounds(testsupport::OneDimensionChoices(), 50), 11,
                      "0 : 1.5931|1 : 13  0.9303|2 : 2  0.9557|3 : 0  0.9557|4 : 0  0.9557"
                      "|5 : 0  0.9557|6 : 0  0.9557|7 : 0  0.9557|Normal End of Job"
                      "| 0.0 1.0 2.0 3.0 4.0| 1.0 0.0 1.0 2.0 3.0| 2.0 1.0 0.0 1.0 2.0"
                      "| 3.0 2.0 1.0 0.0 1.0| 4.0 3.0 2.0 1.0 0.0",
                      "a3015469e3923854"},
        KnownWorldRun{"EightyByFortyFiveRings", {80, 40, 5, 0}, WithRounds(testsupport::OneDimensionChoices(), 50), 3,
                      "0 : 1.6090|1 : 1823  1.2452|2 : 292  1.1301|3 : 76  1.0997|4 : 17  1.0953"
                      "|5 : 5  1.0940|6 : 0  1.0940|7 : 0  1.0940|8 : 0  1.0940|9 : 0  1.0940"
                      "|10 : 0  1.0940|Normal End of Job| 0.0 1.0 2.0 3.0 4.0| 1.0 0.0 1.0 2.0 3.0"
                      "| 2.0 1.0 0.0 1.0 2.0| 3.0 2.0 1.0 0.0 1.0| 4.0 3.0 2.0 1.0 0.0",
                      "9752070dcd6943c3"},
        KnownWorldRun{"ThirtyOneByFiftyGroups", {31, 50, 15, 0},
                      WithRounds(testsupport::OneDimensionChoices(model::item::Group12), 50), 9,
                      "0 : 0.6767|1 : 359  0.6103|2 : 79  0.5634|3 : 26  0.5443|4 : 14  0.5334"
                      "|5 : 3  0.5310|6 : 0  0.5310|7 : 0  0.5310|8 : 0  0.5310|9 : 0  0.5310"
                      "|10 : 0  0.5310|Normal End of Job| 0.0 1.0| 1.0 0.0",
                      "06555942ee9c9865"},
        KnownWorldRun{"FortySquareNoisyTwoDimensions", {40, 40, 10, 50000},
                      WithRounds(testsupport::TwoDimensionChoices(), 50), 21,
                      "0 : 1.3646|1 : 657  1.3740|2 : 222  1.3767|3 : 169  1.3762|4 : 153  1.3764"
                      "|5 : 148  1.3762|6 : 142  1.3767|7 : 135  1.3760|8 : 147  1.3770|9 : 136  1.3795"
                      "|10 : 119  1.3783|11 : 110  1.3786|12 : 125  1.3812|13 : 119  1.3801"
                      "|14 : 125  1.3787|15 : 118  1.3793|16 : 144  1.3814|17 : 147  1.3808"
                      "|18 : 121  1.3811|19 : 123  1.3825|20 : 135  1.3815|21 : 140  1.3801"
                      "|22 : 122  1.3822|23 : 130  1.3834|24 : 121  1.3824|25 : 119  1.3835"
                      "|26 : 129  1.3821|27 : 124  1.3829|28 : 116  1.3821|29 : 118  1.3826"
                      "|30 : 126  1.3827|31 : 139  1.3834|32 : 115  1.3835|33 : 116  1.3828"
                      "|34 : 115  1.3828|35 : 132  1.3832|36 : 139  1.3823|37 : 108  1.3823"
                      "|38 : 108  1.3811|39 : 101  1.3823|40 : 102  1.3829|41 : 133  1.3791"
                      "|42 : 144  1.3803|43 : 133  1.3811|44 : 126  1.3821|45 : 126  1.3809"
                      "|46 : 116  1.3806|47 : 111  1.3816|48 : 122  1.3821|49 : 135  1.3814"
                      "|50 : 143  1.3806|Normal End of Job| 0.0 1.0 1.0 2.0| 1.0 0.0 2.0 1.0"
                      "| 1.0 2.0 0.0 1.0| 2.0 1.0 1.0 0.0",
                      "0b6c8174a1edf52d"}),
    [](const auto& info) { return std::string(info.param.Name); });

// Holds copies of all it reports, so it outlives the display and history that are local to Play.
struct PlayedRun {
    std::vector<std::string> Log;
    std::string Fingerprint;
    // Indexed by round, then by agent number less one; entry 0 is the starting population.
    std::vector<std::vector<std::uint8_t>> Grids;
    std::vector<std::optional<std::int32_t>> Changes;
};

// An empty givenGrid leaves the population to the run's own set-up. The model keeps its choices
// and any fixed agents from one call to the next; only the generator is put back to the seed.
PlayedRun Play(model::Model& m, std::uint32_t seed, std::span<const std::uint8_t> givenGrid = {})
{
    m.Random.SetFixedSeed(seed);
    LogDisplay display;
    run::RunHistory history;
    run::PlayRun(m, display, '.', &history, givenGrid);
    PlayedRun played{display.Lines, run::FingerprintText(run::Fingerprint(m)), {}, {}};
    for (int r = 0; r <= history.LastRound(); ++r) {
        const auto grid = history.Cells(r);
        played.Grids.emplace_back(grid.begin(), grid.end());
        played.Changes.push_back(history.Round(r).Changes);
    }
    return played;
}

// A run given its own set-up's grid is the very run it came from; given another grid,
// it starts from that one.
TEST(GivenPopulation, TheSetUpsOwnGridGivesTheSameRun)
{
    // 23x17 gives 391 agents. The 3% noise matters: later rounds go on drawing, so the replay
    // matches only if a given grid leaves the generator where the set-up would have.
    const model::World world{23, 17, 6, 30000};
    model::Model m(world);
    m.Choice = testsupport::OneDimensionChoices(model::item::Bimodal);
    const PlayedRun original = Play(m, 5150);
    // Grids[2] is used below, so the run must have reached round 2.
    ASSERT_GT(original.Grids.size(), 2u);
    const PlayedRun replayed = Play(m, 5150, original.Grids[0]);
    EXPECT_EQ(replayed.Log, original.Log);
    EXPECT_EQ(replayed.Fingerprint, original.Fingerprint);
    EXPECT_EQ(replayed.Grids, original.Grids);

    // The grid of round 2 now stands as round 0 with the generator back at its start, so this is a
    // new run and not the original's continuation.
    const PlayedRun branched = Play(m, 5150, original.Grids[2]);
    EXPECT_EQ(branched.Grids[0], original.Grids[2]);
    EXPECT_NE(branched.Log, original.Log);
}

TEST(GivenPopulation, RefusesAGridOfAnotherSizeOrWithUnknownStrategies)
{
    model::Model m(model::World{10, 12, 3, 0});
    m.Choice = testsupport::OneDimensionChoices(model::item::Group12);  // strategies 1 and 2
    // The sizes are one agent short of 120 and the 50x50 of a default world; the strategies 0 and
    // 3 lie just outside 1 .. 2 on either side.
    struct Case {
        const char* Name;
        std::vector<std::uint8_t> Grid;
        const char* Message;
    } cases[] = {
        {"TooShort", std::vector<std::uint8_t>(119, 1), "has 119 agents: the world has 10x12 = 120"},
        {"DefaultWorldsSize", std::vector<std::uint8_t>(2500, 1), "has 2500 agents"},
        {"StrategyZero", std::vector<std::uint8_t>(120, 0), "holds strategy 0: strategies run 1 .. 2"},
        {"StrategyAboveTheCount", std::vector<std::uint8_t>(120, 3), "holds strategy 3: strategies run 1 .. 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Caught by hand instead of with EXPECT_THROW, because the message is checked too. An
        // exception of another type is not caught here and fails the test.
        try {
            Play(m, 1, c.Grid);
            ADD_FAILURE() << "taken";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(c.Message), std::string::npos) << e.what();
        }
    }
}

// Noise keeps every free agent moving for the whole run; the fixed ones never move.
TEST(FixedAgents, NeverChangeOverALongRun)
{
    const model::World world{20, 15, 3, 250000};
    model::Model m(world);
    m.Choice = WithRounds(testsupport::OneDimensionChoices(), 100);
    // One entry per agent of the 20x15 world, agent n at index n - 1. Steps of 11 from 1 to 298
    // fix 28 agents and leave 272 free.
    std::vector<std::uint8_t> fixed(300, 0);
    for (int n = 1; n <= 300; n += 11)
        fixed[static_cast<std::size_t>(n - 1)] = 1;
    model::SetFixed(m, fixed);
    const PlayedRun played = Play(m, 808);
    // Round 0 and 100 played rounds: the noise must have kept the run from ending early.
    ASSERT_EQ(played.Grids.size(), 101u);
    int moved = 0;
    for (std::size_t r = 1; r < played.Grids.size(); ++r)
        for (std::size_t k = 0; k < fixed.size(); ++k) {
            // Fixed agents are compared with round 0, so a slow drift would show as well; free
            // ones with the round before, so that each move counts.
            if (fixed[k])
                ASSERT_EQ(played.Grids[r][k], played.Grids[0][k]) << "agent " << k + 1 << " round " << r;
            else
                moved += played.Grids[r][k] != played.Grids[r - 1][k];
        }
    // Guards against a run in which nobody moves, where the check on the fixed agents would prove
    // nothing. 272 free agents over 100 rounds have 27200 chances to move.
    EXPECT_GT(moved, 1000);
}

// After round 2 a block of agents is set to strategy 1: the history's round 2 shows the
// block, and round 3's changes are the cells its own decisions changed from there.
TEST(Intervention, ShowsInTheHistoryAndTheNextRoundCountsOnlyDecisions)
{
    const model::World world{30, 20, 4, 0};
    model::Model m(world);
    m.Choice = testsupport::OneDimensionChoices();
    m.Random.SetFixedSeed(31);
    LogDisplay display;
    run::RunHistory history;
    run::RunState state{};
    // Attached before InitRun, so that the history's round numbers start with the set-up as round
    // 0.
    state.History = &history;
    run::SetRounds(state, m);
    run::InitRun(state, m, display, '.');
    run::RoundStepper stepper(state, m, display, '.');
    ASSERT_TRUE(stepper.PlayRound());
    ASSERT_TRUE(stepper.PlayRound());

    // A mask over the 600 agents, where nonzero means the agent is to be set. Rows 5 .. 14 and
    // columns 8 .. 22 mark 10 x 15 = 150 of them.
    std::vector<std::uint8_t> block(600, 0);
    for (int y = 5; y <= 14; ++y)
        for (int x = 8; x <= 22; ++x)
            block[run::GridIndex(world, x, y)] = 1;
    run::Intervene(state, m, block, 1);
    // Read after Intervene, so this is the altered grid; round 3 is compared with it further down.
    const auto round2 = history.Cells(2);
    for (std::size_t k = 0; k < block.size(); ++k)
        if (block[k]) {
            ASSERT_EQ(round2[k], 1) << "agent " << k + 1;
        }
    EXPECT_EQ(history.Round(2).Counts[1], m.StrategyFreq[1][1]);
    // At least 150 and not exactly, as agents outside the block may hold strategy 1 already.
    EXPECT_GE(m.StrategyFreq[1][1], 150);
    double entropy = 0;
    model::StrategyEntropy(m, entropy);
    // Compared without a tolerance: the history must hold the very value that StrategyEntropy
    // gives for the altered population.
    EXPECT_EQ(history.Round(2).Entropy, entropy);

    ASSERT_TRUE(stepper.PlayRound());
    const auto round3 = history.Cells(3);
    int differ = 0;
    for (std::size_t k = 0; k < round3.size(); ++k)
        differ += round3[k] != round2[k];
    // Without this, a round in which nothing happened would pass the two checks below with 0 on
    // each side.
    EXPECT_GT(differ, 0);
    EXPECT_EQ(history.Round(3).Changes, differ);
    EXPECT_EQ(state.Changes, differ);
    // These choices have strategies 1 .. 5, so 6 is the first one refused.
    EXPECT_THROW(run::Intervene(state, m, block, 6), std::invalid_argument);
}

}  // namespace

namespace {

struct FixedShareCase {
    const char* Name;
    int Share;     // millionths
    int Strategy;  // model::FixedOwn or 1 .. K
    std::vector<int> Agents;  // the agents the share fixes, ascending
};

void PrintTo(const FixedShareCase& c, std::ostream* os) { *os << c.Name; }

class FixedShares : public testing::TestWithParam<FixedShareCase> {};

// The fixed share's draw is its own stream: the run's set-up is the one without a share
// (own) or differs at the drawn agents alone (a strategy), the drawn agents are the
// known ones of the seed (worked out by hand from the definition), and they never move.
TEST_P(FixedShares, DrawTheKnownAgentsOnTheRunsOwnSetUp)
{
    const FixedShareCase& c = GetParam();
    const model::World world{23, 17, 6, 30000};
    model::Model m(world);
    m.Choice = WithRounds(testsupport::OneDimensionChoices(model::item::Bimodal), 60);
    // Played before the share is set, from the same seed, as the measure for the held run.
    const PlayedRun plain = Play(m, 5150);
    m.Choice.FixedShare = c.Share;
    m.Choice.FixedStrategy = c.Strategy;
    const PlayedRun held = Play(m, 5150);

    std::vector<std::uint8_t> mask(391, 0);
    for (int agent : c.Agents)
        mask[static_cast<std::size_t>(agent - 1)] = 1;
    // The mask is worked out here from choices, agent count and seed alone, without a run, and
    // must name the same agents that the run holds.
    EXPECT_EQ(model::FixedShareMask(m.Choice, 391, 5150), mask);
    for (std::size_t k = 0; k < mask.size(); ++k) {
        // A drawn agent starts at the given strategy, or at its own from the set-up with FixedOwn;
        // an agent not drawn starts as in the plain run. After round 0 the free agents may go
        // other ways, so only the drawn ones are followed.
        const std::uint8_t expected =
            mask[k] != 0 && c.Strategy != model::FixedOwn ? static_cast<std::uint8_t>(c.Strategy) : plain.Grids[0][k];
        ASSERT_EQ(held.Grids[0][k], expected) << "agent " << k + 1;
        if (mask[k] != 0) {
            for (const auto& grid : held.Grids)
                ASSERT_EQ(grid[k], expected) << "agent " << k + 1;
        }
    }
    // With no agent drawn the run is the plain one.
    if (c.Agents.empty())
        EXPECT_EQ(held.Log, plain.Log);
    else
        EXPECT_NE(held.Log, plain.Log);
}

// 5% of 391 is 19.55, rounded to 20 agents. One list serves both cases with this share, since the
// strategy they are held at has no part in the draw.
const std::vector<int> FivePercentOf391 = {2,   5,   6,   31,  48,  50,  59,  80,  81,  83,
                                           112, 167, 203, 216, 217, 229, 284, 305, 318, 321};

// A share of 0 comes with strategy 3 to show that the strategy then has no effect.
INSTANTIATE_TEST_SUITE_P(
    Runs, FixedShares,
    testing::Values(FixedShareCase{"NoShareIsThePlainRun", 0, 3, {}},
                    FixedShareCase{"OwnKeepsTheSetUp", 50000, model::FixedOwn, FivePercentOf391},
                    FixedShareCase{"HeldAtStrategyFive", 50000, 5, FivePercentOf391},
                    // 0.1% of 391 is 0.391 agents: none.
                    FixedShareCase{"RoundedToNoAgent", 1000, 2, {}},
                    FixedShareCase{"EveryAgent", 1000000, 1, [] {
                                       // Builds the agents 1 .. 391 in place, as a full share must
                                       // fix each of them.
                                       std::vector<int> all(391);
                                       std::iota(all.begin(), all.end(), 1);
                                       return all;
                                   }()}),
    [](const auto& info) { return std::string(info.param.Name); });

// A model that played a run with a drawn share frees those agents for a run without
// one, and a mask given to it after a share is the given one.
TEST(FixedShares, ARunWithoutAShareFreesTheDrawnAgents)
{
    const model::World world{20, 15, 3, 0};
    model::Model m(world);
    m.Choice = WithRounds(testsupport::OneDimensionChoices(), 40);
    const PlayedRun plain = Play(m, 77);
    m.Choice.FixedShare = 300000;
    Play(m, 77);
    // Makes sure that the share of 30% left fixed agents behind in the model; otherwise there
    // would be nothing to free.
    EXPECT_FALSE(m.FixedAgents().empty());
    m.Choice.FixedShare = 0;
    const PlayedRun again = Play(m, 77);
    EXPECT_TRUE(m.FixedAgents().empty());
    // The earlier share must leave no trace: the same seed gives the first run's log and final
    // state again.
    EXPECT_EQ(again.Log, plain.Log);
    EXPECT_EQ(again.Fingerprint, plain.Fingerprint);

    m.Choice.FixedShare = 300000;
    Play(m, 77);
    std::vector<std::uint8_t> given(300, 0);
    given[7] = 1;
    // Takes the place of the mask just drawn. Index 7 is agent 8, and the run below, without a
    // share, must keep this mask and not clear it.
    model::SetFixed(m, given);
    m.Choice.FixedShare = 0;
    Play(m, 77);
    int fixedAgents = 0;
    for (int n = 1; n <= 300; ++n)
        fixedAgents += model::IsFixed(m, n) ? 1 : 0;
    EXPECT_TRUE(model::IsFixed(m, 8));
    // Exactly one: the agents drawn for the share are free again, and the given one has stayed
    // fixed through the run.
    EXPECT_EQ(fixedAgents, 1);
}

}  // namespace
