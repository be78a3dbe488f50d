// A live run's course without any window: each tick plays what the pace makes due by the
// clock, on across round ends, or at the fastest pace about one frame interval of visits;
// a run that falls behind keeps its pace from where it is; Stop ends the run after the
// round under way and Abandon where it stands. However the ticks cut it, it is the run
// PlayRun plays.
#include "ui/live_run.h"

#include "run/run_history.h"
#include "run/run_log.h"
#include "tests/support/recording_display.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::RecordingDisplay;
using ui::Millis;
using ui::PaceClock;
using Micros = std::chrono::microseconds;

constexpr std::uint32_t Seed = 20201;

// Records what the run shows; every visit costs the given time on the test's clock. The
// picture: each cell's strategy as shown, from the set-up on.
class TimedDisplay : public RecordingDisplay {
public:
    explicit TimedDisplay(PaceClock::time_point& now) : Now(now) {}
    PaceClock::duration PerVisit{};
    std::vector<int> Picture;  // agent order

    void ShowSetUp(const model::Model& m) override
    {
        RecordingDisplay::ShowSetUp(m);
        Picture = GridOf(m);
    }
    void ShowPosition(int pos) override
    {
        RecordingDisplay::ShowPosition(pos);
        Now += PerVisit;
    }
    void ShowCell(const model::Model& m, int x, int y) override
    {
        RecordingDisplay::ShowCell(m, x, y);
        Picture[static_cast<std::size_t>(model::AgentNumber(m.Torus(), x, y) - 1)] = model::StrategyOf(m, x, y);
    }
    std::int64_t VisitsShown() const { return Count(&Round::Positions); }
    std::int64_t CellsShown() const { return Count(&Round::CellsShown); }

    static std::vector<int> GridOf(const model::Model& m)
    {
        std::vector<int> grid;
        for (int y = 1; y <= m.Height(); ++y)
            for (int x = 1; x <= m.Width(); ++x)
                grid.push_back(model::StrategyOf(m, x, y));
        return grid;
    }

private:
    std::int64_t Count(std::vector<int> Round::*shown) const
    {
        std::int64_t n = 0;
        for (const Round& round : Rounds)
            n += static_cast<std::int64_t>((round.*shown).size());
        return n;
    }

    PaceClock::time_point& Now;
};

// The opening choices with a limit of 50 rounds.
model::Settings FiftyRounds()
{
    model::Settings choices;
    choices.Rounds = 50;
    return choices;
}

class LiveRunTest : public testing::Test {
protected:
    void Begin(Millis roundTime)
    {
        M->Choice = FiftyRounds();
        M->Random.SetFixedSeed(Seed);
        Live.SetRoundTime(roundTime);
        Live.Begin(*M, Display, '.', &History);
    }

    PaceClock::time_point Now{std::chrono::hours(1)};
    std::unique_ptr<model::Model> M = std::make_unique<model::Model>();
    TimedDisplay Display{Now};
    run::RunHistory History;
    ui::LiveRun Live{[this] { return Now; }};
};

struct TickStep {
    PaceClock::duration Advance;  // the clock moved before the tick
    std::int64_t VisitsAfter;     // shown in the run so far
};

struct DueRow {
    const char* Name;
    Millis RoundTime;
    std::vector<TickStep> Steps;
};

void PrintTo(const DueRow& row, std::ostream* os) { *os << row.Name; }

class TicksPlayWhatIsDue : public LiveRunTest, public testing::WithParamInterface<DueRow> {};

TEST_P(TicksPlayWhatIsDue, ByTheClock)
{
    Begin(GetParam().RoundTime);
    EXPECT_EQ(Display.SetUps, 1) << "the set-up is shown at the start";
    for (const TickStep& step : GetParam().Steps) {
        Now += step.Advance;
        const std::optional<Millis> wait = Live.Tick();
        ASSERT_TRUE(wait.has_value());
        EXPECT_EQ(*wait, ui::RunPacer::FrameInterval) << "the tick took no time: a whole frame interval to wait";
        EXPECT_EQ(Display.VisitsShown(), step.VisitsAfter);
        const auto rounds = static_cast<std::size_t>((step.VisitsAfter + model::AgentCount - 1) / model::AgentCount);
        EXPECT_EQ(Display.Rounds.size(), rounds);
        EXPECT_EQ(Display.Lines.size(), 1 + static_cast<std::size_t>(step.VisitsAfter / model::AgentCount))
            << "a log line at each round's end";
    }
}

