// Helpers for the window tests: a window from a fixed seed, shown and active; runs
// played through the window's own timer and the run driver, to their end or, with a
// clock the test moves by hand, to a given visit of a given round.
#pragma once

#include "model/model_state.h"
#include "tests/ui/hand_clock.h"
#include "ui/qt/Tavrel_demo1a.h"

#include <QTest>

#include <gtest/gtest.h>

#include <chrono>

namespace uitest {

constexpr std::uint32_t FixedSeed = 20201;

inline void ShowActive(ui::TForm1& form)
{
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
}

// Waits until the run under way has ended.
inline void WaitForRunEnd(ui::TForm1& form)
{
    ASSERT_TRUE(QTest::qWaitFor([&form] { return !form.Running(); }, 120000)) << "the run did not end";
}

// Start, and the whole run.
inline void PlayWhole(ui::TForm1& form)
{
    form.BitBtn1->click();
    ASSERT_TRUE(form.Running());
    WaitForRunEnd(form);
}

// A clock that stands still until the test moves it: the window's run then plays
// exactly the visits its pace makes due by the clock, whenever the timer ticks.
class HandClock : public HandTime {
public:
    explicit HandClock(ui::TForm1& form) : Form(form) { Form.SetPaceClock(Clock()); }

    // Start, by a click or by Enter, at the pace set (not the fastest); the run's
    // schedule starts now.
    void Start(bool byEnter = false)
    {
        RunStarts(ui::PaceSteps()[static_cast<std::size_t>(Form.PaceBar1->value())].RoundTime);
        if (byEnter) {
            Form.BitBtn1->setFocus();
            QTest::keyClick(Form.BitBtn1, Qt::Key_Return);
        } else {
            Form.BitBtn1->click();
        }
    }
    // And waits until the window shows that visit in its counters.
    void PlayTo(int roundNo, int pos)
    {
        MoveTo(roundNo, pos);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return Form.Edit1->text() == QString::number(roundNo) && Form.Edit2->text() == QString::number(pos);
            },
            10000))
            << "the window shows round " << Form.Edit1->text().toStdString() << " visit "
            << Form.Edit2->text().toStdString();
    }

private:
    ui::TForm1& Form;
};

}  // namespace uitest
