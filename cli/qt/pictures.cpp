#include "cli/qt/pictures.h"

#include "platform/qt/fonts.h"
#include "run/run_label.h"
#include "view/process_chart.h"
#include "view/strategy_map.h"

#include <QBuffer>
#include <QByteArray>
#include <QApplication>

#include <cstdio>

namespace cli::qt {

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

}  // namespace

// A QApplication, not only a QGuiApplication: the whole-run chart is drawn by Qt
// Charts, whose items are widgets'.
std::unique_ptr<QGuiApplication> StartOffscreenApplication()
{
    if (QCoreApplication::instance())
        return nullptr;
    qInstallMessageHandler(KeepSeriousMessages);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "tavrel";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QApplication>(argc, argv);
}

CanvasPictures::CanvasPictures()
    : OwnApplication(StartOffscreenApplication()),
      MapCanvas(view::MapWidth, view::MapHeight, platform::clBlack),
      ChartCanvas(view::ChartBoxWidth, view::ChartBoxHeight, platform::clWhite)
{
    platform::qt::InstallFontSubstitutes();
}

CanvasPictures::~CanvasPictures() = default;

void CanvasPictures::ShowSetUp(const model::Model& m)
{
    view::StrategyMap(MapCanvas, OuterWidth, OuterHeight);
    view::DrawMap(MapCanvas, m);
    view::ProcessFrame(ChartCanvas, OuterWidth, OuterHeight);
}

void CanvasPictures::ShowCell(const model::Model& m, int x, int y)
{
    view::DrawMapCell(MapCanvas, m, x, y);
}

void CanvasPictures::ShowRoundBand(const model::Model& m, int roundNo)
{
    view::DrawProcess(ChartCanvas, m, roundNo);
}

std::optional<std::string> EncodePng(QImage image, const RunStamp& stamp)
{
    for (const auto& [key, value] : run::RunMetadata(stamp.Choice, stamp.Seed))
        image.setText(QString::fromStdString(key), QString::fromStdString(value));
    image.setText("Software", "tavrel");
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        return std::nullopt;
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace cli::qt
