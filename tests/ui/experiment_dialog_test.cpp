// The window's "Experiment…" dialog: opened by its button, it plays a plan while the
// window's event loop runs on, ends with its progress full, the results' rows and the
// picture `tavrel plot` draws of them (the same bytes); a double-click on a row plays
// that run in the window (the row's seed and final fingerprint); a metric the file
// lacks leaves the picture empty with the plot's message.
#include "tests/support/program_run.h"
#include "tests/ui/form_fixture.h"
#include "ui/qt/experiment_dialog.h"

#include "run/fingerprint.h"

#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#ifndef TAVREL_PROGRAM
#error "TAVREL_PROGRAM must name the built tavrel"
#endif

namespace {

using ui::ExperimentDialog;
using ui::TForm1;

std::size_t RowOf(std::string_view option)
{
    const auto& rows = model::SettingRows();
    for (std::size_t k = 0; k < rows.size(); ++k)
        if (rows[k].Option == option)
            return k;
    ADD_FAILURE() << "no setting --" << option;
    return 0;
}

class ExperimentDialogTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        uitest::Controls(Form).PaceBar1->setValue(ui::PaceStepCount - 1);
        uitest::ShowActive(Form);
        auto* button = Form.findChild<QPushButton*>(QStringLiteral("ExperimentBtn1"));
        ASSERT_NE(button, nullptr);
        button->click();
        Dialog = Form.findChild<ExperimentDialog*>(QStringLiteral("ExperimentDialog1"));
        ASSERT_NE(Dialog, nullptr);
        ASSERT_TRUE(Dialog->isVisible());
    }

    // Two thresholds of a small world, two replicates each.
    ui::ExperimentPlan TinyPlan()
    {
        ui::ExperimentPlan plan;
        plan.Values[RowOf("rounds")] = "40";
        plan.Values[RowOf("threshold")] = "0.1,0.5";
        plan.Values[RowOf("size")] = "20x16";
        plan.Values[RowOf("radius")] = "3";
        plan.Replicates = "2";
        plan.BaseSeed = "77";
        plan.ResultsPath = Path("experiment.csv");
        return plan;
    }

    std::string Path(const char* name) const { return Dir.filePath(QString::fromLatin1(name)).toStdString(); }

    void PlayToTheEnd()
    {
        ASSERT_EQ(Dialog->StartClick(), std::nullopt);
        // The event loop runs while the runs play: the window answers meanwhile.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !Dialog->TheExperiment().Running(); }, 120000));
        QTest::qWait(50);  // the queued status that follows the end
        ASSERT_TRUE(QTest::qWaitFor([this] { return Dialog->findChild<QPushButton*>("StartExperiment")->isEnabled(); }));
    }

    QTemporaryDir Dir;
    TForm1 Form{uitest::FixedSeed};
    ExperimentDialog* Dialog = nullptr;
};

TEST_F(ExperimentDialogTest, PlaysAPlanShowsItsPictureAndPlaysARow)
{
    Dialog->SetPlan(TinyPlan());
    ASSERT_NO_FATAL_FAILURE(PlayToTheEnd());
    EXPECT_EQ(Dialog->TheExperiment().Status().State, ui::ExperimentState::Done) << Dialog->StatusText().toStdString();
    EXPECT_EQ(Dialog->findChild<QProgressBar*>("Progress")->value(), 1000);
    EXPECT_TRUE(Dialog->StatusText().startsWith("4 of 4 runs")) << Dialog->StatusText().toStdString();
    ASSERT_EQ(Dialog->RowCount(), 4);

    // The picture drawn for the swept threshold is `tavrel plot`'s.
    ASSERT_TRUE(Dialog->HasPicture());
    const testsupport::ProgramResult plot = testsupport::RunProgram(
        TAVREL_PROGRAM, {"plot", Path("experiment.csv"), "--x", "threshold", "--metric", "entropy", "--out", Path("plot.png")});
    ASSERT_EQ(plot.ExitCode, 0) << plot.Err;
    EXPECT_TRUE(Dialog->PictureBytes() == testsupport::ReadFile(Path("plot.png")));

    // Row 3 (threshold 0.5, replicate 1) played in the window: its seed, its end.
    Dialog->PlayRow(2);
    ASSERT_TRUE(Form.Running());
    uitest::WaitForRunEnd(Form);
    const std::vector<std::string> lines = testsupport::Lines(testsupport::ReadFile(Path("experiment.csv")));
    const std::vector<std::string> header = testsupport::Fields(lines.at(0));
    const std::vector<std::string> fields = testsupport::Fields(lines.at(3));
    const auto field = [&](const char* name) {
        const auto at = std::find(header.begin(), header.end(), name);
        EXPECT_NE(at, header.end()) << name;
        return at == header.end() ? std::string() : fields.at(static_cast<std::size_t>(at - header.begin()));
    };
    EXPECT_EQ(std::to_string(Form.History().Seed()), field("seed"));
    EXPECT_EQ(model::SettingText(Form.History().Choice(), model::SettingId::Threshold), "0.5");
    EXPECT_EQ(model::SettingText(Form.History().Choice(), model::SettingId::Size), "20x16");
    EXPECT_EQ(run::FingerprintText(run::Fingerprint(Form.History().Cells(Form.History().LastRound()))),
              field("fingerprint"));
}

TEST_F(ExperimentDialogTest, AMetricTheFileLacksLeavesNoPicture)
{
    Dialog->SetPlan(TinyPlan());
    ASSERT_NO_FATAL_FAILURE(PlayToTheEnd());
    Dialog->ChooseAxes("threshold", "", "clusters");
    const std::optional<std::string> message = Dialog->DrawPicture();
    ASSERT_TRUE(message.has_value());
    EXPECT_EQ(message->rfind("tavrel plot: ", 0), 0u) << *message;
    EXPECT_FALSE(Dialog->HasPicture());
}

}  // namespace
