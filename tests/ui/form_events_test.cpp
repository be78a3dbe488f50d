// The window's events: Enter by the control that has the focus, End and the close box
// ending the event loop with code 0 (also in the middle of a run), the map box's paint
// event, and a run as the window shows it (scripted player in place of the driver).
#include "tests/ui/form_fixture.h"

#include <QSignalSpy>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <string>

namespace {

using ui::TForm1;
using uitest::ScriptedRun;

// Counts the map box's paint handler from the moment the window exists.
class CountingForm : public TForm1 {
public:
    CountingForm() : TForm1(uitest::FixedSeed) {}
    void PaintB1(QObject* sender) override
    {
        ++Paints;
        TForm1::PaintB1(sender);
    }
    int Paints = 0;
};

enum class EnterEffect { Closes, StartsRun, StaysOpen };

struct EnterRow {
    const char* Name;
    QWidget* (*Focus)(TForm1&);
    EnterEffect Effect;
};

void PrintTo(const EnterRow& row, std::ostream* os) { *os << row.Name; }

class EnterKey : public testing::TestWithParam<EnterRow> {};

TEST_P(EnterKey, ActsByTheControlWithTheFocus)
{
    const EnterRow& row = GetParam();
    TForm1 form(uitest::FixedSeed);
    ScriptedRun run;
    run.Rounds = 1;
    form.PaceBar1->setValue(ui::PaceStepCount - 1);
    form.SetRunPlayer(uitest::PlayerOf(run));
    uitest::ShowActive(form);
    QWidget* focus = row.Focus(form);
    focus->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), focus);

    QTest::keyClick(focus, Qt::Key_Return);

    EXPECT_EQ(form.isVisible(), row.Effect != EnterEffect::Closes);
    EXPECT_EQ(run.Calls, row.Effect == EnterEffect::StartsRun ? 1 : 0);
}

#define FOCUS(expr) [](TForm1& f) -> QWidget* { return expr; }

INSTANTIATE_TEST_SUITE_P(
    Form, EnterKey,
    testing::Values(EnterRow{"RadioGroup1Item", FOCUS(f.RadioGroup1->Buttons()[3]), EnterEffect::Closes},
                    EnterRow{"RadioGroup2InPanel", FOCUS(f.RadioGroup2->Buttons()[0]), EnterEffect::Closes},
                    EnterRow{"RadioGroup7Item", FOCUS(f.RadioGroup7->Buttons()[2]), EnterEffect::Closes},
                    EnterRow{"Edit1", FOCUS(f.Edit1), EnterEffect::Closes},
                    EnterRow{"PaceBar1", FOCUS(f.PaceBar1), EnterEffect::Closes},
                    EnterRow{"Start", FOCUS(f.BitBtn1), EnterEffect::StartsRun},
                    EnterRow{"End", FOCUS(f.BitBtn2), EnterEffect::Closes},
                    EnterRow{"Memo1", FOCUS(f.Memo1), EnterEffect::StaysOpen}),
    [](const testing::TestParamInfo<EnterRow>& info) { return std::string(info.param.Name); });

TEST(EnterKey, MemoTakesEnterAsANewLine)
{
    TForm1 form(uitest::FixedSeed);
    uitest::ShowActive(form);
    form.Memo1->setFocus();
    QTest::keyClicks(form.Memo1, QStringLiteral("a"));
    QTest::keyClick(form.Memo1, Qt::Key_Return);
    QTest::keyClicks(form.Memo1, QStringLiteral("b"));
    EXPECT_EQ(form.Memo1->toPlainText(), QStringLiteral("a\nb"));
}

// Closing the main window ends the event loop with exit code 0, by End or by the close
// box, idle or in the middle of a run.
enum class Closer { EndButton, CloseBox };

struct CloseRow {
    const char* Name;
    Closer By;
    bool DuringRun;
};

void PrintTo(const CloseRow& row, std::ostream* os) { *os << row.Name; }

class Closing : public testing::TestWithParam<CloseRow> {};

