// Replay of a recorded run: steps through rounds 0 .. last of the run's history, one
// round per tick of the window's timer, waiting the pace's round time between rounds
// (read at every step, so a change of pace shows at once; zero steps as fast as the
// skin's event loop turns). It only says which round to show: the presenter draws it
// from the history, so nothing of the run is played again. The window stays live.
#pragma once

#include "ui/pace.h"

#include <functional>
#include <optional>

namespace ui {

class RunReplay {
public:
    // What a step shows and says: show(roundNo) draws a round; ended(roundShown) follows
    // the last round shown or a stop.
    RunReplay(std::function<void(int)> show, std::function<void(int)> ended);

    // Shows round 0 at once; the wait before the next step, or none when round 0 was the
    // last (the replay has then ended).
    std::optional<Millis> Start(int lastRound, std::function<Millis()> roundTime);
    // The next round; the wait before the next step, or none at the replay's end.
    std::optional<Millis> Step();
    // Ends the replay at the round shown; ended follows.
    void Stop();
    bool Active() const { return Stepping; }

private:
    std::optional<Millis> Finish();

    std::function<void(int)> Show;
    std::function<void(int)> Ended;
    std::function<Millis()> RoundTime;
    int Shown = 0;
    int Last = 0;
    bool Stepping = false;
};

}  // namespace ui
