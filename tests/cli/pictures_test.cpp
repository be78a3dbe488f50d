// The runner's pictures: after a seeded run, the map PNG shows the final population
// cell by cell and the chart PNG the chart with its frame, as the window draws them.
#include "model/model_state.h"
#include "view/colours.h"
#include "run/run_driver.h"
#include "tests/support/program_run.h"
#include "tests/support/recording_display.h"

#include <gtest/gtest.h>

#include <QImage>

#include <map>
#include <memory>

#ifndef TAVREL_PROGRAM
#error "TAVREL_PROGRAM must name the built tavrel"
#endif

namespace {

using testsupport::TemporaryFolder;

// Drops the alpha channel and repacks the pixel as the platform's colour value, so pixels read
// back from a PNG compare directly with the view's colours.
platform::TColor ColourAt(const QImage& image, int x, int y)
{
    QRgb rgb = image.pixel(x, y);
    return platform::RGBColor(qRed(rgb), qGreen(rgb), qBlue(rgb));
}

// Args and Choice must describe the same settings: Args goes to the child process, Choice to the
// run in this process. Changing only one of them compares two different runs.
struct PictureCase {
    const char* Name;
    std::vector<std::string> Args;
    model::Settings Choice;
    std::uint32_t Seed;
};

void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.Name; }

class RunPictures : public testing::TestWithParam<PictureCase> {};

TEST_P(RunPictures, MapShowsTheFinalPopulationAndItsCounts)
{
    const PictureCase& c = GetParam();
    TemporaryFolder folder;
    std::vector<std::string> args = c.Args;
    // The empty strings keep the places of the option values, filled by index below. With four
    // arguments of the case's own, --seed lands at index 4 and its value at 5.
    for (std::string extra : {"--seed", "", "--csv", "", "--map-png", "", "--chart-png", ""})
        args.push_back(extra);
    const std::size_t n = c.Args.size();
    args[n + 1] = std::to_string(c.Seed);
    args[n + 3] = folder / "counts.csv";
    args[n + 5] = folder / "map.png";
    args[n + 7] = folder / "chart.png";
    const testsupport::ProgramResult result = testsupport::RunProgram(TAVREL_PROGRAM, args);
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(result.Err, "");

    // The same run in this process gives the final population to compare with.
    auto m = std::make_unique<model::Model>();
    m->Choice = c.Choice;
    m->Random.SetFixedSeed(c.Seed);
    testsupport::RecordingDisplay display;
    run::PlayRun(*m, display, '.');

    QImage map(QString::fromStdString(folder / "map.png"));
    ASSERT_EQ(map.width(), 400);
    ASSERT_EQ(map.height(), 400);
    std::map<platform::TColor, int> cellsPerColour;
    for (int x = 1; x <= model::GridSize; ++x)
        for (int y = 1; y <= model::GridSize; ++y) {
            // Cells count from 1 and take 8 pixels a side: cell 1 covers pixels 0 to 7, cell 50
            // covers 392 to 399. The samples at 1 and 6 are the fill's corners, those at 0 and 7
            // the black border.
            const int left = 8 * (x - 1), top = 8 * (y - 1);
            const platform::TColor expected = view::StrategyColorOf(model::StrategyOf(*m, x, y));
            ASSERT_EQ(ColourAt(map, left + 1, top + 1), expected) << "cell " << x << ", " << y;
            ASSERT_EQ(ColourAt(map, left + 6, top + 6), expected) << "cell " << x << ", " << y;
            ASSERT_EQ(ColourAt(map, left, top + 3), platform::clBlack) << "cell " << x << ", " << y;
            ASSERT_EQ(ColourAt(map, left + 7, top + 3), platform::clBlack) << "cell " << x << ", " << y;
            ++cellsPerColour[expected];
        }

    const std::vector<std::string> csv = testsupport::Lines(testsupport::ReadFile(folder / "counts.csv"));
    const std::vector<std::string> last = testsupport::Fields(csv.back());
    ASSERT_EQ(static_cast<int>(last.size()), 3 + m->StrategyCount);
    // Strategy s has its count in field 2 + s, after three leading fields. A strategy that died
    // out has no entry in the map, and operator[] then supplies the 0 to compare.
    for (int s = 1; s <= m->StrategyCount; ++s)
        EXPECT_EQ(cellsPerColour[view::StrategyColorOf(static_cast<std::uint8_t>(s))], std::stoi(last[2 + s]))
            << "strategy " << s;

    QImage chart(QString::fromStdString(folder / "chart.png"));
    ASSERT_EQ(chart.width(), 251);
    ASSERT_EQ(chart.height(), 352);
    EXPECT_EQ(ColourAt(chart, 240, 200), platform::clWhite) << "background";
    EXPECT_EQ(ColourAt(chart, 10, 40), platform::clBlack) << "vertical axis above the bands";
    EXPECT_EQ(ColourAt(chart, 209, 330), platform::clBlack) << "horizontal axis right of the bands";
    int navy = 0;
    for (int y = 2; y < 20; ++y)
        for (int x = 60; x < 200; ++x)
            navy += ColourAt(chart, x, y) == platform::clNavy;
    EXPECT_GT(navy, 50) << "title";
    // The last round's band stands in its column, bottom strategy 1 on the baseline.
    const int rounds = static_cast<int>(csv.size()) - 2;
    // The 25 columns are used again from the left: round 25 falls in column 25 with its middle at
    // x = 206, round 26 in column 1 at x = 14. The plain remainder would give 0 for round 25.
    const int column = rounds % 25 == 0 ? 25 : rounds % 25;
    const int xMid = 10 + 8 * (column - 1) + 4;
    // A strategy with a count of 0 has no height in the band, so the lowest-numbered one still
    // present rests on the baseline: counts 0, 0, 700 give 3.
    int firstHeld = 1;
    while (std::stoi(last[2 + firstHeld]) == 0)
        ++firstHeld;
    EXPECT_EQ(ColourAt(chart, xMid, 328), view::StrategyColorOf(static_cast<std::uint8_t>(firstHeld)));
}

