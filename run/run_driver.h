// The run driver: one whole run from the round limit to the closing report, played on a
// model object and shown through a RunDisplay that the window and the runner each
// implement. The driver does not know which one it talks to.
//
// A run: SetRounds, InitRun, then rounds of StartRound (with ShuffleOrder), N visits
// (LocateAgent, UpdateAgent, the cell shown), CountStrategies (the round's band shown),
// CheckStop; after the round at whose end a stop rule holds, ReportEnd. With a fixed
// seed on the model's generator every reseed of the run starts from that seed, so the
// seed, the seven choices and the model's world determine the whole run.
//
// N = Width x Height agents, 2,500 in the default world. Agent numbers run 1 .. N row
// by row from the top; columns 1 .. Width, rows 1 .. Height; positions within a round
// 1 .. N. No Qt, no I/O: all a run shows goes through the display.
#pragma once

#include "model/model_state.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace run {

class RunHistory;

// What a run shows, named for the run, not for widgets.
class RunDisplay {
public:
    virtual ~RunDisplay() = default;
    // A fresh population has been set up: show it whole and clear the chart to its frame.
    virtual void ShowSetUp(const model::Model& m) = 0;
    // The number of the round under way (1 ..).
    virtual void ShowRound(int roundNo) = 0;
    // The position 1 .. 2500 of the visit under way within the round.
    virtual void ShowPosition(int pos) = 0;
    // The agent at column x, row y has decided (changed or not).
    virtual void ShowCell(const model::Model& m, int x, int y) = 0;
    // The strategies have been recounted after round roundNo (StrategyFreq rows 1 and 2).
    virtual void ShowRoundBand(const model::Model& m, int roundNo) = 0;
    // One more line of the run log.
    virtual void AppendLogLine(const std::string& line) = 0;
    // The figures behind the log line just appended: after set-up (roundNo 0, no
    // changes) and after every round; StrategyFreq row 1 holds the counts.
    virtual void ShowRoundFigures([[maybe_unused]] const model::Model& m, [[maybe_unused]] std::int32_t roundNo,
                                  [[maybe_unused]] std::optional<std::int32_t> changes,
                                  [[maybe_unused]] double entropy)
    {
    }
    // Asked at the end of every round: true ends the run there as a stop rule would.
    virtual bool StopRequested() { return false; }
    // Asked after every visit: true abandons the run at once, without closing report.
    virtual bool AbortRequested() { return false; }
};

// A display that shows nothing, for runs whose outcome alone counts (sweeps, benchmarks).
class SilentDisplay : public RunDisplay {
public:
    void ShowSetUp(const model::Model&) override {}
    void ShowRound(int) override {}
    void ShowPosition(int) override {}
    void ShowCell(const model::Model&, int, int) override {}
    void ShowRoundBand(const model::Model&, int) override {}
    void AppendLogLine(const std::string&) override {}
};

// The rule that ended a run; where several rules held after the same round, the later
// one in this list is reported, and a stop asked for only where no rule held.
enum class EndRule { Limit, Stable, Consensus, Requested, Aborted };
const char* EndRuleName(EndRule rule);  // "limit", "stable", "consensus", "requested", "aborted"

struct RunState {
    double Entropy = 0;
    std::int32_t MaxRounds = 0;
    bool StopFlag = false;
    std::int32_t RoundNo = 0;
    std::vector<std::int32_t> RunOrder;  // positions 1 .. N
    std::int32_t Changes = 0;
    std::int32_t Pos = 0;
    std::int32_t AgentNo = 0;
    std::int32_t AgentX = 0;
    std::int32_t AgentY = 0;
    model::World World;  // the world the rounds play in, as the model's
    // The rule that set StopFlag, the later one where several did: meaningful only
    // once StopFlag is true.
    EndRule Rule = EndRule::Limit;
    // Where the rounds are recorded, if anywhere: round 0 at InitRun, then every round
    // at CheckStop, before the display is shown its figures.
    RunHistory* History = nullptr;
    // A given population (agent order) that replaces the set-up's draws at InitRun, after
    // them, if not empty; it must fit the model's world and strategy count.
    std::span<const std::uint8_t> GivenGrid;
};

struct RunOutcome {
    std::int32_t Rounds = 0;        // rounds played
    EndRule Rule = EndRule::Limit;
    std::int64_t TotalChanges = 0;  // over all rounds
    double Entropy = 0;             // after the last round
    std::uint32_t Seed = 0;         // the seed the run's set-up drew its population from
};

// How a run ended, for a line of its own beside the log: "Ended: stable after round 12";
// nothing for a run abandoned as its window closed (Aborted).
std::string EndLineOf(const RunOutcome& outcome);

