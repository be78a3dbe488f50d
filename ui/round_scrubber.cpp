#include "ui/round_scrubber.h"

#include <QSignalBlocker>

#include <algorithm>

namespace ui {

RoundScrubber::RoundScrubber(QSlider* bar, QLabel* number, QObject* parent) : QObject(parent), Bar(bar), Number(number)
{
    Bar->setSingleStep(1);
    Bar->setPageStep(PageRounds);
    Bar->setTracking(true);
    // The wheel takes the focus, so that the keys go on where the wheel left off.
    Bar->setFocusPolicy(Qt::WheelFocus);
    Bar->setInvertedControls(false);
    connect(Bar, &QSlider::valueChanged, this, [this](int value) {
        Number->setText(QString::number(value));
        if (Free)
            emit RoundChosen(value);
    });
    Clear();
}

void RoundScrubber::SetQuietly(int maximum, int value)
{
    const QSignalBlocker block(Bar);
    Bar->setRange(0, maximum);
    Bar->setValue(value);
    Number->setText(QString::number(value));
}

void RoundScrubber::Clear()
{
    Free = false;
    SetQuietly(0, 0);
    Bar->setEnabled(false);
    Number->clear();
}

void RoundScrubber::Follow(int roundNo)
{
    Free = false;
    Bar->setEnabled(false);
    SetQuietly(std::max(roundNo, Bar->maximum()), roundNo);
}

void RoundScrubber::Release(int lastRound, int shown)
{
    SetQuietly(lastRound, std::clamp(shown, 0, lastRound));
    Bar->setEnabled(true);
    Free = true;
}

int RoundScrubber::Round() const
{
    return Bar->value();
}

}  // namespace ui
