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
    Width = m.Width();
    ShownStrategy.assign(static_cast<std::size_t>(m.Agents()), 0);
    for (int y = 1; y <= m.Height(); ++y)
        for (int x = 1; x <= Width; ++x)
            ShownStrategy[static_cast<std::size_t>(model::AgentNumber(m.Torus(), x, y) - 1)] = model::StrategyOf(m, x, y);
    Held.clear();
    IsHeld.assign(ShownStrategy.size(), 0);
}

void LiveRun::PacedDisplay::ShowCell(const model::Model& m, int x, int y)
{
    const auto agent = static_cast<std::size_t>((y - 1) * Width + x - 1);
    if (!HoldCells) {
        ShownStrategy[agent] = model::StrategyOf(m, x, y);
        Shown->ShowCell(m, x, y);
    } else if (!IsHeld[agent] && model::StrategyOf(m, x, y) != ShownStrategy[agent]) {
        IsHeld[agent] = 1;
        Held.push_back(static_cast<std::int32_t>(agent));
    }
}

void LiveRun::PacedDisplay::ShowHeldCells(const model::Model& m)
{
    for (const std::int32_t agent : Held) {
        const auto a = static_cast<std::size_t>(agent);
        IsHeld[a] = 0;
        const int x = agent % Width + 1;
        const int y = agent / Width + 1;
        const std::uint8_t strategy = model::StrategyOf(m, x, y);
        if (strategy == ShownStrategy[a])
            continue;
        ShownStrategy[a] = strategy;
        Shown->ShowCell(m, x, y);
    }
    Held.clear();
}

LiveRun::LiveRun(Clock clock) : Now(std::move(clock)) {}

void LiveRun::Begin(model::Model& m, run::RunDisplay& display, char decimalSeparator, run::RunHistory* history)
{
    Stepper.reset();
    Stop = false;
    Played = 0;
    Display.Shown = &display;
    Display.HoldCells = false;
    M = &m;
    State = run::RunState{};
    State.History = history;
    run::SetRounds(State, m);
    run::InitRun(State, m, Display, decimalSeparator);
    Stepper.emplace(State, m, Display, decimalSeparator);
    Pacer.SetAgents(m.Agents());
    Pacer.StartAt(Now(), 0);
}

void LiveRun::Play(std::int64_t visits)
{
    Stepper->PlayVisits(visits);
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
        Stepper->PlayRound();
    } else if (Pacer.Fastest()) {
        do
            Play(VisitsBetweenReadings);
        while (Running() && spent() < RunPacer::FrameInterval);
    } else {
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
    return std::max(Millis(0), std::chrono::duration_cast<Millis>(RunPacer::FrameInterval - spent()));
}

void LiveRun::SetRoundTime(Millis roundTime)
{
    Pacer.SetRoundTime(roundTime);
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
        Stepper->Abandon();
}

std::optional<run::RunOutcome> LiveRun::Outcome() const
{
    if (!Stepper)
        return std::nullopt;
    return Stepper->Outcome();
}

}  // namespace ui
