/*
 * Plays runs of the agent model on a recording display and checks when they end, which rule is
 * reported and what reaches the display on the way. A run is set up by SetRounds and then InitRun,
 * and its rounds are played by PlayRounds or a RoundStepper; PlayRun does it all in one call and
 * is the yardstick for the stepper. Model, RunState and display are shared by these steps, so
 * choices and seed have to be in place before InitRun. Fixed seeds make two runs comparable line
 * by line, while small hand-made populations and hand-filled counts bring about each stop rule on
 * purpose.
 */
#include "model/entropy.h"
#include "run/run_driver.h"
#include "run/run_log.h"
#include "tests/support/model_fixture.h"
#include "tests/support/recording_display.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

namespace {

using testsupport::RecordingDisplay;

// Choices with two strategies at distance 1 ("Group 1,2") under the window's other
// opening choices: an agent changes only where the other strategy outweighs its own
// by more than the threshold.
model::Settings TwoStrategies()
{
    return testsupport::OneDimensionChoices(model::item::Group12);
}

// Columns 1 .. 25 hold strategy 1, columns 26 .. 50 strategy 2: at every ring each
// agent has at least as many neighbours of its own strategy as of the other, so
// nobody changes.
int Halves(int x, int)
{
    // With 50 columns the halves hold 1250 agents each, which is why the cases built on them
    // expect an entropy of ln 2.
    return x <= model::GridSize / 2 ? 1 : 2;
}

// The halves with one agent of strategy 2 deep inside the first half: it changes in
// its first visit, and then nobody does.
int HalvesWithStray(int x, int y)
{
    // The counts start at 1249 and 1251; once the stray has changed they are 1250 each, so the
    // final entropy is ln 2 here too.
    return x == 12 && y == 25 ? 2 : Halves(x, y);
}

// A single agent stands between this population and consensus: its change in round 1 makes the
// counts 2500 and 0.
int AllButOne(int x, int y)
{
    return x == 30 && y == 7 ? 2 : 1;
}

// Consensus holds before the first visit, yet a round is still played, since the rules are looked
// at when a round ends.
int AllOne(int, int)
{
    return 1;
}

// A run set up as usual whose population is then replaced by the test's own.
struct FixtureRun {
    model::Model Model;
    run::RunState State{};
    RecordingDisplay Display;
};

// InitRun fills the grid with a population of its own, so FillGrid has to follow it. The counts
// and the display's record of strategies are then taken again from the new grid; left as InitRun
// made them, they would describe agents that are gone.
std::unique_ptr<FixtureRun> SetUpWithPopulation(const model::Settings& choices,
                                                 const std::function<int(int, int)>& strategyAt)
{
    auto fixture = std::make_unique<FixtureRun>();
    fixture->Model.Choice = choices;
    fixture->Model.Random.SetFixedSeed(811);
    run::SetRounds(fixture->State, fixture->Model);
    run::InitRun(fixture->State, fixture->Model, fixture->Display, '.');
    testsupport::FillGrid(fixture->Model, strategyAt);
    run::CountPopulation(fixture->Model);
    fixture->Display.TrackStrategies(fixture->Model);
    return fixture;
}

// The figures recorded before round 1 carry no number of changes and are skipped, so entry 0 of
// the result belongs to round 1.
std::vector<int> ChangesOfRounds(const RecordingDisplay& display)
{
    std::vector<int> changes;
    for (const auto& figures : display.RoundFigures)
        if (figures.Changes)
            changes.push_back(*figures.Changes);
    return changes;
}

// The length of ChangesPerRound is also the number of rounds expected, and its last entry goes
// into the last round's line.
struct StopCase {
    const char* Name;
    int (*StrategyAt)(int, int);
    std::vector<int> ChangesPerRound;
    run::EndRule Rule;
    double FinalEntropy;
    std::optional<int> StopAfterRound = {};  // the display asks for a stop from this round's end on
};

void PrintTo(const StopCase& c, std::ostream* os) { *os << c.Name; }

class StopRules : public testing::TestWithParam<StopCase> {};

TEST_P(StopRules, RunEndsAfterTheRoundAtWhoseEndARuleHolds)
{
    const StopCase& c = GetParam();
    // Round 0 has already been shown by the set-up, so the display's lines begin with the opening
    // line and round n stands at index n.
    auto f = SetUpWithPopulation(TwoStrategies(), c.StrategyAt);
    f->Display.StopAfterRound = c.StopAfterRound;
    run::RunOutcome outcome = run::PlayRounds(f->State, f->Model, f->Display, '.');

    const int rounds = static_cast<int>(c.ChangesPerRound.size());
    EXPECT_EQ(outcome.Rounds, rounds);
    EXPECT_EQ(outcome.Rule, c.Rule) << run::EndRuleName(outcome.Rule);
    EXPECT_EQ(ChangesOfRounds(f->Display), c.ChangesPerRound);
    EXPECT_EQ(outcome.TotalChanges, std::accumulate(c.ChangesPerRound.begin(), c.ChangesPerRound.end(), 0));

    // Opening line, one line per round, "Stopped after round N" where the stop asked
    // for ended the run, then the closing report of two strategies.
    std::vector<std::string> lines = f->Display.Lines;
    // With two rounds the stop's line is at index 3, after the opening line and two round lines.
    // It is checked and taken out so that the indexes below hold for every rule.
    if (c.Rule == run::EndRule::Requested) {
        ASSERT_GT(lines.size(), static_cast<std::size_t>(rounds + 1));
        EXPECT_EQ(lines[rounds + 1], "Stopped after round " + std::to_string(rounds));
        lines.erase(lines.begin() + rounds + 1);
    }
    // The closing report is three lines here: the end line and one for each of the two strategies.
    // ASSERT guards the indexing that follows.
    ASSERT_EQ(lines.size(), 1u + rounds + 3u);
    const std::string lastRoundLine =
        run::RoundLine(rounds, c.ChangesPerRound.back(), c.FinalEntropy, '.');
    EXPECT_EQ(lines[rounds], lastRoundLine);
    EXPECT_EQ(lines[rounds + 1], "Normal End of Job");
    EXPECT_EQ(lines[rounds + 2], " 0.0 1.0");
    EXPECT_EQ(lines[rounds + 3], " 1.0 0.0");
}

// The stable rule needs the last five entries of the change history to be 0, and the history
// starts out as zeros. A quiet first round therefore stops at once, while a change in round 1 is
// pushed out of the five entries only by round 6.
INSTANTIATE_TEST_SUITE_P(
    Populations, StopRules,
    testing::Values(StopCase{"NobodyChangesStopsAfterRoundOne", Halves, {0}, run::EndRule::Stable, std::log(2.0)},
                    StopCase{"ChangesOnlyInRoundOneStopAfterRoundSix", HalvesWithStray, {1, 0, 0, 0, 0, 0},
                             run::EndRule::Stable, std::log(2.0)},
                    StopCase{"ConsensusStopsAfterItsRound", AllButOne, {1}, run::EndRule::Consensus, 0.0},
                    StopCase{"ConsensusOutranksAStableHistory", AllOne, {0}, run::EndRule::Consensus, 0.0},
                    // A stop asked for in the round where a rule fired: the rule is reported.
                    StopCase{"StopAskedWhenConsensusFiresReportsConsensus", AllButOne, {1}, run::EndRule::Consensus,
                             0.0, 1},
                    StopCase{"StopAskedWhenTheHistoryIsStableReportsStable", Halves, {0}, run::EndRule::Stable,
                             std::log(2.0), 1},
                    StopCase{"StopAskedWhileNoRuleHoldsEndsAsRequested", HalvesWithStray, {1, 0},
                             run::EndRule::Requested, std::log(2.0), 2}),
    [](const auto& info) { return std::string(info.param.Name); });

// Round limit, history and counts put in by hand, one CheckStop.
struct CheckCase {
    // Fields after Stops matter in part of the cases: Rule is a filler where the run goes on or
    // had stopped before, and Stop keeps all rules unless a case names fewer.
    const char* Name;
    int RoundNo;
    int MaxRounds;
    std::array<int, 5> HistoryBefore;  // entries 1 .. 5, entry 1 the newest
    int Changes;
    bool Consensus;
    bool StoppedBefore;
    bool Stops;
    run::EndRule Rule;  // when Stops and not StoppedBefore
    int Stop = model::AllStopRules;  // the run's stop rules
};

void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.Name; }

