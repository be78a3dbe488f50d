#include "model/explain.h"
#include "model/impact.h"
#include "model/update.h"
#include "tests/support/model_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace model;

// A small world where every term of the sums is a whole number, so that equal totals
// are exactly equal: two strategies ("Group 1,2"), spatial weight 1 ("nb"), distance
// effect d, one ring. The agent at (3, 3) holds 1 and has three neighbours of strategy
// 2 and one of 1: impacts 2 + 3 = 5 for strategy 1 and 1 + 6 = 7 for strategy 2.
Settings SmallWholeChoices(int thresholdMillionths)
{
    Settings c = testsupport::OneDimensionChoices(item::Group12);
    c.DistancePar = 0;
    c.Impact = item::ImpactLinear;
    c.Threshold = thresholdMillionths;
    c.Size = PackedSize(5, 5);
    c.Radius = 1;
    return c;
}

int ThreeAgainstOne(int x, int y)
{
    return (y == 3 && (x == 2 || x == 4)) || (x == 3 && y == 2) ? 2 : 1;
}

struct AgentCase {
    const char* Name;
    Settings Choice;
    int X, Y;
    std::function<int(int, int)> Grid;  // none: the set-up's population
    std::vector<int> Tied;              // the strategies tied at the top, where known
    double Margin = -1;                 // where known
};

void PrintTo(const AgentCase& c, std::ostream* os) { *os << c.Name; }

class ExplainedAgents : public testing::TestWithParam<AgentCase> {};

// The explanation is taken on the population as the visit finds it, then the model's
// own visit decides: a choice named must be the one adopted without a draw; no choice
// means one draw among exactly the tied strategies.
TEST_P(ExplainedAgents, ChoiceIsTheModelsDecisionAtThatVisit)
{
    const AgentCase& c = GetParam();
    Model m = testsupport::SetUpModel(c.Choice, 20201, WorldOf(c.Choice));
    if (c.Grid)
        testsupport::FillGrid(m, c.Grid);
    const DecisionExplained told = ExplainDecision(m, c.X, c.Y);

    EXPECT_EQ(told.Own, StrategyOf(m, c.X, c.Y));
    ASSERT_EQ(told.Candidates.size(), static_cast<std::size_t>(m.StrategyCount));
    for (const CandidateWeight& candidate : told.Candidates) {
        EXPECT_EQ(candidate.Total, ImpactOf(m, c.X, c.Y, candidate.Strategy)) << "strategy " << candidate.Strategy;
        EXPECT_EQ(candidate.Total, candidate.Impact - candidate.Cost);
        EXPECT_EQ(candidate.Cost, SwitchCostOf(m, candidate.Strategy, told.Own));
    }
    if (!c.Tied.empty())
        EXPECT_EQ(told.Tied, c.Tied);
    if (c.Margin >= 0)
        EXPECT_EQ(told.Margin, c.Margin);
    EXPECT_EQ(told.Margin == 0, told.Tied.size() > 1);

    platform::RandomGenerator before = m.Random;
    std::int32_t changes = 0;
    UpdateAgent(m, c.X, c.Y, changes);
    const int adopted = StrategyOf(m, c.X, c.Y);
    if (told.Choice) {
        EXPECT_EQ(adopted, *told.Choice);
        EXPECT_EQ(m.Random.Seed, before.Seed) << "a choice named is made without a draw";
    } else {
        ASSERT_GT(told.Tied.size(), 1u);
        EXPECT_EQ(adopted, told.Tied[before.Random(static_cast<std::uint32_t>(told.Tied.size()))]);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExplainedAgents,
    testing::Values(AgentCase{"DefaultWorldMiddle", Settings{}, 25, 25, {}, {}},
                    AgentCase{"CornerReachesAcrossTheWrap", Settings{}, 1, 1, {}, {}},
                    AgentCase{"TwoDimensions", testsupport::TwoDimensionChoices(), 50, 50, {}, {}},
                    AgentCase{"BimodalLastRow", testsupport::OneDimensionChoices(item::Bimodal), 17, 50, {}, {}},
                    // 5 - 0 against 7 - 2: a tie that a draw decides.
                    AgentCase{"TieDrawDecides", SmallWholeChoices(2000000), 3, 3, ThreeAgainstOne, {1, 2}, 0},
                    // 5 - 0 against 7 - 2.5: the cost keeps the agent where it is.
                    AgentCase{"CostKeepsOwn", SmallWholeChoices(2500000), 3, 3, ThreeAgainstOne, {1}, 0.5},
                    // 5 - 0 against 7 - 1: the neighbours win.
                    AgentCase{"NeighboursWin", SmallWholeChoices(1000000), 3, 3, ThreeAgainstOne, {2}, 1}),
    [](const auto& info) { return std::string(info.param.Name); });

// Every visit of a round, one after another as the population changes under them.
TEST(ExplainedAgents, EveryVisitOfARoundFollowsItsExplanation)
{
    for (Settings choice : {SmallWholeChoices(2000000), testsupport::TwoDimensionChoices(), Settings{}}) {
        if (choice.Size == Settings{}.Size) {
            choice.Size = PackedSize(12, 9);
            choice.Radius = 3;
        }
        Model m = testsupport::SetUpModel(choice, 7, WorldOf(choice));
        int ties = 0;
        for (int y = 1; y <= m.Height(); ++y)
            for (int x = 1; x <= m.Width(); ++x) {
                const DecisionExplained told = ExplainDecision(m, x, y);
                platform::RandomGenerator before = m.Random;
                std::int32_t changes = 0;
                UpdateAgent(m, x, y, changes);
                const int adopted = StrategyOf(m, x, y);
                if (told.Choice) {
                    ASSERT_EQ(adopted, *told.Choice) << x << "," << y;
                } else {
                    ++ties;
                    ASSERT_EQ(adopted, told.Tied[before.Random(static_cast<std::uint32_t>(told.Tied.size()))]);
                }
            }
        if (choice.Threshold == 2000000) {
            EXPECT_GT(ties, 0) << "the whole-number world has ties to show";
        }
    }
}

TEST(ExplainedAgents, FixedAgentKeepsItsOwnAndWarmRuleNamesNoChoice)
{
    Settings choice = SmallWholeChoices(1000000);
    Model m = testsupport::SetUpModel(choice, 3, WorldOf(choice));
    testsupport::FillGrid(m, ThreeAgainstOne);
    std::vector<std::uint8_t> mask(25, 0);
    mask[AgentNumber(m.Torus(), 3, 3) - 1] = 1;
    SetFixed(m, mask);
    DecisionExplained told = ExplainDecision(m, 3, 3);
    EXPECT_TRUE(told.Fixed);
    EXPECT_EQ(told.Choice, 1);
    EXPECT_EQ(told.Tied, std::vector<int>{2});

    SetFixed(m, {});
    m.Choice.Temperature = 1000000;
    told = ExplainDecision(m, 3, 3);
    EXPECT_FALSE(told.Choice.has_value()) << "at a temperature a draw always decides";
    ImpactList totals{}, weights{};
    totals[1] = 5;
    totals[2] = 6;
    const double total = TemperatureWeights(totals, 2, 1.0, weights);
    EXPECT_EQ(told.Candidates[0].Chance, weights[1] / total);
    EXPECT_EQ(told.Candidates[1].Chance, weights[2] / total);
}

}  // namespace
