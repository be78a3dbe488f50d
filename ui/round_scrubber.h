// The round control beside the window's map: a slider over the rounds of the recorded
// run and the round number beside it. While a run (or a replay) plays, it follows the
// round last recorded (or shown) and cannot be moved; once the run has ended it can be
// moved to any round 0 .. last by the mouse, the wheel and the keys (Left/Right one
// round, PageUp/PageDown ten, Home/End the first and the last), and every move asks the
// window to show that round. A new Start clears it.
#pragma once

#include <QLabel>
#include <QObject>
#include <QSlider>

namespace ui {

class RoundScrubber : public QObject {
    Q_OBJECT
public:
    static constexpr int PageRounds = 10;

    // bar and number are the window's controls; the scrubber sets their state only.
    RoundScrubber(QSlider* bar, QLabel* number, QObject* parent);

    // No run recorded: nothing to choose, no number.
    void Clear();
    // A run or replay is at round roundNo: the control shows it and cannot be moved.
    void Follow(int roundNo);
    // The run has ended with rounds 0 .. lastRound recorded: movable, at round shown.
    void Release(int lastRound, int shown);
    bool Movable() const { return Free; }
    int Round() const;

signals:
    // The user moved the control to roundNo (never raised by Follow or Release).
    void RoundChosen(int roundNo);

private:
    void SetQuietly(int maximum, int value);

    QSlider* Bar;
    QLabel* Number;
    bool Free = false;
};

}  // namespace ui