class CheckStopRules : public testing::TestWithParam<CheckCase> {};

TEST_P(CheckStopRules, SetsTheFlagAndNamesTheLaterRule)
{
    const CheckCase& c = GetParam();
    model::Model m = testsupport::SetUpModel(TwoStrategies());
    // Both pairs add up to 2500 agents. The counts alone are changed, not the grid, so a case can
    // have consensus without a population that shows it.
    m.StrategyFreq[1][1] = c.Consensus ? 2500 : 1300;
    m.StrategyFreq[1][2] = c.Consensus ? 0 : 1200;
    // The model's history is numbered from 1 and the case's array from 0, hence the shift by one.
    for (int k = 1; k <= 5; ++k)
        m.ChangeHistory[k] = c.HistoryBefore[k - 1];
    m.Choice.Stop = c.Stop;
    run::RunState state{};
    state.RoundNo = c.RoundNo;
    state.MaxRounds = c.MaxRounds;
    state.Changes = c.Changes;
    state.StopFlag = c.StoppedBefore;
    RecordingDisplay display;

    run::CheckStop(state, m, display, '.');

    EXPECT_EQ(state.StopFlag, c.Stops);
    // Where the flag was set beforehand the rule is not compared, because this test puts no rule
    // into the state for that earlier stop.
    if (c.Stops && !c.StoppedBefore) {
        EXPECT_EQ(state.Rule, c.Rule) << run::EndRuleName(state.Rule);
    }
    // This round's changes go in front and the oldest entry drops out: {3, 1, 4, 1, 5} with 9
    // changes becomes {9, 3, 1, 4, 1}.
    const std::array<int, 5> historyAfter = {c.Changes, c.HistoryBefore[0], c.HistoryBefore[1],
                                             c.HistoryBefore[2], c.HistoryBefore[3]};
    for (int k = 1; k <= 5; ++k)
        EXPECT_EQ(m.ChangeHistory[k], historyAfter[k - 1]) << "entry " << k;
    // The same counts go through the same function, so the two values can be compared exactly and
    // without a tolerance.
    double entropy = 0;
    model::StrategyEntropy(m, entropy);
    EXPECT_EQ(state.Entropy, entropy);
    ASSERT_EQ(display.Lines.size(), 1u);
    EXPECT_EQ(display.Lines[0], run::RoundLine(c.RoundNo, c.Changes, entropy, '.'));
}

