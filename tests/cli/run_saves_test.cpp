// Every save of a run in the runner, in the default world and in others: --map-png,
// --chart-png, --movie and --series-png of a seeded run, played again here on the
// window's image canvases (view's live boxes, then its recorded rounds). The pictures
// must decode to those pixels and carry the run's metadata and the program's name, the
// movie must hold one frame per round (the window's picture at the end of each) with its
// delays, its loop and the run's label. A world other than 50 x 50 once failed here
// ("--movie: the picture could not be encoded"): the movie read its grids as the
// default world's.
#include "cli/options.h"
#include "model/model_state.h"
#include "platform/qt/image_canvas.h"
#include "platform/qt/offscreen.h"
#include "run/run_driver.h"
#include "run/run_history.h"
#include "run/run_label.h"
#include "tests/support/files.h"
#include "tests/support/program_run.h"
#include "view/live_boxes.h"
#include "view/process_chart.h"
#include "view/recorded_round.h"
#include "view/strategy_map.h"
#include "view/window_size.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>

#include <memory>
#include <string>
#include <variant>
#include <vector>

#ifndef TAVREL_PROGRAM
#error "TAVREL_PROGRAM must name the built tavrel"
#endif

namespace {

using platform::qt::ImageCanvas;
using testsupport::TemporaryFolder;

// The window's boxes along the run.
class BoxesDisplay : public run::SilentDisplay {
public:
    // Both canvases are declared before Boxes, which is built from them; moved below it they would
    // not exist yet. They are public because the test reads their images once the run is over.
    ImageCanvas Map{view::MapWidth, view::MapHeight, platform::clBlack};
    ImageCanvas Chart{view::ChartBoxWidth, view::ChartBoxHeight, platform::clWhite};
    void ShowSetUp(const model::Model& m) override { Boxes.ShowSetUp(m); }
    void ShowCell(const model::Model& m, int x, int y) override { Boxes.ShowCell(m, x, y); }
    void ShowRoundBand(const model::Model& m, int roundNo) override { Boxes.ShowRoundBand(m, roundNo); }

private:
    view::LiveBoxes Boxes{Map, Chart};
};

// Sets the chart to the right of the map, both at the top; below the shorter one the picture stays
// white. This has to be the layout of a movie frame, since the two are compared pixel by pixel.
QImage WindowPicture(const QImage& map, const QImage& chart)
{
    QImage picture(map.width() + chart.width(), std::max(map.height(), chart.height()), QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.drawImage(0, 0, map);
    painter.drawImage(map.width(), 0, chart);
    return picture;
}

// The first pixel where two pictures differ, as text; empty when they are equal.
std::string FirstDifference(const QImage& expected, const QImage& actual)
{
    if (expected.size() != actual.size())
        return "sizes differ";
    // The canvas images and the decoded files may come in different pixel formats. One common
    // format without alpha makes pixel() values comparable.
    const QImage a = expected.convertToFormat(QImage::Format_RGB32);
    const QImage b = actual.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return "pixel " + std::to_string(x) + ", " + std::to_string(y);
    return "";
}

struct Frames {
    std::vector<QImage> Images;
    std::vector<int> DelaysMs;
    int Loops = 0;
};

// Decodes the movie with Qt's own reader, so the frames compared are what a viewer would show, not
// what the encoder was given.
Frames ReadMovie(const std::string& bytes)
{
    QByteArray data(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "gif");
    Frames frames;
    frames.Loops = reader.loopCount();
    QImage image;
    while (reader.read(&image)) {
        frames.Images.push_back(image.convertToFormat(QImage::Format_RGB32));
        // Pushed in the same turn as the image, which keeps the two lists equally long; the test
        // indexes both with one frame number.
        frames.DelaysMs.push_back(reader.nextImageDelay());
    }
    return frames;
}

// The texts a PNG carries, in file order.
std::vector<std::pair<std::string, std::string>> PngTexts(const std::string& bytes)
{
    std::vector<std::pair<std::string, std::string>> texts;
    // The 8 bytes of the PNG signature are skipped. A chunk is 4 bytes of length, 4 of type, the
    // data and 4 of checksum, so at least 12 bytes must remain for the reads below.
    for (std::size_t at = 8; at + 12 <= bytes.size();) {
        const auto byte = [&](std::size_t k) {
            // Through unsigned char, so that a byte of 0x80 or more is not widened to a negative
            // number and does not spoil the length.
            return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[k]));
        };
        // The length is stored with its highest byte first and counts the data alone.
        const std::size_t length = byte(at) << 24 | byte(at + 1) << 16 | byte(at + 2) << 8 | byte(at + 3);
        // Compressed and international text chunks have other types and are passed over, so a text
        // moved to one of those would be absent from the list.
        if (bytes.compare(at + 4, 4, "tEXt") == 0) {
            const std::string body = bytes.substr(at + 8, length);
            const std::size_t zero = body.find('\0');
            // A zero byte parts the key from its text.
            texts.emplace_back(body.substr(0, zero), body.substr(zero + 1));
        }
        // Adds the 12 bytes that the length leaves out: the first chunk, with 13 bytes of data,
        // starts at 8 and the next one at 8 + 12 + 13 = 33.
        at += 12 + length;
    }
    return texts;
}

struct SaveCase {
    const char* Name;
    std::vector<std::string> Args;  // the run's options, the seed among them
};

void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.Name; }

// The test fonts and images need a running Qt application, so one is started for the suite and
// kept in a static member that all its cases share.
class RunSaves : public testing::TestWithParam<SaveCase> {
protected:
    static void SetUpTestSuite() { Application = platform::qt::StartOffscreenApplication("cli_tests"); }
    static inline std::unique_ptr<QGuiApplication> Application;
};

