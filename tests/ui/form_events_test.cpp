// The window's events: Enter by the control that has the focus, End and the close box
// ending the event loop with code 0 (also in the middle of a run), the map box's paint
// event, and a run as the window shows it, stepped by its timer through the run driver.
#include "tests/support/recording_display.h"
#include "tests/ui/form_fixture.h"

#include "platform/number_text.h"

#include <QSignalSpy>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using model::SettingId;
using ui::TForm1;

// The strategies of every agent, row by row.
std::vector<int> GridOf(const model::Model& m)
{
    std::vector<int> grid;
    for (int y = 1; y <= model::GridSize; ++y)
        for (int x = 1; x <= model::GridSize; ++x)
            grid.push_back(model::StrategyOf(m, x, y));
    return grid;
}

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
    uitest::HandClock clock(form);
    uitest::ShowActive(form);
    QWidget* focus = row.Focus(form);
    focus->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), focus);

    QTest::keyClick(focus, Qt::Key_Return);

    EXPECT_EQ(form.isVisible(), row.Effect != EnterEffect::Closes);
    EXPECT_EQ(form.Running(), row.Effect == EnterEffect::StartsRun);
}

#define FOCUS(expr) [](TForm1& f) -> QWidget* { return expr; }

INSTANTIATE_TEST_SUITE_P(
    Form, EnterKey,
    testing::Values(EnterRow{"RadioGroup1Item", FOCUS(uitest::Controls(f).RadioGroup1->Buttons()[3]), EnterEffect::Closes},
                    EnterRow{"RadioGroup2InPanel", FOCUS(uitest::Controls(f).RadioGroup2->Buttons()[0]), EnterEffect::Closes},
                    EnterRow{"RadioGroup7Item", FOCUS(uitest::Controls(f).RadioGroup7->Buttons()[2]), EnterEffect::Closes},
                    EnterRow{"Edit1", FOCUS(uitest::Controls(f).Edit1), EnterEffect::Closes},
                    EnterRow{"PaceBar1", FOCUS(uitest::Controls(f).PaceBar1), EnterEffect::Closes},
                    EnterRow{"Start", FOCUS(uitest::Controls(f).BitBtn1), EnterEffect::StartsRun},
                    EnterRow{"End", FOCUS(uitest::Controls(f).BitBtn2), EnterEffect::Closes},
                    EnterRow{"Memo1", FOCUS(uitest::Controls(f).Memo1), EnterEffect::StaysOpen}),
    [](const testing::TestParamInfo<EnterRow>& info) { return std::string(info.param.Name); });

TEST(EnterKey, MemoTakesEnterAsANewLine)
{
    TForm1 form(uitest::FixedSeed);
    uitest::ShowActive(form);
    uitest::Controls(form).Memo1->setFocus();
    QTest::keyClicks(uitest::Controls(form).Memo1, QStringLiteral("a"));
    QTest::keyClick(uitest::Controls(form).Memo1, Qt::Key_Return);
    QTest::keyClicks(uitest::Controls(form).Memo1, QStringLiteral("b"));
    EXPECT_EQ(uitest::Controls(form).Memo1->toPlainText(), QStringLiteral("a\nb"));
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
    uitest::HandClock clock(form);
    bool closedInRun = false;
    const auto close = [&form, &row, &closedInRun] {
        closedInRun = form.Running();
        if (row.By == Closer::EndButton)
            uitest::Controls(form).BitBtn2->click();
        else
            form.windowHandle()->close();
    };
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QTimer::singleShot(0, &form, [&] {
        if (!row.DuringRun) {
            close();
            return;
        }
        clock.Start();
        clock.PlayTo(2, 1200);
        close();
    });

    const int code = QApplication::exec();

    EXPECT_EQ(code, 0);
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.Running());
    EXPECT_EQ(closedInRun, row.DuringRun);
    if (row.DuringRun) {
        ASSERT_TRUE(form.LastOutcome().has_value());
        EXPECT_EQ(form.LastOutcome()->Rule, run::EndRule::Aborted);
        EXPECT_EQ(form.LastOutcome()->Rounds, 1) << "the rounds completed";
        EXPECT_EQ(uitest::Controls(form).Memo1->toPlainText().count(QLatin1Char('\n')), 1) << "the opening line and round 1's";
        EXPECT_FALSE(uitest::Controls(form).Memo1->toPlainText().contains(QStringLiteral("Normal End of Job")));
        // Abandoned at the visit where the close was seen: time going on plays nothing.
        const std::vector<int> grid = GridOf(form.Model());
        clock.MoveTo(10, 1);
        QTest::qWait(3 * ui::RunPacer::FrameInterval.count());
        EXPECT_EQ(GridOf(form.Model()), grid);
    }
}

