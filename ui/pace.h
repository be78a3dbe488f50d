// Pacing of a run on the screen. The window plays a run in ticks of a timer; the pacer
// tells how far the run should be by a given time: one visit every round time / N (N the
// world's agents, 2,500 in the default world),
// so that a round takes about the chosen round time with its visits spread evenly over
// it. The schedule runs on across round ends (a round does not wait for the timer's
// next tick), and is started afresh where the pace changes or the run fell behind, so
// that a run never hurries to make up lost time. At the fastest pace (round time 0)
// nothing is scheduled: the window plays for about one frame interval per tick.
//
// Times come from the caller, so the pacer is plain arithmetic over time points; visits
// are counted over the whole run (round r, position p is visit N (r - 1) + p).
#pragma once

#include <array>
#include <chrono>
#include <cstdint>

namespace ui {

using PaceClock = std::chrono::steady_clock;
using Millis = std::chrono::milliseconds;

struct PaceStep {
    const char* Description;  // for the pace control's tooltip
    Millis RoundTime;         // 0: no waiting
};

// The positions of the pace control, from the watching pace (the default) to the fastest.
constexpr int PaceStepCount = 5;
constexpr int WatchingPace = 0;
const std::array<PaceStep, PaceStepCount>& PaceSteps();

class RunPacer {
public:
    // How often the screen shows the run's latest state.
    static constexpr Millis FrameInterval{20};

    void SetRoundTime(Millis roundTime) { Round = roundTime; }
    // The visits of one round: the world's agents.
    void SetAgents(int agents) { Agents = agents; }
    Millis RoundTime() const { return Round; }
    bool Fastest() const { return Round.count() == 0; }

    // The schedule from now on: `played` visits of the run were played at `now`.
    void StartAt(PaceClock::time_point now, std::int64_t played);
    // The visits due by now: those played when the schedule started, then one more each
    // round time / 2,500 (rounded down); never fewer than at the start. At the fastest
    // pace, only those played at the start.
    std::int64_t VisitsDue(PaceClock::time_point now) const;

private:
    Millis Round = Millis(250);
    std::int64_t Agents = 2500;
    PaceClock::time_point Start{};
    std::int64_t PlayedAtStart = 0;
};

}  // namespace ui
