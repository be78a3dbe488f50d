// The round control below the window's map: a track bar over the rounds of the recorded
// run (RoundBar1) and the round number beside it (RoundLabel1). While a run (or a
// replay) plays, it follows the round last recorded (or shown) and cannot be moved; once
// the run has ended the user can move it to any round 0 .. last (the skin's mouse, wheel
// and keys: one round, PageRounds, the first and the last), and every move shows that
// round. A new Start clears it. The state is set on the view; a move by the user comes
// back through Moved.
#pragma once

#include "ui/form_view.h"

namespace ui {

class RoundScrubber {
public:
    explicit RoundScrubber(FormView& view) : View(view) {}

    // No run recorded: nothing to choose, no number.
    void Clear();
    // A run or replay is at round roundNo: the control shows it and cannot be moved.
    void Follow(int roundNo);
    // The run has ended with rounds 0 .. lastRound recorded: movable, at round shown.
    void Release(int lastRound, int shown);
    // The user moved the control to roundNo: true when that round is to be shown.
    bool Moved(int roundNo);

    bool Movable() const { return Free; }
    int Round() const { return Position; }
    int Maximum() const { return Max; }

private:
    void Set(int maximum, int position);

    FormView& View;
    int Max = 0;
    int Position = 0;
    bool Free = false;
};

}  // namespace ui