// One whole run on m with its current choices. decimalSeparator goes to the log's
// numbers. The window's Start handler and the runner both call this.
// A display's StopRequested() ends the run after the round as a stop rule would, as
// Requested, with "Stopped after round N" before the closing report; AbortRequested() ends it after the visit, without
// closing report, as Aborted, and Rounds, TotalChanges and Entropy then tell the rounds
// completed before it. With a history, every round of the run is recorded in it (the
// run's earlier record is dropped at set-up) and the end rule with it.
// With a given grid, the run starts from it in place of the set-up's draws (which are
// still drawn, so the generator goes on as it would): see RunState::GivenGrid.
RunOutcome PlayRun(model::Model& m, RunDisplay& display, char decimalSeparator, RunHistory* history = nullptr,
                   std::span<const std::uint8_t> givenGrid = {});

// The rounds of a run from the state InitRun left, to the end and its closing report:
// the part of PlayRun after SetRounds and InitRun. Tests call it to play rounds on a
// population of their own put in after InitRun (recounted with CountPopulation).
RunOutcome PlayRounds(RunState& state, model::Model& m, RunDisplay& display, char decimalSeparator);

// The rounds of a run a piece at a time, through the same steps as PlayRounds (which is
// this stepper played to the end): for front ends that must hand control back between
// rounds or within one, like the browser page, whose rounds are scheduled by the
// browser, and the window, whose timer plays as many visits as its pace allows. However
// the run is cut into pieces, it is the same run: the same draws in the same order and
// the same calls of the display. Holds references to the state, the model and the
// display, which must outlive it.
class RoundStepper {
public:
    // The rounds from the state InitRun left.
    RoundStepper(RunState& state, model::Model& m, RunDisplay& display, char decimalSeparator);
    // Plays the rest of the round under way, or the next round; after the round that
    // ends the run, the closing report. True while the run goes on; a call after the
    // end plays nothing.
    bool PlayRound();
    // Plays the next n visits (n >= 0), starting rounds and ending them (count, stop
    // rules, log line, and the closing report after the last) as they come, so n may
    // cross into later rounds. Stops early where the run ends. True while the run goes on.
    bool PlayVisits(std::int64_t n);
    // Ends the run where it stands, between two visits, as Aborted: what a display's
    // AbortRequested() does, for a front end that decides between calls.
    void Abandon();
    bool Ended() const { return Done; }
    // Within a round (its first visit played, its count not yet made).
    bool InRound() const { return RoundUnderWay; }
    // Rounds played so far; the end rule once Ended().
    const RunOutcome& Outcome() const { return Result; }

private:
    void EndRound();
    void Finish();

    RunState& State;
    model::Model& M;
    RunDisplay& Display;
    char DecimalSeparator;
    RunOutcome Result;
    bool RoundUnderWay = false;
    bool Done = false;
};

// A run started on a model, the one way every front end starts one: SetRounds and
// InitRun done (the population set up and shown, round 0 recorded), its rounds played
// a piece at a time by its stepper. Owns the run's state; the model, display and
// history (if any) must outlive it. Held in place (the stepper refers to the state):
// front ends keep it in a std::optional and emplace a new run over the old one.
class StartedRun {
public:
    StartedRun(model::Model& m, RunDisplay& display, char decimalSeparator, RunHistory* history = nullptr,
               std::span<const std::uint8_t> givenGrid = {});
    StartedRun(const StartedRun&) = delete;
    StartedRun& operator=(const StartedRun&) = delete;

    bool PlayRound() { return Stepper.PlayRound(); }
    bool PlayVisits(std::int64_t n) { return Stepper.PlayVisits(n); }
    void Abandon() { Stepper.Abandon(); }
    bool Ended() const { return Stepper.Ended(); }
    bool InRound() const { return Stepper.InRound(); }
    const RunOutcome& Outcome() const { return Stepper.Outcome(); }
    // The driver's state: the round under way, its changes; an intervention changes it.
    RunState& State() { return Run; }
    const RunState& State() const { return Run; }

private:
    RunState Run;
    RoundStepper Stepper;
};

// The counting rule of the set-up and of every round: StrategyFreq row 1 := the
// number of agents holding each strategy 1 .. StrategyCount.
void CountPopulation(model::Model& m);

// The steps, for the driver and for tests.
void SetRounds(RunState& state, model::Model& m);
void InitRun(RunState& state, model::Model& m, RunDisplay& display, char decimalSeparator);
void StartRound(RunState& state, model::Model& m, RunDisplay& display);
void ShuffleOrder(RunState& state, model::Model& m);
void LocateAgent(RunState& state, RunDisplay& display);
void CountStrategies(RunState& state, model::Model& m, RunDisplay& display);
void CheckStop(RunState& state, model::Model& m, RunDisplay& display, char decimalSeparator);
void ReportEnd(RunState& state, model::Model& m, RunDisplay& display, char decimalSeparator);

// An intervention between rounds (after a round, or after InitRun): strategy s into
// every agent whose mask byte (agent order) is non-zero. The counts and entropy are
// taken again, and the history's latest round shows the grid as it now stands; the next
// round's changes count only the agents' own decisions. Throws std::invalid_argument
// for a mask of another length or a strategy outside 1 .. StrategyCount.
void Intervene(RunState& state, model::Model& m, std::span<const std::uint8_t> mask, std::uint8_t s);

}  // namespace run