INSTANTIATE_TEST_SUITE_P(
    LiveRun, TicksPlayWhatIsDue,
    testing::Values(DueRow{"WatchingPace", Millis(250), {{Millis(100), 1000}, {Millis(0), 1000}, {Millis(150), 2500},
                                                         {Micros(1000), 2510}}},
                    DueRow{"SeveralRoundsATick", Millis(10), {{Micros(25000), 6250}, {Millis(5), 7500}}},
                    DueRow{"NothingBeforeTheFirstVisitIsDue", Millis(100), {{Micros(39), 0}, {Micros(1), 1}}}),
    [](const testing::TestParamInfo<DueRow>& info) { return std::string(info.param.Name); });

// Ticks at uneven times, visits that cost time, the pace changed twice (the fastest pace
// shows its cells otherwise; see below): the run PlayRun plays, call for call, cell for
// cell, recorded alike.
TEST_F(LiveRunTest, TicksPlayPlayRunsRun)
{
    auto apart = std::make_unique<model::Model>();
    apart->Choice = FiftyRounds();
    apart->Random.SetFixedSeed(Seed);
    RecordingDisplay played;
    run::RunHistory playedHistory;
    const run::RunOutcome whole = run::PlayRun(*apart, played, '.', &playedHistory);
    ASSERT_GT(whole.Rounds, 12);

    Display.PerVisit = Micros(3);
    Begin(Millis(10));
    int ticks = 0;
    for (std::optional<Millis> wait = Millis(0); wait; wait = Live.Tick()) {
        Now += *wait + Micros(1000 + 997 * (ticks % 7));
        ASSERT_TRUE(Live.Running());
        if (++ticks == 3)
            Live.SetRoundTime(Millis(40));
        if (ticks == 8)
            Live.SetRoundTime(Millis(10));
    }
    EXPECT_GT(ticks, 8);
    EXPECT_FALSE(Live.Running());
    EXPECT_EQ(Display.Calls, played.Calls);
    EXPECT_EQ(Display.Lines, played.Lines);
    ASSERT_EQ(Display.Rounds.size(), played.Rounds.size());
    for (std::size_t r = 0; r < played.Rounds.size(); ++r)
        EXPECT_EQ(Display.Rounds[r].CellsShown, played.Rounds[r].CellsShown) << "round " << r + 1;
    ASSERT_TRUE(Live.Outcome().has_value());
    EXPECT_EQ(Live.Outcome()->Rounds, whole.Rounds);
    EXPECT_EQ(Live.Outcome()->Rule, whole.Rule);
    EXPECT_EQ(Live.Outcome()->Seed, Seed);
    EXPECT_EQ(History.LastRound(), playedHistory.LastRound());
    EXPECT_EQ(History.EndedBy(), playedHistory.EndedBy());
}

// At the fastest pace a tick's visits are not shown one by one: each cell whose strategy
// changed is shown once at the tick's end, so that after every tick the picture is the
// population, as cell-by-cell showing would leave it. The run is PlayRun's, paces
// changed on the way included, and watching paces show every visit again.
TEST_F(LiveRunTest, FastestPaceShowsEachChangedCellOnceATick)
{
    auto apart = std::make_unique<model::Model>();
    apart->Choice = FiftyRounds();
    apart->Random.SetFixedSeed(Seed);
    RecordingDisplay played;
    const run::RunOutcome whole = run::PlayRun(*apart, played, '.');
    ASSERT_GT(whole.Rounds, 12);

    Display.PerVisit = Micros(5);
    Begin(Millis(0));
    int ticks = 0;
    std::int64_t changedOnFastest = 0;
    for (std::optional<Millis> wait = Millis(0); wait; wait = Live.Tick()) {
        ASSERT_EQ(Display.Picture, TimedDisplay::GridOf(*M)) << "after tick " << ticks;
        Now += *wait;
        ++ticks;
        if (ticks == 4) {
            // A watching pace for a while: every visit shown in its turn.
            Live.SetRoundTime(Millis(40));
            const std::int64_t cellsBefore = Display.CellsShown(), visitsBefore = Display.VisitsShown();
            Now += Millis(20);
            ASSERT_TRUE(Live.Tick().has_value());
            EXPECT_EQ(Display.CellsShown() - cellsBefore, Display.VisitsShown() - visitsBefore);
            EXPECT_EQ(Display.VisitsShown() - visitsBefore, model::AgentCount / 2);
            Live.SetRoundTime(Millis(0));
        }
    }
    for (const RecordingDisplay::Round& round : played.Rounds)
        changedOnFastest += round.CellsChanged;
    EXPECT_GT(ticks, 4);
    EXPECT_EQ(Display.Calls, played.Calls);
    EXPECT_EQ(Display.Lines, played.Lines);
    EXPECT_EQ(Display.VisitsShown(), std::int64_t{whole.Rounds} * model::AgentCount);
    EXPECT_LE(Display.CellsShown(), changedOnFastest + model::AgentCount / 2) << "only changed cells, once a tick";
    EXPECT_LT(Display.CellsShown(), Display.VisitsShown() / 4);
    ASSERT_TRUE(Live.Outcome().has_value());
    EXPECT_EQ(Live.Outcome()->Rounds, whole.Rounds);
}

