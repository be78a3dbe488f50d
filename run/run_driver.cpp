/*
 * Plays a run on a model: sets up the population, then visits each agent once a round in a
 * shuffled order, and recounts and tests for an end after each round. PlayRun builds a StartedRun,
 * whose RoundStepper calls the step functions visit by visit, with RunState carrying position,
 * changes and stop flag between them. The shuffle draws from the model's own generator, so adding,
 * dropping or moving a draw can change all that follows for the same seed.
 */
#include "run/run_driver.h"

#include "model/entropy.h"
#include "model/setup.h"
#include "model/update.h"
#include "run/run_history.h"
#include "run/run_log.h"

#include <utility>

namespace run {

namespace {

// Exchanges per agent in a shuffle: 2,500 agents take 25,000 exchanges, so 50,000 draws a round.
// Another value gives other runs for the same seeds.
constexpr int ShufflePasses = 10;

// Reads the counts, not the grid, so CountPopulation must have run since a cell last changed.
bool Consensus(const model::Model& m)
{
    for (int s = 1; s <= m.StrategyCount; ++s)
        if (m.StrategyFreq[1][s] == m.Agents())
            return true;
    return false;
}

}  // namespace

const char* EndRuleName(EndRule rule)
{
    switch (rule) {
    case EndRule::Limit: return "limit";
    case EndRule::Stable: return "stable";
    case EndRule::Consensus: return "consensus";
    case EndRule::Requested: return "requested";
    case EndRule::Aborted: return "aborted";
    }
    return "?";
}

void CountPopulation(model::Model& m)
{
    // The loop over the agents only adds, so the old counts have to go first.
    for (int s = 1; s <= m.StrategyCount; ++s)
        m.StrategyFreq[1][s] = 0;
    for (int x = 1; x <= m.Width(); ++x)
        for (int y = 1; y <= m.Height(); ++y)
            ++m.StrategyFreq[1][model::StrategyOf(m, x, y)];
}

void SetRounds(RunState& state, model::Model& m)
{
    m.Random.Randomize();
    // Taken once per run: a later change of the model's choices does not move the limit, whereas
    // CheckStop reads the stop rules afresh after each round.
    state.MaxRounds = model::MaxRoundsOf(m.Choice);
}

void InitRun(RunState& state, model::Model& m, RunDisplay& display, char decimalSeparator)
{
    model::DefaultValues(m);
    // After DefaultValues, which would otherwise replace the given cells, and before the fixed
    // share, entropy and counts, which must come from the population the run really starts with.
    if (!state.GivenGrid.empty())
        model::ReplaceGrid(m, state.GivenGrid);
    // A fixed share is drawn on the population the run starts from; a model that held
    // a drawn share in its last run frees those agents for a run without one.
    if (m.Choice.FixedShare > 0)
        model::DrawFixedShare(m, m.Random.LastReseed());
    else if (m.FixedFromShare)
        model::SetFixed(m, {});
    display.ShowSetUp(m);
    state.StopFlag = false;
    state.RoundNo = 0;
    model::StrategyEntropy(m, state.Entropy);
    display.AppendLogLine(OpeningLine(state.RoundNo, state.Entropy, decimalSeparator));
    // Before the record and the display's figures, which follow from StrategyFreq row 1.
    CountPopulation(m);
    if (state.History) {
        state.History->Begin(m, m.Random.LastReseed());
        state.History->Record(m, state.RoundNo, std::nullopt, state.Entropy);
    }
    display.ShowRoundFigures(m, state.RoundNo, std::nullopt, state.Entropy);
}

void StartRound(RunState& state, model::Model& m, RunDisplay& display)
{
    ++state.RoundNo;
    display.ShowRound(state.RoundNo);
    ShuffleOrder(state, m);
    // Needs the order just shuffled; it is passed from slot 1 because slot 0 is unused.
    model::PlanVisits(m, &state.RunOrder[1], m.Agents());
    // UpdateAgent gets this counter by reference at each visit, so it has to start every round at
    // zero.
    state.Changes = 0;
}

void ShuffleOrder(RunState& state, model::Model& m)
{
    const int agents = m.Agents();
    state.RunOrder.resize(static_cast<std::size_t>(agents) + 1);
    // Each round starts again from 1 .. N rather than from the last round's order, so its order
    // depends on its own draws alone.
    for (int k = 1; k <= agents; ++k)
        state.RunOrder[static_cast<std::size_t>(k)] = k;
    // Exchanges of two drawn positions, not a Fisher-Yates shuffle: the draws decide
    // the order, and a seed must give the same order in every front end.
    const auto bound = static_cast<std::uint32_t>(agents);
    // Counted in 64 bits, so that ten times the number of agents cannot overflow an int.
    for (std::int64_t exchange = 0; exchange < std::int64_t{ShufflePasses} * agents; ++exchange) {
        // The + 1 turns a draw from 0 .. N - 1 into a position 1 .. N. Two separate statements fix
        // which position is drawn first; where both are equal the swap does nothing, but the draws
        // are still used up.
        const auto a = static_cast<std::size_t>(m.Random.Random(bound)) + 1;
        const auto b = static_cast<std::size_t>(m.Random.Random(bound)) + 1;
        std::swap(state.RunOrder[a], state.RunOrder[b]);
    }
}

void LocateAgent(RunState& state, RunDisplay& display)
{
    display.ShowPosition(state.Pos);
    // Uses the state's copy of the world, which PlayVisits sets as a round starts. With a width of
    // 50, agent 51 is in column 1 of row 2.
    state.AgentX = model::AgentColumn(state.World, state.AgentNo);
    state.AgentY = model::AgentRow(state.World, state.AgentNo);
}

void CountStrategies(RunState& state, model::Model& m, RunDisplay& display)
{
    // Row 2 keeps the counts of the round before, so it must be copied before CountPopulation
    // overwrites row 1.
    for (int s = 1; s <= m.StrategyCount; ++s)
        m.StrategyFreq[2][s] = m.StrategyFreq[1][s];
    CountPopulation(m);
    display.ShowRoundBand(m, state.RoundNo);
}

void CheckStop(RunState& state, model::Model& m, RunDisplay& display, char decimalSeparator)
{
    // Every test runs even after an earlier one fired; a later one that fires names
    // the rule, so consensus wins over a stable history, and that over the limit.
    if (state.RoundNo >= state.MaxRounds) {
        // This rule has no switch in the stop rules, so a run ends here at the latest.
        state.StopFlag = true;
        state.Rule = EndRule::Limit;
    }
    model::StrategyEntropy(m, state.Entropy);
    display.AppendLogLine(RoundLine(state.RoundNo, state.Changes, state.Entropy, decimalSeparator));
    if (state.History)
        state.History->Record(m, state.RoundNo, state.Changes, state.Entropy);
    display.ShowRoundFigures(m, state.RoundNo, state.Changes, state.Entropy);

    // Goes from the oldest slot down, so that each value is moved before it is overwritten. With
    // 7,4,2,0,0 in slots 1 .. 5 and a round without changes, the slots become 0,7,4,2,0.
    for (int k = 5; k >= 2; --k)
        m.ChangeHistory[k] = m.ChangeHistory[k - 1];
    m.ChangeHistory[1] = state.Changes;
    // Changes are counts and never negative, so the sum is 0 only when all five slots are 0.
    std::int64_t recent = 0;
    for (int k = 1; k <= 5; ++k)
        recent += m.ChangeHistory[k];
    // A rule left out of the run's stop rules lets it play on; the history of changes
    // is kept all the same.
    if (recent == 0 && (m.Choice.Stop & model::StopStable) != 0) {
        state.StopFlag = true;
        state.Rule = EndRule::Stable;
    }

    // Works on the counts CountStrategies has just made, so CheckStop must come after it.
    if ((m.Choice.Stop & model::StopConsensus) != 0 && Consensus(m)) {
        state.StopFlag = true;
        state.Rule = EndRule::Consensus;
    }
}

void Intervene(RunState& state, model::Model& m, std::span<const std::uint8_t> mask, std::uint8_t s)
{
    // The cells change first because counts, entropy and record are all derived from them; if this
    // throws, those three stay as they were.
    model::SetCells(m, mask, s);
    CountPopulation(m);
    model::StrategyEntropy(m, state.Entropy);
    if (state.History)
        state.History->Amend(m, state.Entropy);
}

void ReportEnd(RunState&, model::Model& m, RunDisplay& display, char decimalSeparator)
{
    for (const std::string& line : ClosingReport(m, decimalSeparator))
        display.AppendLogLine(line);
}

RoundStepper::RoundStepper(RunState& state, model::Model& m, RunDisplay& display, char decimalSeparator)
    : State(state), M(m), Display(display), DecimalSeparator(decimalSeparator)
{
    // Seed and entropy are read at construction, so the stepper must be made after InitRun. A run
    // abandoned in its first round then still reports the set-up's entropy.
    Result.Seed = m.Random.LastReseed();
    Result.Entropy = state.Entropy;
}

bool RoundStepper::PlayRound()
{
    // With 900 of 2,500 visits played this asks for the remaining 1,600; between rounds it asks
    // for a whole round.
    return PlayVisits(RoundUnderWay ? M.Agents() - State.Pos : M.Agents());
}

bool RoundStepper::PlayVisits(std::int64_t n)
{
    for (; n > 0 && !Done; --n) {
        // A round starts with its first visit, not at the end of the one before, so the generator
        // and the round number stay untouched while a caller pauses between rounds.
        if (!RoundUnderWay) {
            StartRound(State, M, Display);
            State.World = M.Torus();
            State.Pos = 0;
            RoundUnderWay = true;
        }
        ++State.Pos;
        State.AgentNo = State.RunOrder[static_cast<std::size_t>(State.Pos)];
        LocateAgent(State, Display);
        model::UpdateAgent(M, State.AgentX, State.AgentY, State.Changes);
        Display.ShowCell(M, State.AgentX, State.AgentY);
        // Asked before the round is closed, so an abort at the very last visit leaves that round
        // uncounted and unrecorded.
        if (Display.AbortRequested()) {
            Abandon();
            break;
        }
        if (State.Pos == M.Agents())
            EndRound();
    }
    return !Done;
}

void RoundStepper::EndRound()
{
    RoundUnderWay = false;
    CountStrategies(State, M, Display);
    CheckStop(State, M, Display, DecimalSeparator);
    // A stop asked for ends the run here; a rule that fired anyway names the end.
    if (!State.StopFlag && Display.StopRequested()) {
        State.StopFlag = true;
        State.Rule = EndRule::Requested;
    }
    // The result is brought up to date only here, once a round is complete, which keeps the visits
    // of an abandoned round out of it.
    Result.Rounds = State.RoundNo;
    Result.TotalChanges += State.Changes;
    Result.Entropy = State.Entropy;
    if (!State.StopFlag)
        return;
    if (State.Rule == EndRule::Requested)
        Display.AppendLogLine(StoppedLine(State.RoundNo));
    ReportEnd(State, M, Display, DecimalSeparator);
    // Set before Finish, which passes the rule on to the history.
    Result.Rule = State.Rule;
    Finish();
}

void RoundStepper::Abandon()
{
    // Keeps the rule of a run that has already ended, and keeps the history from being finished
    // twice.
    if (Done)
        return;
    Result.Rule = EndRule::Aborted;
    Finish();
}

void RoundStepper::Finish()
{
    Done = true;
    if (State.History)
        State.History->Finish(Result.Rule);
}

RunOutcome PlayRounds(RunState& state, model::Model& m, RunDisplay& display, char decimalSeparator)
{
    RoundStepper stepper(state, m, display, decimalSeparator);
    while (stepper.PlayRound()) {
    }
    return stepper.Outcome();
}

namespace {

// A fresh state with the round limit drawn and the population set up: a StartedRun's
// state, made before its stepper, which refers to it.
RunState SetUp(model::Model& m, RunDisplay& display, char decimalSeparator, RunHistory* history,
               std::span<const std::uint8_t> givenGrid)
{
    // History and grid must be in the state before InitRun, which reads both. The grid is only a
    // view, so the caller's cells have to live until then.
    RunState state;
    state.History = history;
    state.GivenGrid = givenGrid;
    SetRounds(state, m);
    InitRun(state, m, display, decimalSeparator);
    return state;
}

}  // namespace

// Run is declared before Stepper and so is initialised first: the stepper binds to it and reads
// the entropy and seed that the set-up leaves.
StartedRun::StartedRun(model::Model& m, RunDisplay& display, char decimalSeparator, RunHistory* history,
                       std::span<const std::uint8_t> givenGrid)
    : Run(SetUp(m, display, decimalSeparator, history, givenGrid)), Stepper(Run, m, display, decimalSeparator)
{
}

RunOutcome PlayRun(model::Model& m, RunDisplay& display, char decimalSeparator, RunHistory* history,
                   std::span<const std::uint8_t> givenGrid)
{
    StartedRun run(m, display, decimalSeparator, history, givenGrid);
    while (run.PlayRound()) {
    }
    return run.Outcome();
}

std::string EndLineOf(const RunOutcome& outcome)
{
    const std::string after = " after round " + std::to_string(outcome.Rounds);
    // Aborted leaves the switch and gets the empty text, so callers can tell by it that there is
    // no line to show.
    switch (outcome.Rule) {
    case EndRule::Limit: return "Ended: round limit" + after;
    case EndRule::Stable: return "Ended: stable" + after;
    case EndRule::Consensus: return "Ended: consensus" + after;
    case EndRule::Requested: return "Ended: stopped" + after;
    case EndRule::Aborted: break;
    }
    return "";
}

}  // namespace run