using run::EndRule;
// The history is shifted before it is judged: {0, 0, 0, 7, 0} with a quiet round becomes {0, 0, 0,
// 0, 7} and goes on, and one more quiet round drops the 7 and stops. Where several rules hold,
// consensus is named before stable and stable before the limit; a rule left out hands its place to
// the next one that holds.
INSTANTIATE_TEST_SUITE_P(
    Cases, CheckStopRules,
    testing::Values(
        CheckCase{"ChangesBelowTheLimitGoOn", 3, 50, {5, 9, 0, 0, 0}, 2, false, false, false, EndRule::Limit},
        CheckCase{"LimitReached", 50, 50, {3, 1, 4, 1, 5}, 9, false, false, true, EndRule::Limit},
        CheckCase{"FirstRoundWithoutChange", 1, 500, {0, 0, 0, 0, 0}, 0, false, false, true, EndRule::Stable},
        CheckCase{"FourQuietRoundsKeepTheFirstRoundsChanges", 5, 500, {0, 0, 0, 7, 0}, 0, false, false, false,
                  EndRule::Limit},
        CheckCase{"FifthQuietRoundStops", 6, 500, {0, 0, 0, 0, 7}, 0, false, false, true, EndRule::Stable},
        CheckCase{"Consensus", 9, 500, {2, 3, 0, 0, 0}, 12, true, false, true, EndRule::Consensus},
        CheckCase{"StableOutranksLimit", 50, 50, {0, 0, 0, 0, 4}, 0, false, false, true, EndRule::Stable},
        CheckCase{"ConsensusOutranksLimit", 100, 100, {1, 0, 0, 0, 0}, 3, true, false, true, EndRule::Consensus},
        CheckCase{"ConsensusOutranksLimitAndStable", 150, 150, {0, 0, 0, 0, 0}, 0, true, false, true,
                  EndRule::Consensus},
        CheckCase{"AnEarlierStopIsNeverCleared", 4, 500, {6, 2, 0, 0, 0}, 8, false, true, true, EndRule::Limit},
        // Rules left out of the run's stop rules let it play on; the limit always holds.
        CheckCase{"StableLeftOutGoesOn", 6, 500, {0, 0, 0, 0, 7}, 0, false, false, false, EndRule::Limit,
                  model::StopLimit | model::StopConsensus},
        CheckCase{"ConsensusLeftOutGoesOn", 9, 500, {2, 3, 0, 0, 0}, 12, true, false, false, EndRule::Limit,
                  model::StopLimit | model::StopStable},
        CheckCase{"ConsensusLeftOutAStableHistoryStops", 150, 500, {0, 0, 0, 0, 0}, 0, true, false, true,
                  EndRule::Stable, model::StopLimit | model::StopStable},
        CheckCase{"LimitAloneStopsAtTheLimit", 50, 50, {0, 0, 0, 0, 0}, 0, true, false, true, EndRule::Limit,
                  model::StopLimit},
        CheckCase{"LimitAloneGoesOnBeforeIt", 49, 50, {0, 0, 0, 0, 0}, 0, true, false, false, EndRule::Limit,
                  model::StopLimit}),
    [](const auto& info) { return std::string(info.param.Name); });

// Two dimensions, "d^2", "Distance Par" 2, threshold 1.0, seed 17: a population that is
// still changing after round 50.
model::Settings LongRunChoices(int rounds)
{
    model::Settings c = testsupport::TwoDimensionChoices(model::item::LowCorr);
    c.Impact = model::item::ImpactSquare;
    c.DistancePar = 3;
    c.Threshold = 1000000;
    c.Rounds = rounds;
    return c;
}
constexpr std::uint32_t LongRunSeed = 17;