INSTANTIATE_TEST_SUITE_P(Form, Closing,
                         testing::Values(CloseRow{"EndIdle", Closer::EndButton, false},
                                         CloseRow{"CloseBoxIdle", Closer::CloseBox, false},
                                         CloseRow{"EndDuringRun", Closer::EndButton, true},
                                         CloseRow{"CloseBoxDuringRun", Closer::CloseBox, true}),
                         [](const testing::TestParamInfo<CloseRow>& info) { return std::string(info.param.Name); });

// The map box's paint event redraws only when the picture is lost: at the first show,
// and when a part the window had cut off comes into view again; it draws the
// population shown, not a fresh one.
TEST(MapBoxPaint, RaisedAtFirstShowAndWhenACutOffPartReturns)
{
    CountingForm form;
    EXPECT_EQ(form.Paints, 0);  // FormCreate's own set-up is not a paint event
    uitest::ShowActive(form);
    EXPECT_EQ(form.Paints, 1);
    EXPECT_EQ(uitest::Controls(form).MapBox->SeenPart(), QRect(0, 0, 400, 400));

    uitest::Controls(form).MapBox->repaint();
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
    EXPECT_EQ(uitest::Controls(form).MapBox->SeenPart(), QRect(0, 0, 270, 400));

    const QImage picture = uitest::Controls(form).MapBox->Picture().copy();
    uitest::Controls(form).RadioGroup3->Buttons()[1]->click();  // " 2": takes effect at the next set-up
    EXPECT_EQ(form.Model().DimSize, 1);
    const std::vector<int> shown = GridOf(form.Model());
    form.resize(764, 659);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.width() == 764; }));
    EXPECT_EQ(form.Paints, 2);
    EXPECT_EQ(form.Model().DimSize, 1) << "no fresh population was set up";
    EXPECT_EQ(GridOf(form.Model()), shown);
    EXPECT_EQ(uitest::Controls(form).MapBox->Picture(), picture);

    form.resize(900, 700);  // more room, but nothing of the map was cut off
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.width() == 900; }));
    EXPECT_EQ(form.Paints, 2);
}

TEST(MapBoxPaint, NotRunDuringARun)
{
    CountingForm form;
    uitest::HandClock clock(form);
    uitest::ShowActive(form);
    clock.Start();
    clock.PlayTo(1, 10);
    form.resize(300, 659);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.width() == 300; }));
    clock.PlayTo(1, 2000);
    form.resize(764, 659);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.width() == 764; }));
    clock.PlayTo(2, 100);
    EXPECT_EQ(form.Paints, 1);
}

// A run of at most 50 rounds, stepped by the window's timer.
class RunOnForm : public testing::Test {
protected:
    void SetUp() override
    {
        uitest::ShowActive(Form);
        Form.RadioGroupOf(SettingId::Rounds)->Buttons()[0]->click();
    }
    // The rest of the run at the fastest pace.
    void Finish()
    {
        uitest::Controls(Form).PaceBar1->setValue(ui::PaceStepCount - 1);
        uitest::WaitForRunEnd(Form);
    }
    TForm1 Form{uitest::FixedSeed};
    uitest::HandClock Clock{Form};
};

