#include "ui/run_replay.h"

namespace ui {

RunReplay::RunReplay(QObject* parent) : QObject(parent)
{
    Timer.setSingleShot(true);
    connect(&Timer, &QTimer::timeout, this, &RunReplay::Step);
}

void RunReplay::Start(int lastRound, std::function<Millis()> roundTime)
{
    Timer.stop();
    RoundTime = std::move(roundTime);
    Last = lastRound;
    Shown = 0;
    Stepping = true;
    emit ShowRound(0);
    if (!Stepping)
        return;  // stopped while round 0 was shown
    if (Last == 0) {
        Stepping = false;
        emit Ended(0);
        return;
    }
    Timer.start(RoundTime());
}

void RunReplay::Step()
{
    ++Shown;
    emit ShowRound(Shown);
    if (!Stepping)
        return;
    if (Shown >= Last) {
        Stepping = false;
        emit Ended(Shown);
        return;
    }
    Timer.start(RoundTime());
}

void RunReplay::Stop()
{
    if (!Active())
        return;
    Timer.stop();
    Stepping = false;
    emit Ended(Shown);
}

}  // namespace ui