// Each call makes a fresh model, so two calls share nothing but their arguments. The outcome is
// handed out only to callers that pass a pointer; the others need just the record.
RecordingDisplay PlayWithSeed(const model::Settings& choices, std::uint32_t seed, run::RunOutcome* outcome = nullptr)
{
    auto m = std::make_unique<model::Model>();
    m->Choice = choices;
    m->Random.SetFixedSeed(seed);
    RecordingDisplay display;
    run::RunOutcome result = run::PlayRun(*m, display, '.');
    if (outcome)
        *outcome = result;
    return display;
}

// With the limit as the only stop rule a run that the default rules end early plays on
// to its limit, through the same rounds up to there: the rules end a run, they draw
// nothing.
TEST(StopRules, LimitAlonePlaysTheSameRunOnToItsRoundLimit)
{
    model::Settings choices = model::OpeningSettings();
    choices.Rounds = 300;
    run::RunOutcome early, full;
    const RecordingDisplay usual = PlayWithSeed(choices, 5, &early);
    // Both checks are preconditions: if the usual run reached the limit by itself, the comparison
    // below would show nothing about the rules.
    ASSERT_LT(early.Rounds, 300) << "a run that the default rules end early";
    ASSERT_NE(early.Rule, run::EndRule::Limit);
    choices.Stop = model::StopLimit;
    const RecordingDisplay limited = PlayWithSeed(choices, 5, &full);
    EXPECT_EQ(full.Rounds, 300);
    EXPECT_EQ(full.Rule, run::EndRule::Limit);
    // One entry for the opening population and one for each of the 300 rounds.
    ASSERT_EQ(limited.RoundFigures.size(), 301u);
    // The early run's last round is included, since it was played in full before a rule ended the
    // run.
    for (int round = 0; round <= early.Rounds; ++round) {
        EXPECT_EQ(limited.RoundFigures[static_cast<std::size_t>(round)].Counts,
                  usual.RoundFigures[static_cast<std::size_t>(round)].Counts)
            << "round " << round;
    }
}

// The same seed is played under limits of 500 and 50, so any difference in the first 50 rounds
// would mean that the limit itself influences the play.
TEST(RoundLimit, FiftyPlaysExactlyFiftyRoundsOfTheSameRun)
{
    run::RunOutcome longOutcome, limited;
    RecordingDisplay longRun = PlayWithSeed(LongRunChoices(500), LongRunSeed, &longOutcome);
    ASSERT_GT(longOutcome.Rounds, 50) << "the fixture must still change after round 50";

    RecordingDisplay fifty = PlayWithSeed(LongRunChoices(50), LongRunSeed, &limited);
    EXPECT_EQ(limited.Rounds, 50);
    EXPECT_EQ(limited.Rule, run::EndRule::Limit);
    // Opening line, 50 rounds, then five closing lines: the end line and one for each of the four
    // strategies.
    ASSERT_EQ(fifty.Lines.size(), 1u + 50u + 5u);
    // The first 51 lines are the opening and rounds 1 to 50. After them the runs part: the short
    // one closes while the long one has its round 51.
    EXPECT_EQ(std::vector<std::string>(fifty.Lines.begin(), fifty.Lines.begin() + 51),
              std::vector<std::string>(longRun.Lines.begin(), longRun.Lines.begin() + 51));
    EXPECT_EQ(fifty.Lines[51], "Normal End of Job");
}

TEST(PlayRun, EveryRoundVisitsEachAgentOnceAndReportsWhatChanged)
{
    RecordingDisplay display = PlayWithSeed(LongRunChoices(100), LongRunSeed);
    ASSERT_GT(display.Rounds.size(), 2u);
    const int rounds = static_cast<int>(display.Rounds.size());

    std::vector<int> positions(model::AgentCount);
    std::iota(positions.begin(), positions.end(), 1);
    // Carried from round to round, so that the counts shown before a round must be those with
    // which the previous one ended.
    std::vector<int> countsBefore = display.RoundFigures[0].Counts;
    for (int r = 0; r < rounds; ++r) {
        const RecordingDisplay::Round& round = display.Rounds[r];
        SCOPED_TRACE("round " + std::to_string(r + 1));
        EXPECT_EQ(round.RoundNo, r + 1);
        EXPECT_EQ(round.Positions, positions);
        // Sorted in a copy, because the recorded order itself is needed to compare this round with
        // the one before.
        std::vector<int> agents = round.CellsShown;
        std::sort(agents.begin(), agents.end());
        EXPECT_EQ(agents, positions) << "every agent visited once";
        if (r > 0) {
            EXPECT_NE(round.CellsShown, display.Rounds[r - 1].CellsShown) << "a fresh order every round";
        }
        EXPECT_TRUE(round.BandShown);

        // RoundFigures has the opening population at index 0, whereas Rounds starts with round 1;
        // figures r + 1 therefore belong to Rounds[r].
        const RecordingDisplay::Figures& figures = display.RoundFigures[r + 1];
        ASSERT_TRUE(figures.Changes);
        EXPECT_EQ(*figures.Changes, round.CellsChanged);
        EXPECT_EQ(round.CountsBefore, countsBefore);
        EXPECT_EQ(round.CountsAfter, figures.Counts);
        // Strategies are numbered from 1, so the sum leaves out entry 0.
        EXPECT_EQ(std::accumulate(figures.Counts.begin() + 1, figures.Counts.end(), 0), model::AgentCount);
        EXPECT_EQ(figures.Entropy, model::EntropyOfCounts(figures.Counts.data(), 4));
        EXPECT_EQ(display.Lines[r + 1], run::RoundLine(r + 1, *figures.Changes, figures.Entropy, '.'));
        countsBefore = figures.Counts;
    }

    // The order of the display's calls is part of what a front end relies on. Two rounds would
    // give SLF, RBLF, RBLF and LLLLL, the last five being the closing report's lines.
    std::string calls = "SLF";
    for (int r = 0; r < rounds; ++r)
        calls += "RBLF";
    calls += std::string(5, 'L');
    EXPECT_EQ(display.Calls, calls);
    EXPECT_EQ(display.Lines[0], run::OpeningLine(0, display.RoundFigures[0].Entropy, '.'));
}

