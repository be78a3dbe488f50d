/*
 * Plays a run in slices driven by a caller's timer. Begin points the display at the caller's,
 * builds the run and starts the pace schedule; each Tick reads the clock, plays visits until the
 * schedule is met or one frame's time is used up, and returns the wait. PacedDisplay stands
 * between the run and the real display, so that cells can be held back during a tick.
 */
#include "ui/live_run.h"

#include <algorithm>

namespace ui {

namespace {

// Visits played between two readings of the clock: a reading costs little beside them.
constexpr std::int64_t VisitsBetweenReadings = 64;

}  // namespace

void LiveRun::PacedDisplay::ShowSetUp(const model::Model& m)
{
    Shown->ShowSetUp(m);
    Cells.ShownWhole(m);
}

void LiveRun::PacedDisplay::ShowCell(const model::Model& m, int x, int y)
{
    if (HoldCells) {
        Cells.Hold(m, x, y);
        return;
    }
    Cells.Shown(m, x, y);
    Shown->ShowCell(m, x, y);
}

void LiveRun::PacedDisplay::ShowHeldCells(const model::Model& m)
{
    Cells.ShowHeld(m, [&](int x, int y) { Shown->ShowCell(m, x, y); });
}

LiveRun::LiveRun(Clock clock) : Now(std::move(clock)) {}

void LiveRun::Begin(model::Model& m, run::RunDisplay& display, char decimalSeparator, run::RunHistory* history,
                    std::span<const std::uint8_t> givenGrid)
{
    // The previous run was built on Display, so it goes before Display is pointed elsewhere.
    Run.reset();
    Stop = false;
    Played = 0;
    Display.Shown = &display;
    Display.HoldCells = false;
    M = &m;
    Run.emplace(m, Display, decimalSeparator, history, givenGrid);
    Pacer.SetAgents(m.Agents());
    Pacer.StartAt(Now(), 0);
}

void LiveRun::Play(std::int64_t visits)
{
    Run->PlayVisits(visits);
    Played += visits;
}

std::optional<Millis> LiveRun::Tick()
{
    if (!Running())
        return std::nullopt;
    const PaceClock::time_point start = Now();
    Display.HoldCells = Pacer.Fastest();
    const auto spent = [this, start] { return Now() - start; };
    if (Stop) {
        // Asked to end after this round: its rest plays without waiting, and ends the run.
        Run->PlayRound();
    } else if (Pacer.Fastest()) {
        do
            Play(VisitsBetweenReadings);
        while (Running() && spent() < RunPacer::FrameInterval);
    } else {
        // At 250 ms a round and 2,500 agents, 20 ms make 200 visits due, played as 64, 64, 64 and
        // 8.
        const std::int64_t due = Pacer.VisitsDue(start);
        while (Running() && Played < due) {
            Play(std::min(VisitsBetweenReadings, due - Played));
            if (spent() >= RunPacer::FrameInterval) {
                // Behind: the pace holds from where the run is, without hurrying after.
                if (Played < due)
                    Pacer.StartAt(Now(), Played);
                break;
            }
        }
    }
    if (Display.HoldCells) {
        Display.HoldCells = false;
        Display.ShowHeldCells(*M);
    }
    if (!Running())
        return std::nullopt;
    if (Pacer.Fastest())
        return Millis(0);
    // The cast drops the fraction: 3.4 ms spent leaves 16 ms. A tick longer than the interval
    // gives 0, not a negative wait.
    return std::max(Millis(0), std::chrono::duration_cast<Millis>(RunPacer::FrameInterval - spent()));
}

void LiveRun::SetRoundTime(Millis roundTime)
{
    Pacer.SetRoundTime(roundTime);
    // Restarting here keeps the new pace off time already past: one second at 250 ms makes 10,000
    // visits due, but read at 10 ms it would be 250,000.
    Pacer.StartAt(Now(), Played);
}

void LiveRun::AskStop()
{
    if (Running())
        Stop = true;
}

void LiveRun::Abandon()
{
    if (Running())
        Run->Abandon();
}

std::optional<run::RunOutcome> LiveRun::Outcome() const
{
    if (!Run)
        return std::nullopt;
    return Run->Outcome();
}

}  // namespace ui