TEST_F(LiveRunTest, FastestPacePlaysAboutOneFrameIntervalATick)
{
    Display.PerVisit = Micros(10);
    Begin(Millis(0));
    for (int tick = 1; tick <= 3; ++tick) {
        EXPECT_EQ(Live.Tick(), Millis(0)) << "the next tick at once";
        const std::int64_t frame = ui::RunPacer::FrameInterval / Micros(10);
        EXPECT_GE(Display.VisitsShown(), tick * frame);
        EXPECT_LT(Display.VisitsShown(), tick * (frame + 100));
    }
}

// A run that cannot keep up plays a frame interval's worth and then keeps its pace
// from where it got to, instead of racing to make up the time lost.
TEST_F(LiveRunTest, BehindKeepsItsPaceFromWhereItIs)
{
    Display.PerVisit = Micros(10);  // the 10 ms pace asks for one visit each 4 microseconds
    Begin(Millis(10));
    Now += std::chrono::seconds(1);
    const std::optional<Millis> wait = Live.Tick();
    ASSERT_TRUE(wait.has_value());
    EXPECT_EQ(*wait, Millis(0)) << "behind: the next tick at once";
    const std::int64_t first = Display.VisitsShown();
    EXPECT_GE(first, 2000);
    EXPECT_LT(first, 2100);
    Now += Millis(4);
    ASSERT_TRUE(Live.Tick().has_value());
    EXPECT_EQ(Display.VisitsShown(), first + 1000);
}

struct StopRow {
    const char* Name;
    std::int64_t VisitsBefore;  // played when Stop is pressed
    int LastRound;
};

void PrintTo(const StopRow& row, std::ostream* os) { *os << row.Name; }

class StopPressed : public LiveRunTest, public testing::WithParamInterface<StopRow> {};

// The rest of the round plays at the next tick, whatever the pace, and ends the run.
TEST_P(StopPressed, EndsTheRunAfterTheRoundUnderWay)
{
    Begin(Millis(250));
    Now += Millis(250) * GetParam().VisitsBefore / model::AgentCount;
    ASSERT_TRUE(Live.Tick().has_value());
    ASSERT_EQ(Display.VisitsShown(), GetParam().VisitsBefore);
    Live.AskStop();
    EXPECT_TRUE(Live.StopAsked());
    EXPECT_FALSE(Live.Tick().has_value()) << "the run ends within the tick";
    EXPECT_FALSE(Live.Running());
    EXPECT_EQ(Display.VisitsShown(), GetParam().LastRound * std::int64_t{model::AgentCount});
    ASSERT_TRUE(Live.Outcome().has_value());
    EXPECT_EQ(Live.Outcome()->Rule, run::EndRule::Requested);
    EXPECT_EQ(Live.Outcome()->Rounds, GetParam().LastRound);
    // The opening line and one per round, then the stop and the closing report.
    const auto stopped = static_cast<std::size_t>(GetParam().LastRound) + 1;
    ASSERT_GE(Display.Lines.size(), stopped + 2);
    EXPECT_EQ(Display.Lines[stopped], run::StoppedLine(GetParam().LastRound));
    EXPECT_EQ(Display.Lines[stopped + 1], "Normal End of Job");

    Begin(Millis(250));
    EXPECT_FALSE(Live.StopAsked()) << "a new run starts without the stop";
}

INSTANTIATE_TEST_SUITE_P(LiveRun, StopPressed,
                         testing::Values(StopRow{"MidRound", model::AgentCount + 700, 2},
                                         // The round just counted went on: the next one ends the run.
                                         StopRow{"BetweenRounds", model::AgentCount, 2},
                                         StopRow{"BeforeTheFirstVisit", 0, 1}),
                         [](const testing::TestParamInfo<StopRow>& info) { return std::string(info.param.Name); });

TEST_F(LiveRunTest, AbandonEndsTheRunWhereItStands)
{
    Begin(Millis(250));
    Now += Millis(320);
    ASSERT_TRUE(Live.Tick().has_value());
    const std::vector<std::string> lines = Display.Lines;
    Live.Abandon();
    EXPECT_FALSE(Live.Running());
    Now += std::chrono::seconds(10);
    EXPECT_FALSE(Live.Tick().has_value());
    EXPECT_EQ(Display.VisitsShown(), 3200);
    EXPECT_EQ(Display.Lines, lines) << "no closing report";
    ASSERT_TRUE(Live.Outcome().has_value());
    EXPECT_EQ(Live.Outcome()->Rule, run::EndRule::Aborted);
    EXPECT_EQ(Live.Outcome()->Rounds, 1);
    EXPECT_EQ(History.EndedBy(), run::EndRule::Aborted);
}

}  // namespace
