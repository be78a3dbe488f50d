// Pacing of a run on the screen. The run calls the window after every one of the 2,500
// visits of a round; the pacer tells the window how long to wait after a visit so that
// a round takes about the chosen round time, and when the next frame is due (the window
// then repaints what changed and handles input). At the fastest pace nothing waits and
// the screen shows the latest state once per frame.
//
// Times come from the caller, so the pacer is plain arithmetic over time points.
#pragma once

#include <array>
#include <chrono>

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
    static constexpr Millis FrameInterval{20};
    // Waits shorter than this are left to add up with the next visits' waits.
    static constexpr Millis MinWait{1};

    void SetRoundTime(Millis roundTime) { Round = roundTime; }
    Millis RoundTime() const { return Round; }

    void StartRound(PaceClock::time_point now) { RoundStart = now; }
    // The wait after visit pos (1 .. 2500) seen at now: the time left until pos / 2500
    // of the round time has passed since the round began; zero when the run is behind,
    // when the wait would be shorter than MinWait, and at the fastest pace.
    PaceClock::duration WaitAfter(int pos, PaceClock::time_point now) const;

    bool FrameDue(PaceClock::time_point now) const { return now - LastFrame >= FrameInterval; }
    void FrameShown(PaceClock::time_point now) { LastFrame = now; }

private:
    Millis Round = Millis(250);
    PaceClock::time_point RoundStart{};
    PaceClock::time_point LastFrame{};
};

}  // namespace ui