// The seed is set once for both runs. A second run that carried on from where the generator stood,
// or kept the first run's state, would give other lines.
TEST(PlayRun, ASecondRunOnTheSameModelStartsAfresh)
{
    model::Model m;
    m.Choice = LongRunChoices(50);
    m.Random.SetFixedSeed(LongRunSeed);
    RecordingDisplay first, second;
    run::RunOutcome a = run::PlayRun(m, first, '.');
    run::RunOutcome b = run::PlayRun(m, second, '.');
    EXPECT_EQ(first.Lines, second.Lines);
    EXPECT_EQ(a.Rounds, b.Rounds);
    EXPECT_EQ(a.Seed, LongRunSeed);
}

// No seed is set here, so the one the run used is known only from its outcome. It must be the seed
// from before the first draw, or the replay would differ.
TEST(PlayRun, TheReportedSeedOfAClockSeededRunReplaysIt)
{
    model::Model m;
    m.Choice = LongRunChoices(50);
    RecordingDisplay clockSeeded;
    run::RunOutcome outcome = run::PlayRun(m, clockSeeded, '.');

    RecordingDisplay replay = PlayWithSeed(LongRunChoices(50), outcome.Seed);
    EXPECT_EQ(replay.Lines, clockSeeded.Lines);
}

TEST(PlayRun, DifferentSeedsGiveDifferentRuns)
{
    EXPECT_NE(PlayWithSeed(model::Settings{}, 1).Lines, PlayWithSeed(model::Settings{}, 2).Lines);
}

TEST(PlayRun, AStopRequestEndsTheRunAfterThatRoundWithTheClosingReport)
{
    auto m = std::make_unique<model::Model>();
    m->Choice = LongRunChoices(500);
    m->Random.SetFixedSeed(LongRunSeed);
    RecordingDisplay display;
    // The limit is 500 and this seed is still changing after round 50, so nothing but the request
    // can end the run after round 2.
    display.StopAfterRound = 2;
    run::RunOutcome outcome = run::PlayRun(*m, display, '.');
    EXPECT_EQ(outcome.Rule, run::EndRule::Requested);
    EXPECT_EQ(outcome.Rounds, 2);
    ASSERT_EQ(display.Lines.size(), 1u + 2u + 1u + 5u);
    EXPECT_EQ(display.Lines[3], "Stopped after round 2");
    EXPECT_EQ(display.Lines[4], "Normal End of Job");
}

TEST(PlayRun, AnAbortEndsTheRunAtOnceWithoutClosingReport)
{
    auto m = std::make_unique<model::Model>();
    m->Choice = LongRunChoices(500);
    m->Random.SetFixedSeed(LongRunSeed);
    RecordingDisplay display;
    // Visits are counted across rounds: 3000 is all 2500 of round 1 and 500 of round 2. Hence two
    // rounds begun, one completed.
    display.AbortAtVisit = model::AgentCount + 500;
    run::RunOutcome outcome = run::PlayRun(*m, display, '.');
    EXPECT_EQ(outcome.Rule, run::EndRule::Aborted);
    EXPECT_EQ(outcome.Rounds, 1) << "rounds completed";
    ASSERT_EQ(display.Rounds.size(), 2u);
    EXPECT_EQ(display.Rounds[1].CellsShown.size(), 500u);
    EXPECT_EQ(display.Lines.size(), 2u) << "the opening line and round 1's";
    // The outcome keeps the entropy of the last completed round; the 500 visits of the broken
    // round do not enter it.
    EXPECT_EQ(outcome.Entropy, display.RoundFigures[1].Entropy);
}

