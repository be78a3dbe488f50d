// The pictures of the build without Qt (the Windows runner) against the Qt runner's:
// the same seeded run drawn on memory canvases and written by the portable encoders
// must decode to the pixels of the runner's --map-png, --chart-png and --movie, frame
// by frame with the same delays, and carry the same texts. The chart's glyphs come from
// Qt here (as the Qt runner's), so every pixel is compared; on Windows GDI draws them.
#include "cli/portable_pictures.h"
#include "model/model_state.h"
#include "platform/qt/fonts.h"
#include "run/run_driver.h"
#include "run/run_history.h"
#include "tests/support/files.h"
#include "tests/support/program_run.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>

#include <memory>
#include <string>
#include <vector>

#ifndef TAVREL_PROGRAM
#error "TAVREL_PROGRAM must name the built tavrel"
#endif

namespace {

using testsupport::TemporaryFolder;

// The glyphs as the image canvas draws them: Qt's font for the canvas font, no
// antialiasing, the cell advance width by the font's height.
platform::TextMask QtTextMask(const platform::TFont& canvasFont, const std::string& text)
{
    // The mask must match the pixels the runner's image canvas gives, so the font is the same
    // FontOf() result with antialiasing off. Each pixel is then either pen or paper, with no greys
    // for the ink test below to misjudge.
    QFont font = platform::qt::FontOf(canvasFont);
    font.setStyleStrategy(QFont::NoAntialias);
    const QString s = QString::fromStdString(text);
    const QFontMetrics metrics(font);
    QImage cell(metrics.horizontalAdvance(s), metrics.height(), QImage::Format_RGB32);
    // An empty text has an advance of 0, and a QImage with a zero side is null. There is nothing
    // to paint on, so the mask comes back empty.
    if (cell.isNull())
        return {};
    // A new QImage holds whatever was in its memory; unfilled pixels would count as ink.
    cell.fill(Qt::white);
    {
        // The inner block ends the painter before the cell's pixels are read.
        QPainter painter(&cell);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        painter.setFont(font);
        painter.setPen(Qt::black);
        // drawText takes the left end of the baseline, not the top corner. Setting the baseline at
        // the ascent puts the top of the font's height at row 0.
        painter.drawText(QPoint(0, metrics.ascent()), s);
    }
    platform::TextMask mask{cell.width(), cell.height(), {}};
    // Ink is filled row by row, so the pixel at x, y lands at index y * width + x; the loops must
    // keep this order.
    for (int y = 0; y < cell.height(); ++y)
        for (int x = 0; x < cell.width(); ++x)
            mask.Ink.push_back(cell.pixel(x, y) != qRgb(255, 255, 255));
    return mask;
}

// The portable pictures as the runner without Qt shows them the run.
class PicturesDisplay : public run::SilentDisplay {
public:
    // Holds a reference, so the pictures must outlive the display. Callbacks not overridden here
    // stay with SilentDisplay.
    explicit PicturesDisplay(cli::RunPictures& pictures) : Pictures(pictures) {}
    void ShowSetUp(const model::Model& m) override { Pictures.ShowSetUp(m); }
    void ShowCell(const model::Model& m, int x, int y) override { Pictures.ShowCell(m, x, y); }
    void ShowRoundBand(const model::Model& m, int roundNo) override { Pictures.ShowRoundBand(m, roundNo); }

private:
    cli::RunPictures& Pictures;
};

QImage FromBytes(const std::string& bytes)
{
    // No format is named, so Qt tells it from the bytes. The conversion gives both sides of a
    // comparison the same pixel format, and the image's texts stay readable after it.
    return QImage::fromData(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()))).convertToFormat(QImage::Format_RGB32);
}

// The first pixel where two pictures differ, as text; empty when they are equal.
std::string FirstDifference(const QImage& expected, const QImage& actual)
{
    // Compared first, because the loops read both pictures within the bounds of the expected one.
    if (expected.size() != actual.size())
        return "sizes differ";
    // Goes row by row, so the pixel named is the leftmost one of the topmost row that differs.
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x)
            if (expected.pixel(x, y) != actual.pixel(x, y))
                return "pixel " + std::to_string(x) + ", " + std::to_string(y);
    return "";
}

// Images[k] and DelaysMs[k] belong to the same frame, as ReadMovie pushes them together. Loops is
// QImageReader's count, where -1 means without end.
struct Frames {
    std::vector<QImage> Images;
    std::vector<int> DelaysMs;
    int Loops = 0;
};

Frames ReadMovie(const std::string& bytes)
{
    QByteArray data(bytes.data(), static_cast<qsizetype>(bytes.size()));
    // The buffer reads from data through a pointer and the reader from the buffer, so the three
    // are declared in this order and live to the end of the function.
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "gif");
    Frames frames;
    frames.Loops = reader.loopCount();
    QImage image;
    // read() returns false after the last frame and also at a broken one, so a damaged movie shows
    // up as too few frames in the caller's count.
    while (reader.read(&image)) {
        frames.Images.push_back(image.convertToFormat(QImage::Format_RGB32));
        // Asked after read(), this is the time the frame just read stays on show.
        frames.DelaysMs.push_back(reader.nextImageDelay());
    }
    return frames;
}

// One run described twice: Args for the built program, Choice for the run played in this process.
// The two must mean the same settings, or the pictures differ for no fault of the encoders. The
// seed is not in Args; the test adds it.
struct PortableCase {
    const char* Name;
    std::vector<std::string> Args;
    model::Settings Choice;
    std::uint32_t Seed;
};

// GoogleTest finds this by argument lookup and prints the case's name in place of its raw bytes.
void PrintTo(const PortableCase& c, std::ostream* os) { *os << c.Name; }

