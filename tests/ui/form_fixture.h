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

// The window's controls by their form names, as a user sees them.
struct FormControls {
    explicit FormControls(const ui::TForm1& form) : Form(form) {}
    template <class T>
    T* Of(ui::FormControl control) const
    {
        return static_cast<T*>(Form.ControlOf(control));
    }
    const ui::TForm1& Form;
    using C = ui::FormControl;
    ui::TPaintBox* const MapBox = Of<ui::TPaintBox>(C::MapBox);
    ui::TPaintBox* const ProcessBox = Of<ui::TPaintBox>(C::ProcessBox);
    ui::TBitBtn* const BitBtn1 = Of<ui::TBitBtn>(C::BitBtn1);
    ui::TBitBtn* const BitBtn2 = Of<ui::TBitBtn>(C::BitBtn2);
    ui::TPanel* const Panel1 = Of<ui::TPanel>(C::Panel1);
    QLineEdit* const Edit1 = Of<QLineEdit>(C::Edit1);
    QLineEdit* const Edit2 = Of<QLineEdit>(C::Edit2);
    QPlainTextEdit* const Memo1 = Of<QPlainTextEdit>(C::Memo1);
    ui::TRadioGroup* const RadioGroup1 = Of<ui::TRadioGroup>(C::RadioGroup1);
    ui::TRadioGroup* const RadioGroup2 = Of<ui::TRadioGroup>(C::RadioGroup2);
    ui::TRadioGroup* const RadioGroup3 = Of<ui::TRadioGroup>(C::RadioGroup3);
    ui::TRadioGroup* const RadioGroup4 = Of<ui::TRadioGroup>(C::RadioGroup4);
    ui::TRadioGroup* const RadioGroup5 = Of<ui::TRadioGroup>(C::RadioGroup5);
    ui::TRadioGroup* const RadioGroup6 = Of<ui::TRadioGroup>(C::RadioGroup6);
    ui::TRadioGroup* const RadioGroup7 = Of<ui::TRadioGroup>(C::RadioGroup7);
    QLabel* const Label2 = Of<QLabel>(C::Label2);
    QLabel* const Label3 = Of<QLabel>(C::Label3);
    QLabel* const StaticText1 = Of<QLabel>(C::StaticText1);
    QLabel* const StaticText2 = Of<QLabel>(C::StaticText2);
    QLabel* const PaceLabel1 = Of<QLabel>(C::PaceLabel1);
    QSlider* const PaceBar1 = Of<QSlider>(C::PaceBar1);
    QPushButton* const StopBtn1 = Of<QPushButton>(C::StopBtn1);
    QLabel* const SeedLabel1 = Of<QLabel>(C::SeedLabel1);
    QSlider* const RoundBar1 = Of<QSlider>(C::RoundBar1);
    QLabel* const RoundLabel1 = Of<QLabel>(C::RoundLabel1);
    QPushButton* const ReplayBtn1 = Of<QPushButton>(C::ReplayBtn1);
    QPushButton* const SavePictureBtn1 = Of<QPushButton>(C::SavePictureBtn1);
    QPushButton* const SaveMovieBtn1 = Of<QPushButton>(C::SaveMovieBtn1);
    QPushButton* const SaveChartBtn1 = Of<QPushButton>(C::SaveChartBtn1);
};

inline FormControls Controls(const ui::TForm1& form)
{
    return FormControls(form);
}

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
    uitest::Controls(form).BitBtn1->click();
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
        RunStarts(ui::PaceSteps()[static_cast<std::size_t>(uitest::Controls(Form).PaceBar1->value())].RoundTime);
        if (byEnter) {
            uitest::Controls(Form).BitBtn1->setFocus();
            QTest::keyClick(uitest::Controls(Form).BitBtn1, Qt::Key_Return);
        } else {
            uitest::Controls(Form).BitBtn1->click();
        }
    }
    // And waits until the window shows that visit in its counters.
    void PlayTo(int roundNo, int pos)
    {
        MoveTo(roundNo, pos);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return uitest::Controls(Form).Edit1->text() == QString::number(roundNo) && uitest::Controls(Form).Edit2->text() == QString::number(pos);
            },
            10000))
            << "the window shows round " << uitest::Controls(Form).Edit1->text().toStdString() << " visit "
            << uitest::Controls(Form).Edit2->text().toStdString();
    }

private:
    ui::TForm1& Form;
};

}  // namespace uitest
