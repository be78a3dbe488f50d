// A clock for the pace of a run that stands still until the test moves it, without any
// toolkit: a live run then plays exactly the visits its pace makes due by this clock,
// whenever its timer ticks. The window tests' HandClock (form_fixture.h) and the
// presenter's tests move time through it.
#pragma once

#include "model/model_state.h"
#include "ui/live_run.h"
#include "ui/pace.h"

#include <chrono>
#include <cstdint>

namespace uitest {

class HandTime {
public:
    ui::LiveRun::Clock Clock()
    {
        return [this] { return Now; };
    }
    // A run starts now at the given round time (not the fastest).
    void RunStarts(ui::Millis roundTime)
    {
        RunStart = Now;
        RoundTime = roundTime;
    }
    void Advance(ui::PaceClock::duration by) { Now += by; }
    // Moves the clock to when visit pos of round roundNo is due.
    void MoveTo(int roundNo, int pos)
    {
        const std::int64_t visit = std::int64_t{roundNo - 1} * model::AgentCount + pos;
        Now = RunStart + std::chrono::duration_cast<ui::PaceClock::duration>(RoundTime) * visit / model::AgentCount;
    }

private:
    ui::PaceClock::time_point Now{std::chrono::hours(1)};
    ui::PaceClock::time_point RunStart{};
    ui::Millis RoundTime{};
};

}  // namespace uitest