TEST_P(Closing, EndsTheEventLoopWithCodeZero)
{
    const CloseRow& row = GetParam();
    TForm1 form(uitest::FixedSeed);
    form.PaceBar1->setValue(ui::PaceStepCount - 1);
    ScriptedRun run;
    run.Rounds = 1000;
    int visitsAfterClose = 0;
    bool closed = false;
    const auto close = [&form, &row, &closed] {
        closed = true;
        if (row.By == Closer::EndButton)
            form.BitBtn2->click();
        else
            form.windowHandle()->close();
    };
    run.OnVisit = [&](int round, int pos) {
        if (closed)
            ++visitsAfterClose;
        else if (round == 2 && pos == 1200)
            QTimer::singleShot(0, &form, close);
    };
    form.SetRunPlayer(uitest::PlayerOf(run));
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QTimer::singleShot(0, &form, [&] {
        if (row.DuringRun)
            form.BitBtn1->click();
        else
            close();
    });

    const int code = QApplication::exec();

    EXPECT_EQ(code, 0);
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.Running());
    if (row.DuringRun) {
        EXPECT_TRUE(run.SawAbort);
        EXPECT_LE(visitsAfterClose, 1);  // abandoned at the visit where the close was seen
        ASSERT_TRUE(form.LastOutcome().has_value());
        EXPECT_EQ(form.LastOutcome()->Rule, run::EndRule::Aborted);
        EXPECT_FALSE(form.Memo1->toPlainText().contains(QStringLiteral("Normal End of Job")));
    }
}

INSTANTIATE_TEST_SUITE_P(Form, Closing,
                         testing::Values(CloseRow{"EndIdle", Closer::EndButton, false},
                                         CloseRow{"CloseBoxIdle", Closer::CloseBox, false},
                                         CloseRow{"EndDuringRun", Closer::EndButton, true},
                                         CloseRow{"CloseBoxDuringRun", Closer::CloseBox, true}),
                         [](const testing::TestParamInfo<CloseRow>& info) { return std::string(info.param.Name); });

// The map box's paint event runs the set-up and redraw only when the picture is lost:
// at the first show, and when a part the window had cut off comes into view again.
TEST(MapBoxPaint, RaisedAtFirstShowAndWhenACutOffPartReturns)
{
    CountingForm form;
    EXPECT_EQ(form.Paints, 0);  // FormCreate's own set-up is not a paint event
    uitest::ShowActive(form);
    EXPECT_EQ(form.Paints, 1);
    EXPECT_EQ(form.MapBox->SeenPart(), QRect(0, 0, 400, 400));

    form.MapBox->repaint();
    form.repaint();
    QTest::qWait(20);
    EXPECT_EQ(form.Paints, 1) << "a Qt repaint keeps the picture";

    form.hide();
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(form.Paints, 1) << "shown again with nothing cut off";

    form.resize(300, 659);  // cuts the map at x = 270
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.width() == 300; }));
    EXPECT_EQ(form.Paints, 1) << "cutting off loses nothing in view";
    EXPECT_EQ(form.MapBox->SeenPart(), QRect(0, 0, 270, 400));

    form.RadioGroup3->Buttons()[1]->click();  // " 2": takes effect at the next set-up
    EXPECT_EQ(form.Model().DimSize, 1);
    form.resize(764, 659);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.width() == 764; }));
    EXPECT_EQ(form.Paints, 2);
    EXPECT_EQ(form.Model().DimSize, 2) << "the paint handler set up a fresh population";

    form.resize(900, 700);  // more room, but nothing of the map was cut off
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.width() == 900; }));
    EXPECT_EQ(form.Paints, 2);
}

TEST(MapBoxPaint, NotRunDuringARun)
{
    CountingForm form;
    uitest::ShowActive(form);
    form.PaceBar1->setValue(ui::PaceStepCount - 1);
    ScriptedRun run;
    run.Rounds = 2;
    run.OnVisit = [&form](int round, int pos) {
        if (round == 1 && pos == 10)
            form.resize(300, 659);
        if (round == 1 && pos == 2000)
            form.resize(764, 659);
    };
    form.SetRunPlayer(uitest::PlayerOf(run));
    form.BitBtn1->click();
    EXPECT_EQ(form.width(), 764);
    EXPECT_EQ(form.Paints, 1);
}