// The page plays a run one round per scheduled call; it must be PlayRun's run, and a
// stop asked for between two calls must end it after the round the next call plays.
struct SteppedRun {
    // A stepper built on these members goes on using them in later calls, so a SteppedRun has to
    // outlive its stepper.
    std::unique_ptr<model::Model> M = std::make_unique<model::Model>();
    run::RunState State{};
    RecordingDisplay Display;
    int Calls = 0;

    // Does the set-up that PlayRun would do itself. Choices and seed come first, because SetRounds
    // reads the limit from the choices and InitRun starts the run from both.
    SteppedRun(const model::Settings& choices, std::uint32_t seed)
    {
        M->Choice = choices;
        M->Random.SetFixedSeed(seed);
        run::SetRounds(State, *M);
        run::InitRun(State, *M, Display, '.');
    }
};

TEST(RoundStepper, OneRoundPerCallPlaysPlayRunsRun)
{
    run::RunOutcome whole;
    RecordingDisplay played = PlayWithSeed(LongRunChoices(50), LongRunSeed, &whole);

    SteppedRun stepped(LongRunChoices(50), LongRunSeed);
    run::RoundStepper stepper(stepped.State, *stepped.M, stepped.Display, '.');
    // The call that plays the last round already returns false, so the body runs once less than
    // there are rounds: 49 times for 50.
    while (stepper.PlayRound()) {
        ++stepped.Calls;
        EXPECT_EQ(stepped.Display.Rounds.size(), static_cast<std::size_t>(stepped.Calls)) << "one round per call";
    }
    EXPECT_TRUE(stepper.Ended());
    EXPECT_EQ(stepped.Display.Lines, played.Lines);
    EXPECT_EQ(stepped.Display.Calls, played.Calls);
    EXPECT_EQ(stepper.Outcome().Rounds, whole.Rounds);
    EXPECT_EQ(stepper.Outcome().Rule, whole.Rule);
    EXPECT_EQ(stepper.Outcome().TotalChanges, whole.TotalChanges);
    EXPECT_EQ(stepper.Outcome().Seed, LongRunSeed);

    // Remembered because a stepper that played on, or closed twice, would show it by further
    // lines.
    const std::size_t lines = stepped.Display.Lines.size();
    EXPECT_FALSE(stepper.PlayRound()) << "a call after the end plays nothing";
    EXPECT_EQ(stepped.Display.Lines.size(), lines);
}

TEST(RoundStepper, AStopAskedBetweenCallsEndsTheRunAfterTheNextRound)
{
    SteppedRun stepped(LongRunChoices(500), LongRunSeed);
    run::RoundStepper stepper(stepped.State, *stepped.M, stepped.Display, '.');
    ASSERT_TRUE(stepper.PlayRound());
    ASSERT_TRUE(stepper.PlayRound());
    // Set after two rounds have been played. The third call still plays its round in full and
    // returns false once the closing report is out.
    stepped.Display.StopAfterRound = 3;
    EXPECT_FALSE(stepper.PlayRound());
    EXPECT_EQ(stepper.Outcome().Rule, run::EndRule::Requested);
    EXPECT_EQ(stepper.Outcome().Rounds, 3);
    ASSERT_EQ(stepped.Display.Lines.size(), 1u + 3u + 1u + 5u);
    EXPECT_EQ(stepped.Display.Lines[4], run::StoppedLine(3));
    EXPECT_EQ(stepped.Display.Lines[5], "Normal End of Job");
}

// The window plays a run in pieces of as many visits as its pace allows, across round
// ends; however the run is cut, it must be PlayRun's run, call for call.
struct PiecesRow {
    const char* Name;
    std::vector<std::int64_t> Pieces;  // taken in turn until the run ends; -1: PlayRound
};

void PrintTo(const PiecesRow& row, std::ostream* os) { *os << row.Name; }

// The test keeps its own tally of visits and derives from it what the display must have recorded
// after every piece, then compares the finished run with PlayRun's.
class VisitPieces : public testing::TestWithParam<PiecesRow> {};

