// Looking back at a run in the window. A round chosen with the round control shows
// exactly what the window showed when a run with the same seed was stopped at that
// round (map and chart, pixel for pixel, and the round in Edit1), also for rounds whose
// chart page a later page had overwritten. The control follows a run and cannot be
// moved while it plays; afterwards the keys and the wheel move it. Replay plays the
// record again to its last round and Stop ends it early. A save that cannot be written
// shows a message box naming the file and leaves nothing behind.
#include "run/run_label.h"
#include "tests/support/files.h"
#include "tests/ui/form_fixture.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using model::SettingId;
using ui::TForm1;

using Items = std::vector<std::pair<SettingId, int>>;

void Select(TForm1& form, const Items& items)
{
    for (auto [id, item] : items)
        form.RadioGroupOf(id)->Buttons()[item]->click();
}

// A shown window at the fastest pace with the given choices.
void Prepare(TForm1& form, const Items& items)
{
    uitest::Controls(form).PaceBar1->setValue(ui::PaceStepCount - 1);
    uitest::ShowActive(form);
    Select(form, items);
}

struct Shown {
    QImage Map;
    QImage Chart;
    QString Round;
};

Shown ShownBy(TForm1& form)
{
    return {uitest::Controls(form).MapBox->Picture().copy(), uitest::Controls(form).ProcessBox->Picture().copy(), uitest::Controls(form).Edit1->text()};
}

int DifferingPixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return a.width() * a.height() + 1;
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            differing += a.pixel(x, y) != b.pixel(x, y);
    return differing;
}

void ExpectSameShown(const Shown& actual, const Shown& expected)
{
    EXPECT_EQ(DifferingPixels(actual.Map, expected.Map), 0) << "map";
    EXPECT_EQ(DifferingPixels(actual.Chart, expected.Chart), 0) << "chart";
    EXPECT_EQ(actual.Round, expected.Round);
}

struct ScrubRow {
    const char* Name;
    Items Choices;
    std::uint32_t Seed;
    int Round;  // scrubbed to, and the round the second run is stopped at
};

void PrintTo(const ScrubRow& row, std::ostream* os) { *os << row.Name; }

class ScrubbedRound : public testing::TestWithParam<ScrubRow> {};

