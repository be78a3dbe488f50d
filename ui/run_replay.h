// Replay of a recorded run: steps through rounds 0 .. last of the run's history on a
// timer, one round per step, waiting the pace's round time between rounds (read at
// every step, so a change of pace shows at once; zero steps as fast as the event loop
// turns). It only says which round to show: the window draws it from the history, so
// nothing of the run is played again. The window stays live throughout.
#pragma once

#include "ui/pace.h"

#include <QObject>
#include <QTimer>

#include <functional>

namespace ui {

class RunReplay : public QObject {
    Q_OBJECT
public:
    explicit RunReplay(QObject* parent);

    // Shows round 0 at once, then every later round up to lastRound; roundTime gives the
    // wait before the next round.
    void Start(int lastRound, std::function<Millis()> roundTime);
    // Ends the replay at the round shown; Ended follows.
    void Stop();
    bool Active() const { return Timer.isActive() || Stepping; }

signals:
    void ShowRound(int roundNo);
    // The replay is over (its last round shown, or stopped) at round roundShown.
    void Ended(int roundShown);

private:
    void Step();

    QTimer Timer;
    std::function<Millis()> RoundTime;
    int Shown = 0;
    int Last = 0;
    bool Stepping = false;
};

}  // namespace ui
