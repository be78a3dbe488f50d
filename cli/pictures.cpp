/*
 * Draws a run onto two in-memory canvases, one for the map and one for the chart, and turns either
 * into PNG bytes. ShowSetUp lays down the backgrounds and the starting map; ShowCell and
 * ShowRoundBand then draw over what is already there, so they must come after it. QtPictures
 * passes the PictureOutput calls on to a RunPictures, and StartPictures hands one out.
 */
#include "cli/pictures.h"
#include "cli/picture_output.h"

#include "platform/qt/fonts.h"
#include "view/process_chart.h"
#include "view/strategy_map.h"

#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>

#include <cstdio>

namespace cli {

namespace {

// The map's background and the chart's white rectangle reach past their boxes to the
// window's outer size, as in the window; the boxes clip them.
constexpr int OuterWidth = 780;
constexpr int OuterHeight = 698;

// Qt's notes about its environment (no runtime folder and the like) are no business of
// the runner's standard error, which scripts read for "seed: N".
void KeepSeriousMessages(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "tavrel: %s\n", message.toLocal8Bit().constData());
}

std::unique_ptr<QGuiApplication> StartOffscreenApplication()
{
    // Qt allows one application object per process. Null means one exists already, and its
    // platform and message handler are then left alone.
    if (QCoreApplication::instance())
        return nullptr;
    qInstallMessageHandler(KeepSeriousMessages);
    // Qt reads this while the application is constructed, so it must be set before that.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // QGuiApplication keeps using argc and argv for its whole life, so they are static and outlast
    // this call.
    static int argc = 1;
    static char name[] = "tavrel";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QGuiApplication>(argc, argv);
}

}  // namespace

// OwnApplication is the first member, so the application exists before the canvases and the font
// set-up and is destroyed after the canvases.
RunPictures::RunPictures()
    : OwnApplication(StartOffscreenApplication()),
      MapCanvas(view::MapWidth, view::MapHeight, platform::clBlack),
      ChartCanvas(view::ChartBoxWidth, view::ChartBoxHeight, platform::clWhite)
{
    platform::qt::InstallFontSubstitutes();
}

RunPictures::~RunPictures() = default;

void RunPictures::ShowSetUp(const model::Model& m)
{
    view::StrategyMap(MapCanvas, OuterWidth, OuterHeight);
    view::DrawMap(MapCanvas, m);
    view::ProcessFrame(ChartCanvas, OuterWidth, OuterHeight);
}

void RunPictures::ShowCell(const model::Model& m, int x, int y)
{
    view::DrawMapCell(MapCanvas, m, x, y);
}

void RunPictures::ShowRoundBand(const model::Model& m, int roundNo)
{
    view::DrawProcess(ChartCanvas, m, roundNo);
}

std::optional<std::string> RunPictures::EncodePng(const platform::qt::ImageCanvas& canvas)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // An empty buffer counts as failure too, so a returned string always has bytes in it.
    if (!canvas.Image().save(&buffer, "PNG") || bytes.isEmpty())
        return std::nullopt;
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

namespace {

class QtPictures : public PictureOutput {
public:
    void ShowSetUp(const model::Model& m) override { Pictures.ShowSetUp(m); }
    void ShowCell(const model::Model& m, int x, int y) override { Pictures.ShowCell(m, x, y); }
    void ShowRoundBand(const model::Model& m, int roundNo) override { Pictures.ShowRoundBand(m, roundNo); }
    std::optional<std::string> MapPng() override { return RunPictures::EncodePng(Pictures.Map()); }
    std::optional<std::string> ChartPng() override { return RunPictures::EncodePng(Pictures.Chart()); }

private:
    RunPictures Pictures;
};

}  // namespace

std::variant<std::unique_ptr<PictureOutput>, std::string> StartPictures()
{
    return std::unique_ptr<PictureOutput>(std::make_unique<QtPictures>());
}

}  // namespace cli