TEST_P(RunSaves, DecodeToTheWindowsPixelsWithTheRunsMetadata)
{
    const SaveCase& c = GetParam();
    // The arguments given to the program are parsed here by the cli parser as well, so the run
    // played in this process gets its settings from the same text.
    const auto parsed = cli::ParseCommandLine(c.Args);
    ASSERT_TRUE(std::holds_alternative<cli::Command>(parsed));
    // A reference into parsed, which therefore has to stay alive to the end of the test.
    const cli::RunOptions& options = std::get<cli::Command>(parsed).Run;
    // A run without a seed could not be played a second time, and the optional is dereferenced
    // below.
    ASSERT_TRUE(options.Seed);

    TemporaryFolder folder;
    std::vector<std::string> args = c.Args;
    for (const char* save : {"map-png", "chart-png", "movie", "series-png"}) {
        // The option's name is also the file's name, without an extension; the reads below use the
        // same names.
        args.push_back(std::string("--") + save);
        args.push_back(folder / save);
    }
    const testsupport::ProgramResult result = testsupport::RunProgram(TAVREL_PROGRAM, args);
    ASSERT_EQ(result.ExitCode, 0) << result.Err;

    BoxesDisplay live;
    auto m = std::make_unique<model::Model>(options.Choice);
    m->Random.SetFixedSeed(*options.Seed);
    run::RunHistory history;
    run::PlayRun(*m, live, '.', &history);

    // The order counts: PngTexts returns the texts in file order and the lists are compared whole,
    // so "Software" must be the last text in each picture.
    std::vector<std::pair<std::string, std::string>> metadata = run::RunMetadata(options.Choice, *options.Seed);
    metadata.emplace_back("Software", "tavrel");
    for (const auto& [save, box] : {std::pair{"map-png", &live.Map}, std::pair{"chart-png", &live.Chart}}) {
        const std::string bytes = testsupport::ReadFile(folder / save);
        EXPECT_EQ(FirstDifference(box->Image(), QImage::fromData(QByteArray(bytes.data(), bytes.size()))), "")
            << save;
        EXPECT_EQ(PngTexts(bytes), metadata) << save;
    }

    const Frames movie = ReadMovie(testsupport::ReadFile(folder / "movie"));
    // Fatal, because the callback below takes frames by round number.
    ASSERT_EQ(movie.Images.size(), static_cast<std::size_t>(history.RoundCount()));
    EXPECT_EQ(movie.Loops, -1) << "loops for ever";
    // The starting colours are the reverse of those in BoxesDisplay. A pixel that the playing of
    // the rounds left unpainted would keep this colour and differ from a movie that has another
    // there.
    ImageCanvas map{view::MapWidth, view::MapHeight, platform::clWhite};
    ImageCanvas chart{view::ChartBoxWidth, view::ChartBoxHeight, platform::clBlack};
    const view::RecordedRun recorded = view::RecordedRunOf(history, "");
    // Each round is drawn on the same two canvases and the callback runs when its picture is
    // complete. The comparison has to be made inside it, before the next round paints over the
    // picture.
    view::PlayRecordedRounds(
        map, chart, recorded.StrategyCount, recorded.LastRound, recorded.Grids, recorded.Counts,
        view::WindowOuterWidth, view::WindowOuterHeight,
        [&](int r) {
            const auto k = static_cast<std::size_t>(r);
            EXPECT_EQ(FirstDifference(WindowPicture(map.Image(), chart.Image()), movie.Images[k]), "") << "frame " << r;
            // The last frame is held for 2000 ms and the others for 250, so a movie whose last
            // round is 5 has five short frames, 0 to 4, and a long one.
            EXPECT_EQ(movie.DelaysMs[k], r == recorded.LastRound ? 2000 : 250) << "frame " << r;
        },
        recorded.World);
    // Ties the two ways of drawing together: the map painted live, cell by cell, must equal the
    // left part of the last frame, which was checked above against the recorded rounds.
    EXPECT_EQ(FirstDifference(live.Map.Image(), movie.Images.back().copy(0, 0, view::MapWidth, view::MapHeight)), "")
        << "the movie's last map is --map-png's";
    const std::string label = run::RunLabel(options.Choice, *options.Seed);
    // Searched in the raw bytes, so the label has to stand in one piece: a GIF sub-block holds at
    // most 255 bytes, and a label split over two would not be found.
    EXPECT_NE(testsupport::ReadFile(folder / "movie").find(label), std::string::npos) << "the run's label";

    const std::string series = testsupport::ReadFile(folder / "series-png");
    // For the series the size and the texts are checked, not the pixels.
    EXPECT_EQ(QImage::fromData(QByteArray(series.data(), series.size())).size(), QSize(900, 500));
    EXPECT_EQ(PngTexts(series), metadata);
}

// The oblong worlds, 80x40 and 120x40, would show a width and height that were swapped, which
// square ones cannot; the other sizes would show a grid still read with 50 cells a row.
INSTANTIATE_TEST_SUITE_P(
    Cases, RunSaves,
    testing::Values(SaveCase{"Defaults", {"--seed", "2024"}},
                    SaveCase{"TwoDimensions", {"--seed", "77", "--dims", "2", "--dist2", "minority"}},
                    SaveCase{"PastTwoPages", {"--seed", "11", "--rounds", "60", "--threshold", "0.1"}},
                    SaveCase{"World80x40", {"--seed", "3", "--size", "80x40", "--rounds", "5"}},
                    SaveCase{"World100x100", {"--seed", "5", "--size", "100x100", "--rounds", "4"}},
                    SaveCase{"World20x20", {"--seed", "6", "--size", "20x20", "--radius", "3", "--rounds", "8"}},
                    SaveCase{"World120x40", {"--seed", "9", "--size", "120x40", "--rounds", "3"}}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