class RunOnForm : public testing::Test {
protected:
    void SetUp() override
    {
        Form.PaceBar1->setValue(ui::PaceStepCount - 1);
        Form.SetRunPlayer(uitest::PlayerOf(Run));
        uitest::ShowActive(Form);
    }
    TForm1 Form{uitest::FixedSeed};
    ScriptedRun Run;
};

TEST_F(RunOnForm, GroupsAndStartTakeNoInputWhileStopDoes)
{
    bool checked = false;
    Run.OnVisit = [this, &checked](int round, int pos) {
        if (round != 2 || pos != 100)
            return;
        checked = true;
        EXPECT_TRUE(Form.Running());
        for (ui::TRadioGroup* group : Form.RadioGroups())
            EXPECT_FALSE(group->isEnabled()) << group->objectName().toStdString();
        EXPECT_FALSE(Form.BitBtn1->isEnabled());
        EXPECT_TRUE(Form.StopBtn1->isEnabled());
        EXPECT_TRUE(Form.BitBtn2->isEnabled());
        EXPECT_TRUE(Form.PaceBar1->isEnabled());
        Form.RadioGroup1->Buttons()[0]->click();
        EXPECT_EQ(Form.Model().Choice.Rounds, 500) << "a disabled group ignores the click";
        Form.BitBtn1->click();
    };
    Form.BitBtn1->click();
    EXPECT_TRUE(checked);
    EXPECT_EQ(Run.Calls, 1) << "Start during a run starts nothing";
    EXPECT_FALSE(Form.Running());
    for (ui::TRadioGroup* group : Form.RadioGroups())
        EXPECT_TRUE(group->isEnabled());
    EXPECT_TRUE(Form.BitBtn1->isEnabled());
    EXPECT_FALSE(Form.StopBtn1->isEnabled());
}

TEST_F(RunOnForm, CountersAndLogAfterTheRun)
{
    Form.BitBtn1->click();
    EXPECT_EQ(Form.Edit1->text(), QStringLiteral("3"));
    EXPECT_EQ(Form.Edit2->text(), QStringLiteral("2500"));
    EXPECT_EQ(Form.Memo1->toPlainText(),
              QStringLiteral("0 : 1.6094\n1 : 0  1.6094\n2 : 0  1.6094\n3 : 0  1.6094\nNormal End of Job"));
    Form.BitBtn1->click();
    EXPECT_TRUE(Form.Memo1->toPlainText().endsWith(QStringLiteral("Normal End of Job\n0 : 1.6094\n1 : 0  1.6094\n"
                                                                  "2 : 0  1.6094\n3 : 0  1.6094\nNormal End of Job")))
        << "a second run appends below the first";
}

TEST_F(RunOnForm, CountersFollowTheRunAtEachFrame)
{
    QString round;
    QString position;
    Run.OnVisit = [&](int r, int pos) {
        if (r == 2 && pos == 1500) {
            QTest::qWait(2 * ui::RunPacer::FrameInterval.count());
            Form.ShowCell(Form.Model(), 1, 1);  // the next visit's frame
            round = Form.Edit1->text();
            position = Form.Edit2->text();
        }
    };
    Form.BitBtn1->click();
    EXPECT_EQ(round, QStringLiteral("2"));
    EXPECT_EQ(position, QStringLiteral("1500"));
}

struct StopRow {
    const char* Name;
    void (*Ask)(TForm1&);
};

void PrintTo(const StopRow& row, std::ostream* os) { *os << row.Name; }

class StopRun : public RunOnForm, public testing::WithParamInterface<StopRow> {};

