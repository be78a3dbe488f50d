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

PaceClock::duration RunPacer::WaitAfter(int pos, PaceClock::time_point now) const
{
    if (Round.count() == 0)
        return PaceClock::duration::zero();
    const auto due = RoundStart + std::chrono::duration_cast<PaceClock::duration>(Round) * pos / model::AgentCount;
    const auto left = due - now;
    return left >= MinWait ? left : PaceClock::duration::zero();
}

}  // namespace ui
