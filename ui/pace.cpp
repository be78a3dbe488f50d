#include "ui/pace.h"

#include "model/model_state.h"

namespace ui {

const std::array<PaceStep, PaceStepCount>& PaceSteps()
{
    static const std::array<PaceStep, PaceStepCount> steps = {{
        {"Watching pace: about a quarter of a second per round", Millis(250)},
        {"About a tenth of a second per round", Millis(100)},
        {"About 40 ms per round", Millis(40)},
        {"About 10 ms per round", Millis(10)},
        {"Fastest: no waiting; the screen shows the latest state", Millis(0)},
    }};
    return steps;
}

void RunPacer::StartAt(PaceClock::time_point now, std::int64_t played)
{
    Start = now;
    PlayedAtStart = played;
}

std::int64_t RunPacer::VisitsDue(PaceClock::time_point now) const
{
    if (Fastest() || now <= Start)
        return PlayedAtStart;
    using Nanos = std::chrono::nanoseconds;
    const std::int64_t elapsed = std::chrono::duration_cast<Nanos>(now - Start).count();
    const std::int64_t round = std::chrono::duration_cast<Nanos>(Round).count();
    // Whole rounds apart from the rest, so that no product leaves 64 bits however long
    // the run has been on the screen.
    return PlayedAtStart + elapsed / round * Agents + elapsed % round * Agents / round;
}

}  // namespace ui