// Stop ends the run after the round under way, with its closing report.
TEST_P(StopRun, EndsAfterTheRoundWithTheClosingReport)
{
    Run.Rounds = 10;
    Run.OnVisit = [this](int round, int pos) {
        if (round == 2 && pos == 700) {
            EXPECT_FALSE(Form.StopRequested());
            GetParam().Ask(Form);
            EXPECT_TRUE(Form.StopRequested());
        }
    };
    Form.BitBtn1->click();
    EXPECT_TRUE(Run.SawStop);
    EXPECT_FALSE(Run.SawAbort);
    ASSERT_TRUE(Form.LastOutcome().has_value());
    EXPECT_EQ(Form.LastOutcome()->Rounds, 2);
    EXPECT_EQ(Form.Edit1->text(), QStringLiteral("2"));
    EXPECT_EQ(Form.Edit2->text(), QStringLiteral("2500"));
    EXPECT_TRUE(Form.Memo1->toPlainText().endsWith(QStringLiteral("2 : 0  1.6094\nNormal End of Job")));
    EXPECT_TRUE(Form.isVisible());

    Run.OnVisit = nullptr;
    Run.Rounds = 3;
    Form.BitBtn1->click();
    EXPECT_EQ(Form.LastOutcome()->Rounds, 3) << "the next run starts without the stop";
}

INSTANTIATE_TEST_SUITE_P(
    Form, StopRun,
    testing::Values(StopRow{"StopButton", [](TForm1& f) { f.StopBtn1->click(); }},
                    StopRow{"Escape", [](TForm1& f) { QTest::keyClick(f.focusWidget(), Qt::Key_Escape); }}),
    [](const testing::TestParamInfo<StopRow>& info) { return std::string(info.param.Name); });

struct EscapeFocusRow {
    const char* Name;
    QWidget* (*Focus)(TForm1&);
};

void PrintTo(const EscapeFocusRow& row, std::ostream* os) { *os << row.Name; }

class EscapeAfterEnter : public RunOnForm, public testing::WithParamInterface<EscapeFocusRow> {};

// A run started with Enter plays inside that key press; Esc still stops it, whichever
// control has the focus (a text control would otherwise take the key for itself).
TEST_P(EscapeAfterEnter, StopsTheRunWhateverHasTheFocus)
{
    Run.Rounds = 10;
    Run.OnVisit = [this](int round, int pos) {
        if (round == 2 && pos == 700) {
            QWidget* focus = GetParam().Focus(Form);
            focus->setFocus();
            QTest::keyClick(focus, Qt::Key_Escape);
        }
    };
    Form.BitBtn1->setFocus();
    QTest::keyClick(Form.BitBtn1, Qt::Key_Return);
    EXPECT_EQ(Run.Calls, 1);
    EXPECT_TRUE(Run.SawStop);
    ASSERT_TRUE(Form.LastOutcome().has_value());
    EXPECT_EQ(Form.LastOutcome()->Rounds, 2);
    EXPECT_TRUE(Form.isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Form, EscapeAfterEnter,
    testing::Values(EscapeFocusRow{"Memo", [](TForm1& f) -> QWidget* { return f.Memo1; }},
                    EscapeFocusRow{"RoundCounter", [](TForm1& f) -> QWidget* { return f.Edit1; }},
                    EscapeFocusRow{"PaceControl", [](TForm1& f) -> QWidget* { return f.PaceBar1; }},
                    EscapeFocusRow{"EndButton", [](TForm1& f) -> QWidget* { return f.BitBtn2; }},
                    EscapeFocusRow{"StopButton", [](TForm1& f) -> QWidget* { return f.StopBtn1; }}),
    [](const testing::TestParamInfo<EscapeFocusRow>& info) { return std::string(info.param.Name); });

TEST_F(RunOnForm, EscapeWhileIdleDoesNothing)
{
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(Form.isVisible());
    Form.BitBtn1->click();
    EXPECT_FALSE(Run.SawStop);
}

TEST_F(RunOnForm, SeedOfTheRunsSetUpIsShown)
{
    ScriptedRun reseeding;
    reseeding.Rounds = 1;
    Form.SetRunPlayer([&reseeding](model::Model& m, run::RunDisplay& display, char separator, run::RunHistory*) {
        m.Random.SetFixedSeed(4242);
        return reseeding(m, display, separator);
    });
    Form.BitBtn1->click();
    EXPECT_EQ(Form.LastSetUpSeed(), 4242u);
    EXPECT_EQ(Form.SeedLabel1->text(), QStringLiteral("Seed 4242"));
}

}  // namespace