class PortablePictures : public testing::TestWithParam<PortableCase> {
protected:
    static void SetUpTestSuite()
    {
        // Qt allows one application object per process, so one that already exists is used and
        // Application stays empty.
        if (!QCoreApplication::instance()) {
            // QGuiApplication keeps references to argc and argv for its whole life, so they are
            // static and not locals of this function.
            static int argc = 1;
            static char name[] = "cli_tests";
            static char* argv[] = {name, nullptr};
            // Must be set before the application is constructed, which is when Qt picks its
            // platform plugin.
            qputenv("QT_QPA_PLATFORM", "offscreen");
            Application = std::make_unique<QGuiApplication>(argc, argv);
        }
        platform::qt::InstallFontSubstitutes();
    }
    static inline std::unique_ptr<QGuiApplication> Application;
};

// The program writes its files first; then the same settings and seed are played in this process,
// and each portable picture is compared with the file of its kind.
TEST_P(PortablePictures, DecodeToTheQtRunnersPixels)
{
    const PortableCase& c = GetParam();
    TemporaryFolder folder;
    std::vector<std::string> args = c.Args;
    for (const std::string& extra :
         {std::string("--seed"), std::to_string(c.Seed), std::string("--map-png"), std::string(folder / "map.png"),
          std::string("--chart-png"), std::string(folder / "chart.png"), std::string("--movie"),
          std::string(folder / "movie.gif")})
        args.push_back(extra);
    const testsupport::ProgramResult result = testsupport::RunProgram(TAVREL_PROGRAM, args);
    ASSERT_EQ(result.ExitCode, 0) << result.Err;

    cli::PortablePictures pictures(QtTextMask);
    PicturesDisplay display(pictures);
    auto m = std::make_unique<model::Model>();
    m->Choice = c.Choice;
    // Fixed before PlayRun, so that both runs draw the same random numbers.
    m->Random.SetFixedSeed(c.Seed);
    run::RunHistory history;
    // One play feeds both sources: the display draws the map and chart as the run goes, and the
    // history keeps the rounds for the movie.
    run::PlayRun(*m, display, '.', &history);
    const cli::RunStamp stamp{c.Choice, c.Seed};

    const QImage qtMap(QString::fromStdString(folder / "map.png"));
    const std::optional<std::string> map = pictures.MapPng(stamp);
    ASSERT_TRUE(map);
    const QImage portableMap = FromBytes(*map);
    EXPECT_EQ(FirstDifference(qtMap.convertToFormat(QImage::Format_RGB32), portableMap), "");
    // This loop goes over the Qt picture's keys and so would miss a text that the portable map
    // alone carries; comparing the key lists afterwards catches that.
    for (const QString& key : qtMap.textKeys())
        EXPECT_EQ(portableMap.text(key).toStdString(), qtMap.text(key).toStdString()) << key.toStdString();
    EXPECT_EQ(portableMap.textKeys(), qtMap.textKeys());

    const QImage qtChart(QString::fromStdString(folder / "chart.png"));
    const std::optional<std::string> chart = pictures.ChartPng(stamp);
    ASSERT_TRUE(chart);
    EXPECT_EQ(FirstDifference(qtChart.convertToFormat(QImage::Format_RGB32), FromBytes(*chart)), "");

    const Frames qtMovie = ReadMovie(testsupport::ReadFile(folder / "movie.gif"));
    // 250 ms has to equal the delay the runner uses when no --movie-delay is given, since the
    // delays are compared below.
    const std::optional<std::string> movie = cli::PortableMovieGif(history, 250, QtTextMask);
    ASSERT_TRUE(movie);
    const Frames portableMovie = ReadMovie(*movie);
    // Rounds count from 0, so a run whose last round is 50 has 51 frames.
    ASSERT_EQ(portableMovie.Images.size(), static_cast<std::size_t>(history.LastRound() + 1));
    ASSERT_EQ(portableMovie.Images.size(), qtMovie.Images.size());
    EXPECT_EQ(portableMovie.DelaysMs, qtMovie.DelaysMs);
    EXPECT_EQ(portableMovie.Loops, qtMovie.Loops);
    // The counts were asserted equal, so k is valid in both movies. The assertion in the loop
    // stops at the first frame that differs instead of reporting each later one too.
    for (std::size_t k = 0; k < qtMovie.Images.size(); ++k)
        ASSERT_EQ(FirstDifference(qtMovie.Images[k], portableMovie.Images[k]), "") << "frame " << k;
    const std::string label = "tavrel --seed " + std::to_string(c.Seed);
    EXPECT_NE(movie->find(label), std::string::npos) << "the run's label as the comment";
}

model::Settings TwoDimensions()
{
    model::Settings c;
    // DimSize holds a code, not the number of dimensions: 1 here goes with "--dims 2" in the
    // case's Args, as Dist2 = 0 goes with "minority".
    c.DimSize = 1;
    c.Dist2 = 0;
    return c;
}

model::Settings LongRun()
{
    model::Settings c;
    c.Rounds = 60;  // past two pages of the chart
    // The threshold is kept in millionths: 0.1 * 1000000 = 100000, to match "--threshold 0.1" in
    // the Args.
    c.Threshold = 100000;  // 0.1
    return c;
}

// Defaults passes no options beside a default Settings, so it also fails if the program's defaults
// and those of model::Settings part.
INSTANTIATE_TEST_SUITE_P(Cases, PortablePictures,
                         testing::Values(PortableCase{"Defaults", {}, model::Settings{}, 2024},
                                         PortableCase{"TwoDimensions", {"--dims", "2", "--dist2", "minority"},
                                                      TwoDimensions(), 77},
                                         PortableCase{"PastTwoPages", {"--rounds", "60", "--threshold", "0.1"},
                                                      LongRun(), 11}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