TEST_F(RunOnForm, GroupsAndStartTakeNoInputWhileStopDoes)
{
    Clock.Start();
    EXPECT_TRUE(Form.Running()) << "Start returns while the run goes on";
    Clock.PlayTo(2, 100);
    EXPECT_TRUE(Form.Running());
    for (ui::TRadioGroup* group : Form.RadioGroups())
        EXPECT_FALSE(group->isEnabled()) << group->objectName().toStdString();
    EXPECT_FALSE(uitest::Controls(Form).BitBtn1->isEnabled());
    EXPECT_TRUE(uitest::Controls(Form).StopBtn1->isEnabled());
    EXPECT_TRUE(uitest::Controls(Form).BitBtn2->isEnabled());
    EXPECT_TRUE(uitest::Controls(Form).PaceBar1->isEnabled());
    uitest::Controls(Form).RadioGroup1->Buttons()[2]->click();
    EXPECT_EQ(Form.Model().Choice.Rounds, 50) << "a disabled group ignores the click";
    uitest::Controls(Form).BitBtn1->click();
    Form.BitBtn1Click(uitest::Controls(Form).BitBtn1);
    EXPECT_EQ(uitest::Controls(Form).Edit1->text(), QStringLiteral("2")) << "Start during a run starts nothing";

    Finish();
    EXPECT_EQ(uitest::Controls(Form).Memo1->toPlainText().count(QStringLiteral("Normal End of Job")), 1) << "one run";
    for (ui::TRadioGroup* group : Form.RadioGroups())
        EXPECT_TRUE(group->isEnabled());
    EXPECT_TRUE(uitest::Controls(Form).BitBtn1->isEnabled());
    EXPECT_FALSE(uitest::Controls(Form).StopBtn1->isEnabled());
}

// The memo holds the run driver's log of the same run, and a second run appends below.
TEST_F(RunOnForm, CountersAndLogAfterTheRun)
{
    auto apart = std::make_unique<model::Model>();
    apart->Choice = Form.Model().Choice;
    apart->Random.SetFixedSeed(uitest::FixedSeed);
    testsupport::RecordingDisplay display;
    const run::RunOutcome outcome = run::PlayRun(*apart, display, platform::LocaleDecimalSeparator());
    QStringList log;
    for (const std::string& line : display.Lines)
        log.append(QString::fromStdString(line));

    uitest::Controls(Form).PaceBar1->setValue(ui::PaceStepCount - 1);
    uitest::PlayWhole(Form);
    EXPECT_EQ(uitest::Controls(Form).Edit1->text(), QString::number(outcome.Rounds));
    EXPECT_EQ(uitest::Controls(Form).Edit2->text(), QStringLiteral("2500"));
    EXPECT_EQ(uitest::Controls(Form).Memo1->toPlainText(), log.join(QLatin1Char('\n')));
    uitest::PlayWhole(Form);
    EXPECT_EQ(uitest::Controls(Form).Memo1->toPlainText(), (log + log).join(QLatin1Char('\n')));
}

// Every frame shows the visit the run has reached, at any pace.
struct FrameRow {
    const char* Name;
    int Pace;
    int Round;
    int Pos;
};

void PrintTo(const FrameRow& row, std::ostream* os) { *os << row.Name; }

class CountersAtFrames : public RunOnForm, public testing::WithParamInterface<FrameRow> {};

TEST_P(CountersAtFrames, FollowTheRun)
{
    const FrameRow& row = GetParam();
    uitest::Controls(Form).PaceBar1->setValue(row.Pace);
    Clock.Start();
    Clock.PlayTo(row.Round, row.Pos);
    EXPECT_TRUE(Form.Running());
    Clock.PlayTo(row.Round + 1, 1);
}

INSTANTIATE_TEST_SUITE_P(Form, CountersAtFrames,
                         testing::Values(FrameRow{"WatchingPaceMidRound", ui::WatchingPace, 2, 1500},
                                         FrameRow{"WatchingPaceRoundEnd", ui::WatchingPace, 1, 2500},
                                         FrameRow{"TenMillisecondPace", 3, 7, 3}),
                         [](const testing::TestParamInfo<FrameRow>& info) { return std::string(info.param.Name); });