TEST_P(ScrubbedRound, ShowsWhatARunStoppedThereShowed)
{
    const ScrubRow& row = GetParam();
    TForm1 whole(row.Seed);
    Prepare(whole, row.Choices);
    uitest::PlayWhole(whole);
    ASSERT_GT(whole.History().LastRound(), row.Round) << "the run must go on past the round";
    ASSERT_TRUE(uitest::Controls(whole).RoundBar1->isEnabled());
    EXPECT_EQ(uitest::Controls(whole).RoundBar1->value(), whole.History().LastRound());
    const Shown atEnd = ShownBy(whole);

    // To the round by the keys: Home, then one round at a time.
    uitest::Controls(whole).RoundBar1->setFocus();
    QTest::keyClick(uitest::Controls(whole).RoundBar1, Qt::Key_Home);
    for (int r = 0; r < row.Round; ++r)
        QTest::keyClick(uitest::Controls(whole).RoundBar1, Qt::Key_Right);
    EXPECT_EQ(uitest::Controls(whole).RoundLabel1->text(), QString::number(row.Round));
    const Shown scrubbed = ShownBy(whole);

    // Stopped while the round is under way, as a user watching it would.
    TForm1 stopped(row.Seed);
    uitest::ShowActive(stopped);
    Select(stopped, row.Choices);
    uitest::HandClock clock(stopped);
    clock.Start();
    clock.PlayTo(row.Round, 1250);
    uitest::Controls(stopped).StopBtn1->click();
    uitest::WaitForRunEnd(stopped);
    ASSERT_TRUE(stopped.LastOutcome().has_value());
    ASSERT_EQ(stopped.LastOutcome()->Rule, run::EndRule::Requested);
    ASSERT_EQ(stopped.LastOutcome()->Rounds, row.Round);
    {
        SCOPED_TRACE("scrubbed against stopped");
        ExpectSameShown(scrubbed, ShownBy(stopped));
    }

    // And back to the end: the picture the run left.
    QTest::keyClick(uitest::Controls(whole).RoundBar1, Qt::Key_End);
    {
        SCOPED_TRACE("back at the last round");
        ExpectSameShown(ShownBy(whole), atEnd);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Window, ScrubbedRound,
    testing::Values(ScrubRow{"FirstPage", {}, 7, 4},
                    // Round 27 is drawn over the page of rounds 1 .. 25; scrubbing from
                    // the end must bring that page back with the new page's columns.
                    ScrubRow{"SecondPageTwoDimensions", {{SettingId::DimSize, 1}, {SettingId::Threshold, 0}}, 2, 27}),
    [](const testing::TestParamInfo<ScrubRow>& info) { return std::string(info.param.Name); });

class PlayedForm : public testing::Test {
protected:
    void SetUp() override
    {
        Prepare(Form, {{SettingId::Threshold, 0}});
        uitest::PlayWhole(Form);
        ASSERT_GE(Form.History().LastRound(), 12);
        Last = Form.History().LastRound();
        AtEnd = ShownBy(Form);
    }

    TForm1 Form{uitest::FixedSeed};
    int Last = 0;
    Shown AtEnd;
};

// While a run plays the control follows the round recorded last and cannot be moved; a
// new Start forgets the run before.
TEST_F(PlayedForm, ControlFollowsARunAndStartClearsIt)
{
    uitest::Controls(Form).PaceBar1->setValue(ui::WatchingPace);
    uitest::HandClock clock(Form);
    clock.Start();
    EXPECT_EQ(uitest::Controls(Form).RoundBar1->maximum(), 0) << "the earlier run's rounds are still offered";
    for (int roundNo = 1; roundNo <= 5; ++roundNo) {
        clock.PlayTo(roundNo, 1250);
        EXPECT_EQ(uitest::Controls(Form).RoundBar1->value(), roundNo - 1) << "within a round the round before is the last recorded";
        EXPECT_FALSE(uitest::Controls(Form).RoundBar1->isEnabled());
        EXPECT_FALSE(uitest::Controls(Form).ReplayBtn1->isEnabled());
    }
    uitest::Controls(Form).StopBtn1->click();
    uitest::WaitForRunEnd(Form);
    EXPECT_EQ(Form.History().LastRound(), 5);
    EXPECT_EQ(uitest::Controls(Form).RoundBar1->maximum(), 5);
    EXPECT_EQ(uitest::Controls(Form).RoundBar1->value(), 5);
    EXPECT_TRUE(uitest::Controls(Form).RoundBar1->isEnabled());
}

struct KeyRow {
    const char* Name;
    bool FromEnd;  // else from round 0
    int Key;       // 0: one notch of the wheel towards later rounds
    int (*Expected)(int last);
};

void PrintTo(const KeyRow& row, std::ostream* os) { *os << row.Name; }

class ScrubKeys : public PlayedForm, public testing::WithParamInterface<KeyRow> {};

TEST_P(ScrubKeys, MoveTheWindowToTheRound)
{
    const KeyRow& row = GetParam();
    uitest::Controls(Form).RoundBar1->setFocus();
    QTest::keyClick(uitest::Controls(Form).RoundBar1, row.FromEnd ? Qt::Key_End : Qt::Key_Home);
    const int from = uitest::Controls(Form).RoundBar1->value();
    const QImage before = uitest::Controls(Form).MapBox->Picture().copy();
    if (row.Key != 0) {
        QTest::keyClick(uitest::Controls(Form).RoundBar1, static_cast<Qt::Key>(row.Key));
    } else {
        const QPointF at(uitest::Controls(Form).RoundBar1->width() / 2.0, uitest::Controls(Form).RoundBar1->height() / 2.0);
        QWheelEvent wheel(at, uitest::Controls(Form).RoundBar1->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(uitest::Controls(Form).RoundBar1, &wheel);
    }
    const int expected = row.Expected(Last);
    EXPECT_EQ(uitest::Controls(Form).RoundBar1->value(), expected);
    EXPECT_EQ(uitest::Controls(Form).RoundLabel1->text(), QString::number(expected));
    EXPECT_EQ(uitest::Controls(Form).Edit1->text(), QString::number(expected));
    // Rounds late in a run may change no agent; the map changes exactly when the grid does.
    const auto gridOf = [this](int roundNo) {
        const std::span<const std::uint8_t> grid = Form.History().Cells(roundNo);
        return std::vector<std::uint8_t>(grid.begin(), grid.end());
    };
    EXPECT_EQ(DifferingPixels(uitest::Controls(Form).MapBox->Picture(), before) > 0, gridOf(from) != gridOf(expected))
        << "map change from round " << from << " to " << expected;
    EXPECT_EQ(DifferingPixels(uitest::Controls(Form).MapBox->grab().toImage().convertToFormat(QImage::Format_RGB32),
                              uitest::Controls(Form).MapBox->Picture().convertToFormat(QImage::Format_RGB32)),
              0)
        << "the screen does not show the round drawn";
}

INSTANTIATE_TEST_SUITE_P(Window, ScrubKeys,
                         testing::Values(KeyRow{"Right", false, Qt::Key_Right, [](int) { return 1; }},
                                         KeyRow{"Left", true, Qt::Key_Left, [](int last) { return last - 1; }},
                                         KeyRow{"PageUp", false, Qt::Key_PageUp, [](int) { return 10; }},
                                         KeyRow{"PageDown", true, Qt::Key_PageDown, [](int last) { return last - 10; }},
                                         KeyRow{"Home", true, Qt::Key_Home, [](int) { return 0; }},
                                         KeyRow{"End", false, Qt::Key_End, [](int last) { return last; }},
                                         KeyRow{"Wheel", false, 0,
                                                [](int) { return QApplication::wheelScrollLines(); }}),
                         [](const testing::TestParamInfo<KeyRow>& info) { return std::string(info.param.Name); });

TEST_F(PlayedForm, ReplayEndsShowingTheLastRound)
{
    QTest::keyClick(uitest::Controls(Form).RoundBar1, Qt::Key_Home);
    uitest::Controls(Form).ReplayBtn1->click();
    EXPECT_TRUE(Form.Replaying());
    EXPECT_FALSE(uitest::Controls(Form).BitBtn1->isEnabled());
    EXPECT_TRUE(uitest::Controls(Form).StopBtn1->isEnabled());
    EXPECT_FALSE(uitest::Controls(Form).RoundBar1->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([this] { return !Form.Replaying(); }, 20000));
    ExpectSameShown(ShownBy(Form), AtEnd);
    EXPECT_EQ(uitest::Controls(Form).RoundBar1->value(), Last);
    EXPECT_TRUE(uitest::Controls(Form).RoundBar1->isEnabled());
    EXPECT_TRUE(uitest::Controls(Form).BitBtn1->isEnabled());
    EXPECT_FALSE(uitest::Controls(Form).StopBtn1->isEnabled());
}

TEST_F(PlayedForm, EscapeEndsAReplayWhereItIs)
{
    uitest::Controls(Form).PaceBar1->setValue(ui::WatchingPace);
    uitest::Controls(Form).ReplayBtn1->click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return uitest::Controls(Form).Edit1->text() == QStringLiteral("2"); }, 5000));
    QTest::keyClick(&Form, Qt::Key_Escape);
    EXPECT_FALSE(Form.Replaying());
    const int at = uitest::Controls(Form).RoundBar1->value();
    EXPECT_GE(at, 2);
    EXPECT_LT(at, Last);
    EXPECT_EQ(uitest::Controls(Form).Edit1->text(), QString::number(at));
    EXPECT_TRUE(uitest::Controls(Form).RoundBar1->isEnabled());
    QTest::qWait(600);
    EXPECT_EQ(uitest::Controls(Form).RoundBar1->value(), at) << "the replay went on";
}

