/*
 * Keeps the round control's range, position and freedom to move, and pushes each change to the
 * view.
 */
#include "ui/round_scrubber.h"

#include <algorithm>
#include <string>

namespace ui {

void RoundScrubber::Set(int maximum, int position)
{
    Max = maximum;
    Position = position;
    View.SetSlider(FormControl::RoundBar1, Max, Position);
    View.SetText(FormControl::RoundLabel1, std::to_string(Position));
}

void RoundScrubber::Clear()
{
    Free = false;
    // Set writes "0" beside the bar, so the label can be blanked only afterwards.
    Set(0, 0);
    View.SetEnabled(FormControl::RoundBar1, false);
    View.SetText(FormControl::RoundLabel1, "");
}

void RoundScrubber::Follow(int roundNo)
{
    Free = false;
    View.SetEnabled(FormControl::RoundBar1, false);
    // The range never shrinks here: replaying round 3 of 50 keeps 0 .. 50, while a live run widens
    // it.
    Set(std::max(roundNo, Max), roundNo);
}

void RoundScrubber::Release(int lastRound, int shown)
{
    Set(lastRound, std::clamp(shown, 0, lastRound));
    View.SetEnabled(FormControl::RoundBar1, true);
    Free = true;
}

bool RoundScrubber::Moved(int roundNo)
{
    Position = std::clamp(roundNo, 0, Max);
    View.SetText(FormControl::RoundLabel1, std::to_string(Position));
    return Free;
}

}  // namespace ui
