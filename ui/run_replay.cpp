/*
 * Steps through recorded rounds by callback, each step returning the wait before the next.
 */
#include "ui/run_replay.h"

namespace ui {

RunReplay::RunReplay(std::function<void(int)> show, std::function<void(int)> ended)
    : Show(std::move(show)), Ended(std::move(ended))
{
}

std::optional<Millis> RunReplay::Start(int lastRound, std::function<Millis()> roundTime)
{
    RoundTime = std::move(roundTime);
    Last = lastRound;
    Shown = 0;
    // Set before Show, so that a Stop made from within Show takes effect and Finish then asks for
    // no further step.
    Stepping = true;
    Show(0);
    return Finish();
}

std::optional<Millis> RunReplay::Step()
{
    if (!Stepping)
        return std::nullopt;
    ++Shown;
    Show(Shown);
    return Finish();
}

std::optional<Millis> RunReplay::Finish()
{
    if (!Stepping)
        return std::nullopt;  // stopped while the round was shown
    if (Shown >= Last) {
        // Cleared before Ended, so that the callback already finds the replay inactive.
        Stepping = false;
        Ended(Shown);
        return std::nullopt;
    }
    return RoundTime();
}

void RunReplay::Stop()
{
    if (!Stepping)
        return;
    Stepping = false;
    Ended(Shown);
}

}  // namespace ui