// The saves, each to a folder that does not exist: the message box names the file,
// nothing is written; and to a good path, a file is written.
struct SaveRow {
    const char* Name;
    bool (TForm1::*Save)();
    const char* Suffix;
};

void PrintTo(const SaveRow& row, std::ostream* os) { *os << row.Name; }

class Saves : public PlayedForm, public testing::WithParamInterface<SaveRow> {
protected:
    QString Asked(const QString& path)
    {
        Form.SetFileAsker([path](QWidget*, const QString&, const QString&, const QString&) { return path; });
        return path;
    }
    QTemporaryDir Dir;
};

TEST_P(Saves, FailedWriteShowsTheFileAndLeavesNothing)
{
    const SaveRow& row = GetParam();
    ASSERT_TRUE(Dir.isValid());
    const QString path = Asked(Dir.filePath(QStringLiteral("missing/run.")) + QLatin1String(row.Suffix));
    QString message;
    QTimer::singleShot(0, &Form, [&message] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        message = box->text();
        box->accept();
    });
    EXPECT_FALSE((Form.*row.Save)());
    EXPECT_TRUE(message.contains(path)) << message.toStdString();
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

TEST_P(Saves, WritesTheFileWhole)
{
    const SaveRow& row = GetParam();
    ASSERT_TRUE(Dir.isValid());
    const QString path = Asked(Dir.filePath(QStringLiteral("run.")) + QLatin1String(row.Suffix));
    ASSERT_TRUE((Form.*row.Save)());
    EXPECT_GT(QFileInfo(path).size(), 0);
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("run.") + QLatin1String(row.Suffix)})
        << "no temporary file left";
}

INSTANTIATE_TEST_SUITE_P(Window, Saves,
                         testing::Values(SaveRow{"Picture", &TForm1::SavePicture, "png"},
                                         SaveRow{"Movie", &TForm1::SaveMovie, "gif"},
                                         SaveRow{"Chart", &TForm1::SaveChart, "png"}),
                         [](const testing::TestParamInfo<SaveRow>& info) { return std::string(info.param.Name); });