// Matches --dims 2 --dist2 minority in the cases below. The stored values differ from the command
// line's: two dimensions are DimSize 1 here, and in GroupOneTwo --distance-par 1 is DistancePar 2.
model::Settings TwoDimensions()
{
    model::Settings c;
    c.DimSize = 1;
    c.Dist2 = 0;
    return c;
}

model::Settings GroupOneTwo()
{
    model::Settings c;
    c.Dist1 = 3;
    c.DistancePar = 2;
    return c;
}

// Defaults passes no settings on the command line, so it also holds the program's defaults to
// those of a default-constructed Settings.
INSTANTIATE_TEST_SUITE_P(Cases, RunPictures,
                         testing::Values(PictureCase{"Defaults", {}, model::Settings{}, 2024},
                                         PictureCase{"TwoDimensions", {"--dims", "2", "--dist2", "minority"},
                                                     TwoDimensions(), 77},
                                         PictureCase{"GroupOneTwo", {"--dist1", "group12", "--distance-par", "1"},
                                                     GroupOneTwo(), 5}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(RunPictures, AFileThatCannotBeWrittenStopsTheRunAndLeavesNothing)
{
    TemporaryFolder folder;
    for (const char* option : {"--map-png", "--chart-png"}) {
        SCOPED_TRACE(option);
        // The folder "missing" is never created, so the picture cannot be opened there, while the
        // CSV's own path is writable. The empty listing below therefore shows that the CSV is
        // withheld too.
        const std::string bad = folder / "missing/picture.png";
        const testsupport::ProgramResult result = testsupport::RunProgram(
            TAVREL_PROGRAM, {"--seed", "3", "--csv", folder / "counts.csv", option, bad});
        EXPECT_EQ(result.ExitCode, 2);
        EXPECT_EQ(result.Out, "");
        EXPECT_NE(result.Err.find(std::string(option) + ": \"" + bad + "\""), std::string::npos) << result.Err;
        EXPECT_TRUE(folder.Names().empty()) << "neither the CSV nor a temporary file is left";
    }
}

}  // namespace