TEST_P(VisitPieces, PlayPlayRunsRun)
{
    run::RunOutcome whole;
    RecordingDisplay played = PlayWithSeed(LongRunChoices(50), LongRunSeed, &whole);

    SteppedRun stepped(LongRunChoices(50), LongRunSeed);
    run::RoundStepper stepper(stepped.State, *stepped.M, stepped.Display, '.');
    std::int64_t visits = 0;
    // The list of pieces is taken round and round until the run ends. It must hold something that
    // moves the run on, or the loop would not finish.
    for (std::size_t k = 0; !stepper.Ended(); k = (k + 1) % GetParam().Pieces.size()) {
        const std::int64_t piece = GetParam().Pieces[k];
        const bool goesOn = piece < 0 ? stepper.PlayRound() : stepper.PlayVisits(piece);
        EXPECT_EQ(goesOn, !stepper.Ended());
        if (piece < 0) {
            EXPECT_FALSE(stepper.InRound()) << "PlayRound ends the round under way";
            // PlayRound goes to the next multiple of 2500: from 1200 visits to 2500, and from
            // exactly 2500 on to 5000, a whole new round.
            visits = (visits / model::AgentCount + 1) * model::AgentCount;
        } else {
            visits += piece;
        }
        // Once the run has ended the tally may be too high, as the last piece can ask for more
        // visits than were left. At 0 visits no round is recorded yet and back() would have
        // nothing to return.
        if (goesOn && visits > 0) {
            // A round is closed together with its last visit, so at an exact multiple no round is
            // under way.
            EXPECT_EQ(stepper.InRound(), visits % model::AgentCount != 0);
            // Rounds begun, rounded up: 2499 and then 2 visits make 2501, and (2501 + 2499) / 2500
            // is 2.
            ASSERT_EQ(stepped.Display.Rounds.size(),
                      static_cast<std::size_t>((visits + model::AgentCount - 1) / model::AgentCount));
            // Visits in the latest round, from 1 to 2500: a tally of 2501 gives 1, and 2500 gives
            // 2500 where a plain remainder would give 0.
            EXPECT_EQ(stepped.Display.Rounds.back().CellsShown.size(),
                      static_cast<std::size_t>((visits - 1) % model::AgentCount + 1));
        }
    }
    // Equal call strings mean that cutting a run adds no call, drops none and changes no order,
    // even where a piece ends inside a round.
    EXPECT_EQ(stepped.Display.Calls, played.Calls);
    EXPECT_EQ(stepped.Display.Lines, played.Lines);
    ASSERT_EQ(stepped.Display.Rounds.size(), played.Rounds.size());
    for (std::size_t r = 0; r < played.Rounds.size(); ++r) {
        EXPECT_EQ(stepped.Display.Rounds[r].Positions, played.Rounds[r].Positions) << "round " << r + 1;
        EXPECT_EQ(stepped.Display.Rounds[r].CellsShown, played.Rounds[r].CellsShown) << "round " << r + 1;
    }
    EXPECT_EQ(stepper.Outcome().Rounds, whole.Rounds);
    EXPECT_EQ(stepper.Outcome().Rule, whole.Rule);
    EXPECT_EQ(stepper.Outcome().TotalChanges, whole.TotalChanges);
    EXPECT_FALSE(stepper.PlayVisits(1)) << "a call after the end plays nothing";
    EXPECT_EQ(stepped.Display.Lines, played.Lines);
}

// 2499 and 2 stop just before and just after a round's end; 7501 crosses three ends in one call; 0
// must play nothing and still report that the run goes on; -1 after 1200 finishes a part round,
// and the next -1 plays a whole one.
INSTANTIATE_TEST_SUITE_P(RoundStepper, VisitPieces,
                         testing::Values(PiecesRow{"OneVisitAtATime", {1}},
                                         PiecesRow{"PiecesStraddlingRoundEnds", {2499, 2}},
                                         PiecesRow{"SeveralRoundsAPiece", {3 * model::AgentCount + 1}},
                                         PiecesRow{"EmptyAndUnevenPieces", {0, 37, 2500, 1, 4999}},
                                         PiecesRow{"RoundsFinishingPartRounds", {1200, -1, -1, 2500}}),
                         [](const testing::TestParamInfo<PiecesRow>& info) { return std::string(info.param.Name); });

// A front end that learns between two pieces that its run must end (the window closed)
// ends it where it stands: the rounds completed, no closing report, recorded as aborted.
TEST(RoundStepper, AbandonedBetweenVisitsEndsWithoutClosingReport)
{
    SteppedRun stepped(LongRunChoices(50), LongRunSeed);
    run::RoundStepper stepper(stepped.State, *stepped.M, stepped.Display, '.');
    // 5700 visits: two complete rounds and 700 visits of the third, which is where Abandon must
    // leave the run.
    ASSERT_TRUE(stepper.PlayVisits(2 * model::AgentCount + 700));
    stepper.Abandon();
    EXPECT_TRUE(stepper.Ended());
    EXPECT_EQ(stepper.Outcome().Rule, run::EndRule::Aborted);
    EXPECT_EQ(stepper.Outcome().Rounds, 2);
    EXPECT_EQ(stepped.Display.Lines.size(), 3u) << "the opening line and two rounds'";
    // An abandoned run is closed to both ways of playing on; the counts below show that neither
    // added a visit or a line.
    EXPECT_FALSE(stepper.PlayVisits(1));
    EXPECT_FALSE(stepper.PlayRound());
    EXPECT_EQ(stepped.Display.Rounds.back().CellsShown.size(), 700u);
    EXPECT_EQ(stepped.Display.Lines.size(), 3u);
}

