// Runs in the window through the run driver. With a fixed seed, Start writes the memo
// lines that the runner tavrel prints for the same seed and choices; afterwards the
// counters show the last round and 2500, the map shows the final population of the
// same run played apart from the window, and the chart ends with the last round's
// band. Closing the window in the middle of a run abandons it and ends the event loop
// with code 0.
#include "model/model_state.h"
#include "view/colours.h"
#include "platform/number_text.h"
#include "tests/support/recording_display.h"
#include "tests/ui/form_fixture.h"
#include "view/process_chart.h"

#include <QProcess>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#ifndef TAVREL_PROGRAM
#error "TAVREL_PROGRAM must name the built tavrel"
#endif

namespace {

using model::SettingId;
using ui::TForm1;

// The log of `tavrel args --seed seed`, line by line, in the test's own locale as the
// window's memo is.
QStringList TavrelLog(const QStringList& args, std::uint32_t seed)
{
    QProcess process;
    process.start(QStringLiteral(TAVREL_PROGRAM), args + QStringList{QStringLiteral("--seed"), QString::number(seed)});
    EXPECT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    QString out = QString::fromUtf8(process.readAllStandardOutput());
    if (out.endsWith(QLatin1Char('\n')))
        out.chop(1);
    return out.split(QLatin1Char('\n'));
}

// The same run played on a model of its own, for the final population.
std::unique_ptr<model::Model> PlayedApart(const model::Settings& choices, std::uint32_t seed)
{
    auto m = std::make_unique<model::Model>();
    m->Choice = choices;
    m->Random.SetFixedSeed(seed);
    testsupport::RecordingDisplay display;
    run::PlayRun(*m, display, platform::LocaleDecimalSeparator());
    return m;
}

enum class Press { Click, Enter };

struct SeededRow {
    const char* Name;
    std::vector<std::pair<SettingId, int>> Items;  // radio group items selected before Start
    QStringList TavrelArgs;                       // the same choices as runner options
    std::uint32_t Seed;
    Press Start;
};

void PrintTo(const SeededRow& row, std::ostream* os) { *os << row.Name; }

class SeededStart : public testing::TestWithParam<SeededRow> {};

TEST_P(SeededStart, MemoCountersMapAndChartShowTheRunnersRun)
{
    const SeededRow& row = GetParam();
    TForm1 form(row.Seed);
    uitest::Controls(form).PaceBar1->setValue(ui::PaceStepCount - 1);
    uitest::ShowActive(form);
    for (auto [id, item] : row.Items)
        form.RadioGroupOf(id)->Buttons()[item]->click();
    if (row.Start == Press::Enter) {
        uitest::Controls(form).BitBtn1->setFocus();
        QTest::keyClick(uitest::Controls(form).BitBtn1, Qt::Key_Return);
    } else {
        uitest::Controls(form).BitBtn1->click();
    }
    uitest::WaitForRunEnd(form);
    ASSERT_TRUE(form.LastOutcome().has_value()) << "no run was played";
    ASSERT_NE(form.LastOutcome()->Rule, run::EndRule::Aborted);
    EXPECT_TRUE(form.isVisible());

    const QStringList expected = TavrelLog(row.TavrelArgs, row.Seed);
    EXPECT_EQ(uitest::Controls(form).Memo1->toPlainText().split(QLatin1Char('\n')), expected);

    // The log holds the opening line, one line per round, "Normal End of Job" and the
    // five-line distance matrix (StrategyCount lines).
    const qsizetype end = expected.indexOf(QStringLiteral("Normal End of Job"));
    ASSERT_GE(end, 2);
    const QString lastRound = expected[end - 1].section(QLatin1Char(' '), 0, 0);
    EXPECT_EQ(lastRound.toInt(), form.LastOutcome()->Rounds);
    EXPECT_EQ(uitest::Controls(form).Edit1->text(), lastRound);
    EXPECT_EQ(uitest::Controls(form).Edit2->text(), QStringLiteral("2500"));

    const std::unique_ptr<model::Model> apart = PlayedApart(form.Model().Choice, row.Seed);
    const QImage& map = uitest::Controls(form).MapBox->Picture();
    ASSERT_EQ(map.size(), QSize(400, 400));
    int wrongPixels = 0;
    for (int x = 1; x <= model::GridSize; ++x)
        for (int y = 1; y <= model::GridSize; ++y) {
            const QColor colour =
                QColor::fromRgb(platform::qt::ToQRgb(view::StrategyColorOf(model::StrategyOf(*apart, x, y))));
            for (int i = 0; i < 8; ++i)
                for (int j = 0; j < 8; ++j) {
                    const bool ring = i == 0 || i == 7 || j == 0 || j == 7;
                    wrongPixels += map.pixelColor(8 * (x - 1) + i, 8 * (y - 1) + j) != (ring ? QColor(Qt::black) : colour);
                }
        }
    EXPECT_EQ(wrongPixels, 0) << "map pixels that differ from the run's final population";

    // The last round's column: the band of the strategy most agents hold at the end, at
    // the column's right side, in that strategy's colour.
    const int column = view::ProcessColumn(form.LastOutcome()->Rounds);
    const int right = 10 + view::ColumnWidth * column;
    int largest = 1;
    for (int s = 1; s <= apart->StrategyCount; ++s)
        if (apart->StrategyFreq[1][s] > apart->StrategyFreq[1][largest])
            largest = s;
    int above = 0;
    for (int s = apart->StrategyCount; s > largest; --s)
        above += apart->StrategyFreq[1][s];
    const int agents = apart->Agents();
    const int middle =
        (view::ProcessY(above, agents) + view::ProcessY(above + apart->StrategyFreq[1][largest], agents)) / 2;
    const QImage& chart = uitest::Controls(form).ProcessBox->Picture();
    EXPECT_EQ(chart.pixelColor(right - 1, middle).name().toStdString(),
              QColor::fromRgb(platform::qt::ToQRgb(view::StrategyColorOf(static_cast<std::uint8_t>(largest))))
                  .name()
                  .toStdString())
        << "strategy " << largest << " at y " << middle;
    EXPECT_EQ(chart.pixelColor(right + 4, middle).name().toStdString(), "#ffffff") << "no later column";
}

INSTANTIATE_TEST_SUITE_P(
    Window, SeededStart,
    testing::Values(SeededRow{"OpeningSettings", {}, {}, 7, Press::Click},
                    SeededRow{"TwoDimensionsByEnter",
                              {{SettingId::DimSize, 1}, {SettingId::Impact, 0}, {SettingId::DistancePar, 3},
                               {SettingId::Threshold, 3}},
                              {"--dims", "2", "--impact", "d2", "--distance-par", "2", "--threshold", "1.0"},
                              17,
                              Press::Enter},
                    SeededRow{"TwoDimensionsMinorityNeighbours",
                              {{SettingId::DimSize, 1}, {SettingId::Dist2, 0}, {SettingId::DistancePar, 0},
                               {SettingId::Impact, 3}},
                              {"--dims", "2", "--dist2", "minority", "--distance-par", "nb", "--impact", "root4"},
                              0,
                              Press::Click},
                    SeededRow{"TwoStrategiesFiftyRounds",
                              {{SettingId::Rounds, 0}, {SettingId::Dist1, 3}, {SettingId::Impact, 4},
                               {SettingId::Threshold, 0}},
                              {"--rounds", "50", "--dist1", "group12", "--impact", "ru", "--threshold", "0.1"},
                              4294967295u,
                              Press::Click}),
    [](const testing::TestParamInfo<SeededRow>& info) { return std::string(info.param.Name); });

TEST(SeededStart, SecondStartReplaysTheRunBelowTheFirst)
{
    TForm1 form(7);
    uitest::Controls(form).PaceBar1->setValue(ui::PaceStepCount - 1);
    uitest::ShowActive(form);
    uitest::PlayWhole(form);
    const QString first = uitest::Controls(form).Memo1->toPlainText();
    uitest::PlayWhole(form);
    EXPECT_EQ(uitest::Controls(form).Memo1->toPlainText(), first + QLatin1Char('\n') + first);
}

// End and the close box in the middle of a run at the watching pace (a quarter of a
// second a round): the run is abandoned where the close was seen, and the event loop
// ends with code 0.
enum class Closer { EndButton, CloseBox };

struct CloseRow {
    const char* Name;
    Closer By;
};

void PrintTo(const CloseRow& row, std::ostream* os) { *os << row.Name; }

class CloseDuringRun : public testing::TestWithParam<CloseRow> {};

TEST_P(CloseDuringRun, AbandonsTheRunAndEndsWithCodeZero)
{
    constexpr std::uint32_t seed = 7;
    TForm1 form(seed);
    ASSERT_EQ(uitest::Controls(form).PaceBar1->value(), ui::WatchingPace);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    bool closedInRun = false;
    const auto close = [&] {
        closedInRun = form.Running();
        if (GetParam().By == Closer::EndButton)
            uitest::Controls(form).BitBtn2->click();
        else
            form.windowHandle()->close();
    };
    QTimer::singleShot(0, &form, [&] {
        QTimer::singleShot(600, &form, close);
        uitest::Controls(form).BitBtn1->click();
    });

    const int code = QApplication::exec();

    EXPECT_EQ(code, 0);
    EXPECT_TRUE(closedInRun);
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.Running());
    ASSERT_TRUE(form.LastOutcome().has_value());
    EXPECT_EQ(form.LastOutcome()->Rule, run::EndRule::Aborted);

    const QStringList whole = TavrelLog({}, seed);
    const QStringList memo = uitest::Controls(form).Memo1->toPlainText().split(QLatin1Char('\n'));
    EXPECT_LT(form.LastOutcome()->Rounds + 1, whole.indexOf(QStringLiteral("Normal End of Job")))
        << "the run ended before its last round";
    ASSERT_EQ(memo.size(), form.LastOutcome()->Rounds + 1) << "the opening line and the rounds completed";
    EXPECT_EQ(memo, whole.mid(0, memo.size()));
}

INSTANTIATE_TEST_SUITE_P(Window, CloseDuringRun,
                         testing::Values(CloseRow{"EndButton", Closer::EndButton},
                                         CloseRow{"CloseBox", Closer::CloseBox}),
                         [](const testing::TestParamInfo<CloseRow>& info) { return std::string(info.param.Name); });

}  // namespace