// A new pace holds from the visit reached: no visits made up for, none held back.
TEST_F(RunOnForm, PaceChangesAtOnce)
{
    Clock.Start();
    Clock.PlayTo(1, 1000);
    uitest::Controls(Form).PaceBar1->setValue(1);  // a tenth of a second a round: 25 visits a millisecond
    QTest::qWait(3 * ui::RunPacer::FrameInterval.count());
    EXPECT_EQ(uitest::Controls(Form).Edit2->text(), QStringLiteral("1000")) << "the clock has not moved";
    Clock.Advance(std::chrono::milliseconds(40));
    ASSERT_TRUE(QTest::qWaitFor([this] { return uitest::Controls(Form).Edit2->text() == QStringLiteral("2000"); }, 10000))
        << uitest::Controls(Form).Edit2->text().toStdString();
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
    Clock.Start();
    Clock.PlayTo(2, 700);
    GetParam().Ask(Form);
    uitest::WaitForRunEnd(Form);
    ASSERT_TRUE(Form.LastOutcome().has_value());
    EXPECT_EQ(Form.LastOutcome()->Rule, run::EndRule::Requested);
    EXPECT_EQ(Form.LastOutcome()->Rounds, 2);
    EXPECT_EQ(uitest::Controls(Form).Edit1->text(), QStringLiteral("2"));
    EXPECT_EQ(uitest::Controls(Form).Edit2->text(), QStringLiteral("2500"));
    const QStringList memo = uitest::Controls(Form).Memo1->toPlainText().split(QLatin1Char('\n'));
    ASSERT_GE(memo.size(), 5);
    EXPECT_TRUE(memo[2].startsWith(QStringLiteral("2 : "))) << memo[2].toStdString();
    EXPECT_EQ(memo[3], QStringLiteral("Stopped after round 2"));
    EXPECT_EQ(memo[4], QStringLiteral("Normal End of Job"));
    EXPECT_TRUE(Form.isVisible());

    uitest::Controls(Form).PaceBar1->setValue(ui::PaceStepCount - 1);
    uitest::PlayWhole(Form);
    EXPECT_NE(Form.LastOutcome()->Rule, run::EndRule::Requested) << "the next run starts without the stop";
    EXPECT_GT(Form.LastOutcome()->Rounds, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Form, StopRun,
    testing::Values(StopRow{"StopButton", [](TForm1& f) { uitest::Controls(f).StopBtn1->click(); }},
                    StopRow{"Escape", [](TForm1& f) { QTest::keyClick(f.focusWidget(), Qt::Key_Escape); }}),
    [](const testing::TestParamInfo<StopRow>& info) { return std::string(info.param.Name); });

// After a run, ended or stopped, Start has the focus again: Space and Enter start the
// next run (the memo keeps the last one), and Tab then Enter is the deliberate way to
// End, the next control in the tab order. End stays the default button.
enum class AfterRunEnd { Played, StoppedByButton };

struct AfterRunKeysRow {
    const char* Name;
    AfterRunEnd How;
    std::vector<Qt::Key> Keys;
    EnterEffect Effect;
};

void PrintTo(const AfterRunKeysRow& row, std::ostream* os) { *os << row.Name; }

class KeysAfterRun : public RunOnForm, public testing::WithParamInterface<AfterRunKeysRow> {};

TEST_P(KeysAfterRun, ReachStartFirst)
{
    const AfterRunKeysRow& row = GetParam();
    if (row.How == AfterRunEnd::Played) {
        uitest::Controls(Form).PaceBar1->setValue(ui::PaceStepCount - 1);
        uitest::Controls(Form).BitBtn1->click();
    } else {
        Clock.Start();
        Clock.PlayTo(1, 700);
        QTest::mouseClick(uitest::Controls(Form).StopBtn1, Qt::LeftButton);
    }
    uitest::WaitForRunEnd(Form);
    ASSERT_EQ(QApplication::focusWidget(), uitest::Controls(Form).BitBtn1);
    EXPECT_TRUE(uitest::Controls(Form).BitBtn2->isDefault());
    const int runsLogged = static_cast<int>(uitest::Controls(Form).Memo1->toPlainText().count(QStringLiteral("Normal End of Job")));

    for (Qt::Key key : row.Keys)
        QTest::keyClick(QApplication::focusWidget(), key);

    EXPECT_EQ(Form.isVisible(), row.Effect != EnterEffect::Closes);
    EXPECT_EQ(Form.Running(), row.Effect == EnterEffect::StartsRun);
    if (row.Effect == EnterEffect::StartsRun) {
        EXPECT_EQ(uitest::Controls(Form).Memo1->toPlainText().count(QStringLiteral("Normal End of Job")), runsLogged)
            << "the last run's log stays in the memo";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Form, KeysAfterRun,
    testing::Values(AfterRunKeysRow{"Space", AfterRunEnd::Played, {Qt::Key_Space}, EnterEffect::StartsRun},
                    AfterRunKeysRow{"Enter", AfterRunEnd::Played, {Qt::Key_Return}, EnterEffect::StartsRun},
                    AfterRunKeysRow{"EnterAfterStop", AfterRunEnd::StoppedByButton, {Qt::Key_Return},
                                    EnterEffect::StartsRun},
                    AfterRunKeysRow{"SpaceAfterStop", AfterRunEnd::StoppedByButton, {Qt::Key_Space},
                                    EnterEffect::StartsRun},
                    AfterRunKeysRow{"TabThenEnterPressesEnd", AfterRunEnd::Played, {Qt::Key_Tab, Qt::Key_Return},
                                    EnterEffect::Closes}),
    [](const testing::TestParamInfo<AfterRunKeysRow>& info) { return std::string(info.param.Name); });

struct EscapeFocusRow {
    const char* Name;
    QWidget* (*Focus)(TForm1&);
};

void PrintTo(const EscapeFocusRow& row, std::ostream* os) { *os << row.Name; }

class EscapeAfterEnter : public RunOnForm, public testing::WithParamInterface<EscapeFocusRow> {};

// A run started with Enter; Esc stops it, whichever control has the focus (a text
// control would otherwise take the key for itself).
TEST_P(EscapeAfterEnter, StopsTheRunWhateverHasTheFocus)
{
    Clock.Start(true);
    EXPECT_TRUE(Form.Running());
    QWidget* focus = GetParam().Focus(Form);
    focus->setFocus();
    Clock.PlayTo(2, 700);
    QTest::keyClick(focus, Qt::Key_Escape);
    uitest::WaitForRunEnd(Form);
    ASSERT_TRUE(Form.LastOutcome().has_value());
    EXPECT_EQ(Form.LastOutcome()->Rule, run::EndRule::Requested);
    EXPECT_EQ(Form.LastOutcome()->Rounds, 2);
    EXPECT_TRUE(Form.isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Form, EscapeAfterEnter,
    testing::Values(EscapeFocusRow{"Memo", [](TForm1& f) -> QWidget* { return uitest::Controls(f).Memo1; }},
                    EscapeFocusRow{"RoundCounter", [](TForm1& f) -> QWidget* { return uitest::Controls(f).Edit1; }},
                    EscapeFocusRow{"PaceControl", [](TForm1& f) -> QWidget* { return uitest::Controls(f).PaceBar1; }},
                    EscapeFocusRow{"EndButton", [](TForm1& f) -> QWidget* { return uitest::Controls(f).BitBtn2; }},
                    EscapeFocusRow{"StopButton", [](TForm1& f) -> QWidget* { return uitest::Controls(f).StopBtn1; }}),
    [](const testing::TestParamInfo<EscapeFocusRow>& info) { return std::string(info.param.Name); });

TEST_F(RunOnForm, EscapeWhileIdleDoesNothing)
{
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(Form.isVisible());
    uitest::Controls(Form).PaceBar1->setValue(ui::PaceStepCount - 1);
    uitest::PlayWhole(Form);
    EXPECT_NE(Form.LastOutcome()->Rule, run::EndRule::Requested);
}

// A window seeded from the clock shows the seed its run's own set-up drew from, the one
// that plays the run again.
TEST(SeedLabel, ShowsTheSeedOfTheRunsSetUp)
{
    TForm1 form;
    uitest::ShowActive(form);
    form.RadioGroupOf(SettingId::Rounds)->Buttons()[0]->click();
    uitest::Controls(form).PaceBar1->setValue(ui::PaceStepCount - 1);
    uitest::PlayWhole(form);
    const std::uint32_t seed = form.History().Seed();
    EXPECT_EQ(form.LastSetUpSeed(), seed);
    EXPECT_EQ(uitest::Controls(form).SeedLabel1->text(), QStringLiteral("Seed %1").arg(seed));
    EXPECT_EQ(form.LastOutcome()->Seed, seed);
}

}  // namespace