TEST(SetRounds, TakesTheRoundLimitOfTheSettings)
{
    // The window's items and numbers that are none of them alike.
    for (int limit : {50, 500, 7, 100000}) {
        model::Model m;
        m.Choice.Rounds = limit;
        run::RunState state{};
        // The limit is read from the model's choices alone, so no InitRun is needed before it.
        run::SetRounds(state, m);
        EXPECT_EQ(state.MaxRounds, limit);
    }
}

// The visiting order, drawn with the generator's arithmetic written out: from 1 .. 2500
// in place, 25,000 exchanges of position a (first draw) and b (second draw).
std::vector<std::int32_t> ExpectedOrder(std::uint32_t seed)
{
    // One entry more than there are agents, so that positions can be used as indexes from 1; entry
    // 0 is not drawn.
    std::vector<std::int32_t> order(model::AgentCount + 1);
    std::iota(order.begin(), order.end(), 0);
    // The parameter is captured by reference, so each draw moves the seed on for the next one.
    auto draw = [&seed] {
        // Unsigned 32-bit arithmetic wraps modulo 2 to the power of 32, which the generator
        // depends on.
        seed = seed * 134775813u + 1u;
        // The upper half of the 64-bit product scales the seed to 0 .. 2499. From seed 0 the first
        // draw has seed 1 and gives 1, the second has 134775814 and gives 79, so positions 1 and
        // 79 are exchanged first.
        return static_cast<int>((static_cast<std::uint64_t>(seed) * 2500u) >> 32) + 1;
    };
    for (int k = 0; k < 25000; ++k) {
        // Two statements fix which draw comes first. Inside one call's arguments the order would
        // be left open; a and b may also be equal, and the exchange then changes nothing.
        const int a = draw();
        const int b = draw();
        std::swap(order[a], order[b]);
    }
    return order;
}

TEST(ShuffleOrder, DrawsTheOrderAfreshFromTheGenerator)
{
    for (std::uint32_t seed : {0u, 1u, 20201u, 4294967295u}) {
        SCOPED_TRACE(seed);
        model::Model m;
        run::RunState state{};
        // Sevens everywhere would break the permutation check if ShuffleOrder went on from the old
        // content instead of starting from 1 .. 2500.
        state.RunOrder.assign(model::AgentCount + 1, 7);  // an earlier round's leftovers
        m.Random.Seed = seed;
        run::ShuffleOrder(state, m);

        std::vector<std::int32_t> expected = ExpectedOrder(seed);
        // Entry 0 is left out on both sides, as it stands for no agent.
        EXPECT_TRUE(std::equal(expected.begin() + 1, expected.end(), state.RunOrder.begin() + 1));
        std::vector<std::int32_t> sorted(state.RunOrder.begin() + 1, state.RunOrder.end());
        std::sort(sorted.begin(), sorted.end());
        for (int k = 1; k <= model::AgentCount; ++k)
            ASSERT_EQ(sorted[k - 1], k) << "a permutation of 1 .. 2500";

        platform::RandomGenerator after;
        after.Seed = seed;
        // 25,000 exchanges of two draws each. One draw more or less would leave another seed and
        // change everything the run draws afterwards.
        for (int k = 0; k < 50000; ++k)
            after.Random(2500);
        EXPECT_EQ(m.Random.Seed, after.Seed) << "exactly two draws per exchange";
    }
}

// Pos is the place in the visiting order and says nothing about where the agent stands; the cases
// pair unrelated values to keep the two apart.
struct LocateCase {
    const char* Name;
    int AgentNo, Pos, Column, Row;
};

void PrintTo(const LocateCase& c, std::ostream* os) { *os << c.Name; }

class LocateAgentCases : public testing::TestWithParam<LocateCase> {};

TEST_P(LocateAgentCases, NumbersRunRowByRowAndThePositionIsShown)
{
    const LocateCase& c = GetParam();
    run::RunState state{};
    state.AgentNo = c.AgentNo;
    state.Pos = c.Pos;
    RecordingDisplay display;
    // Opens the round under which the display records the position; the check reads it from
    // Rounds[0].
    display.ShowRound(1);
    run::LocateAgent(state, display);
    EXPECT_EQ(state.AgentX, c.Column);
    EXPECT_EQ(state.AgentY, c.Row);
    EXPECT_EQ(display.Rounds[0].Positions, std::vector<int>{c.Pos});
}

// With 50 agents a row, column is (n - 1) % 50 + 1 and row (n - 1) / 50 + 1. Agent 1275 gives 1274
// = 25 * 50 + 24, so column 25, row 26; agents 50 and 51 lie on either side of a row's end.
INSTANTIATE_TEST_SUITE_P(Agents, LocateAgentCases,
                         testing::Values(LocateCase{"First", 1, 17, 1, 1}, LocateCase{"EndOfRowOne", 50, 1, 50, 1},
                                         LocateCase{"StartOfRowTwo", 51, 2500, 1, 2},
                                         LocateCase{"MiddleOfTheGrid", 1275, 3, 25, 26},
                                         LocateCase{"Last", 2500, 1000, 50, 50}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