// The picture as shown: the map and the chart side by side, with the run's seed and
// choices in its text chunks.
TEST_F(PlayedForm, PictureHoldsMapChartSeedAndChoices)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("shown.png"));
    Form.SetFileAsker([path](QWidget*, const QString&, const QString&, const QString&) { return path; });
    QTest::keyClick(uitest::Controls(Form).RoundBar1, Qt::Key_Home);
    ASSERT_TRUE(Form.SavePicture());
    const QImage picture(path);
    ASSERT_EQ(picture.size(), QSize(400 + 251, 400));
    EXPECT_EQ(DifferingPixels(picture.copy(0, 0, 400, 400).convertToFormat(QImage::Format_RGB32),
                              uitest::Controls(Form).MapBox->Picture().convertToFormat(QImage::Format_RGB32)),
              0);
    EXPECT_EQ(DifferingPixels(picture.copy(400, 0, 251, 352).convertToFormat(QImage::Format_RGB32),
                              uitest::Controls(Form).ProcessBox->Picture().convertToFormat(QImage::Format_RGB32)),
              0);
    EXPECT_EQ(picture.text(QStringLiteral("seed")), QString::number(uitest::FixedSeed));
    EXPECT_EQ(picture.text(QStringLiteral("threshold")), QStringLiteral("0.1"));
    EXPECT_EQ(picture.text(QStringLiteral("rounds")), QStringLiteral("500"));
    EXPECT_EQ(picture.text(QStringLiteral("dims")), QStringLiteral("1"));
}

// A repaint between runs (the window shrunk over the map and enlarged again) shows the
// round the window showed, and the picture saved afterwards is that round.
TEST_F(PlayedForm, ResizeKeepsTheRoundShownAndItsPicture)
{
    uitest::Controls(Form).RoundBar1->setFocus();
    QTest::keyClick(uitest::Controls(Form).RoundBar1, Qt::Key_Home);
    for (int r = 0; r < 5; ++r)
        QTest::keyClick(uitest::Controls(Form).RoundBar1, Qt::Key_Right);
    const Shown before = ShownBy(Form);
    ASSERT_EQ(before.Round, QStringLiteral("5"));

    const QSize size = Form.size();
    Form.resize(200, size.height());
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form.width() == 200; }));
    Form.resize(size);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form.size() == size; }));
    QTest::qWait(20);
    ExpectSameShown(ShownBy(Form), before);
    EXPECT_EQ(uitest::Controls(Form).RoundLabel1->text(), QStringLiteral("5"));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("shown.png"));
    Form.SetFileAsker([path](QWidget*, const QString&, const QString&, const QString&) { return path; });
    ASSERT_TRUE(Form.SavePicture());
    const QImage picture(path);
    EXPECT_EQ(DifferingPixels(picture.copy(0, 0, 400, 400).convertToFormat(QImage::Format_RGB32),
                              before.Map.convertToFormat(QImage::Format_RGB32)),
              0);
    EXPECT_EQ(DifferingPixels(picture.copy(400, 0, 251, 352).convertToFormat(QImage::Format_RGB32),
                              before.Chart.convertToFormat(QImage::Format_RGB32)),
              0);
}

// The movie's comment is the command that replays the run, and the whole-run chart
// carries the run's seed and choices, as the runner's --movie and --series-png do.
TEST_F(PlayedForm, MovieAndWholeRunChartCarryTheRunsSettings)
{
    QTemporaryDir dir;
    const auto saveTo = [this, &dir](const char* name) {
        const QString path = dir.filePath(QLatin1String(name));
        Form.SetFileAsker([path](QWidget*, const QString&, const QString&, const QString&) { return path; });
        return path.toStdString();
    };
    const std::string moviePath = saveTo("run.gif");
    ASSERT_TRUE(Form.SaveMovie());
    const std::string chartPath = saveTo("chart.png");
    ASSERT_TRUE(Form.SaveChart());

    const model::Settings& choice = Form.History().Choice();
    const std::uint32_t seed = Form.History().Seed();
    EXPECT_NE(testsupport::ReadFile(moviePath).find(run::RunLabel(choice, seed)), std::string::npos) << "no comment";
    const QImage chart(QString::fromStdString(chartPath));
    ASSERT_FALSE(chart.isNull());
    for (const auto& [name, value] : run::RunMetadata(choice, seed))
        EXPECT_EQ(chart.text(QString::fromStdString(name)).toStdString(), value) << name;
}

}  // namespace
