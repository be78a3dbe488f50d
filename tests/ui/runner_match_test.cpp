// The window against the runner tavrel on the same runs. A sweep row opened with
// --replay selects the row's choices and fixes its seed, so that Start plays the run
// the row records (its final fingerprint); a file or run that is not there, or a line
// that is not a sweep row, ends the program with exit code 2 and one line.
#include "tests/support/program_run.h"
#include "tests/ui/form_fixture.h"
#include "ui/window_start.h"

#include "run/fingerprint.h"

#include <QTemporaryDir>

#include <algorithm>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#ifndef TAVREL_PROGRAM
#error "TAVREL_PROGRAM must name the built tavrel"
#endif

namespace {

using ui::TForm1;

// A sweep of two dims over two replicates, made once for every test here.
class SweepFile : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        Dir = new QTemporaryDir;
        ASSERT_TRUE(Dir->isValid());
        const testsupport::ProgramResult sweep = testsupport::RunProgram(
            TAVREL_PROGRAM, {"sweep", "--dims", "1,2", "--threshold", "0.1", "--replicates", "2", "--base-seed", "11",
                             "--jobs", "1", "--out", Path("sweep.csv")});
        ASSERT_EQ(sweep.ExitCode, 0) << sweep.Err;
        // Values that are none of the window's items.
        const testsupport::ProgramResult free = testsupport::RunProgram(
            TAVREL_PROGRAM, {"sweep", "--rounds", "70", "--threshold", "0.25,0.75", "--replicates", "1",
                             "--base-seed", "11", "--jobs", "1", "--out", Path("free.csv")});
        ASSERT_EQ(free.ExitCode, 0) << free.Err;
        const testsupport::ProgramResult log =
            testsupport::RunProgram(TAVREL_PROGRAM, {"--seed", "3", "--csv", Path("counts.csv")});
        ASSERT_EQ(log.ExitCode, 0) << log.Err;
    }
    static void TearDownTestSuite()
    {
        delete Dir;
        Dir = nullptr;
    }
    static std::string Path(const char* name) { return Dir->filePath(QString::fromLatin1(name)).toStdString(); }
    static QTemporaryDir* Dir;
};

QTemporaryDir* SweepFile::Dir = nullptr;

struct RowCase {
    const char* Name;
    const char* File;
    int Run;  // sweep.csv 1 .. 4: dims 1 replicates 1, 2, then dims 2; free.csv 1, 2: 0.25, 0.75
};

void PrintTo(const RowCase& row, std::ostream* os) { *os << row.Name; }

class ReplayedRow : public SweepFile, public testing::WithParamInterface<RowCase> {};

TEST_P(ReplayedRow, StartPlaysTheRowsRun)
{
    ui::StartOptions options;
    options.Replay = ui::ReplaySource{Path(GetParam().File), GetParam().Run};
    const auto start = ui::WindowStartOf(options);
    ASSERT_TRUE(std::holds_alternative<ui::WindowStart>(start)) << std::get<std::string>(start);
    const ui::WindowStart& opening = std::get<ui::WindowStart>(start);
    ASSERT_TRUE(opening.Seed && opening.Choice);

    TForm1 form(opening.Seed);
    form.SelectChoices(*opening.Choice);
    uitest::Controls(form).PaceBar1->setValue(ui::PaceStepCount - 1);
    uitest::ShowActive(form);
    // A value that is one of the group's items selects it; any other selects none.
    for (const model::SettingRow& group : model::ClassicSettingRows())
        if (!group.Control.empty()) {
            EXPECT_EQ(form.RadioGroupOf(group.Id)->ItemIndex(),
                      model::ItemOfValue(group, (*opening.Choice)[group.Id]).value_or(-1))
                << group.Option;
        }
    uitest::PlayWhole(form);
    ASSERT_FALSE(form.History().Empty());

    // The row's own fields: seed (the eleventh) and fingerprint (the last).
    const std::vector<std::string> rows = testsupport::Lines(testsupport::ReadFile(Path(GetParam().File)));
    const std::vector<std::string> fields = testsupport::Fields(rows.at(static_cast<std::size_t>(GetParam().Run)));
    // The settings the run played, written back, are the row's: rounds .. threshold.
    for (const model::SettingRow& group : model::ClassicSettingRows()) {
        const std::string field = fields.at(1 + static_cast<std::size_t>(&group - model::ClassicSettingRows().data()));
        if (!field.empty()) {
            EXPECT_EQ(model::SettingText(form.History().Choice(), group.Id), field) << group.Option;
        }
    }
    EXPECT_EQ(std::to_string(form.History().Seed()), fields.at(10));
    EXPECT_EQ(run::FingerprintText(run::Fingerprint(form.History().Cells(form.History().LastRound()))), fields.back());
}

INSTANTIATE_TEST_SUITE_P(Window, ReplayedRow,
                         testing::Values(RowCase{"OneDimension", "sweep.csv", 2},
                                         RowCase{"TwoDimensions", "sweep.csv", 3},
                                         RowCase{"FreeRoundLimitAndThreshold", "free.csv", 2}),
                         [](const testing::TestParamInfo<RowCase>& info) { return std::string(info.param.Name); });

struct RefusedCase {
    const char* Name;
    const char* File;  // in the sweep's folder
    const char* Run;
    const char* ErrPart;
};

void PrintTo(const RefusedCase& row, std::ostream* os) { *os << row.Name; }

class RefusedReplay : public SweepFile, public testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedReplay, ExitTwoWithOneLine)
{
    const RefusedCase& row = GetParam();
    const testsupport::ProgramResult result = testsupport::RunProgram(
        TAVREL_DEMO1_PATH, {"--replay", Path(row.File) + ":" + row.Run}, {"LC_ALL=C", "QT_QPA_PLATFORM=offscreen"});
    EXPECT_EQ(result.ExitCode, 2);
    EXPECT_EQ(std::count(result.Err.begin(), result.Err.end(), '\n'), 1) << result.Err;
    EXPECT_NE(result.Err.find("Tavrel_demo1: --replay: "), std::string::npos) << result.Err;
    EXPECT_NE(result.Err.find(row.ErrPart), std::string::npos) << result.Err;
}

INSTANTIATE_TEST_SUITE_P(
    Window, RefusedReplay,
    testing::Values(RefusedCase{"NoSuchFile", "missing.csv", "1", "missing.csv"},
                    RefusedCase{"NoSuchRun", "sweep.csv", "5", "no row of run 5"},
                    RefusedCase{"NotASweepFile", "counts.csv", "1", "is not a sweep's results file"}),
    [](const testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.Name); });

}  // namespace
