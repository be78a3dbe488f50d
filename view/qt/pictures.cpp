#include "view/qt/pictures.h"

#include "platform/qt/fonts.h"
#include "view/process_chart.h"
#include "view/strategy_map.h"
#include "view/window_size.h"

#include <QApplication>
#include <QBuffer>
#include <QByteArray>
#include <QPainter>

#include <algorithm>
#include <cstdio>

namespace view::qt {

namespace {

// Only a process without an application of its own (the runner) gets here. Qt's notes
// about its environment (no runtime folder and the like) are no business of the
// runner's standard error, which scripts read for "seed: N".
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

std::optional<std::string> EncodePng(QImage image, const Metadata& metadata)
{
    for (const auto& [key, value] : metadata)
        image.setText(QString::fromStdString(key), QString::fromStdString(value));
    image.setText(QStringLiteral("Software"), QStringLiteral("tavrel"));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        return std::nullopt;
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

QImage WindowPicture(const QImage& map, const QImage& chart)
{
    QImage picture(map.width() + chart.width(), std::max(map.height(), chart.height()), QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.drawImage(0, 0, map);
    painter.drawImage(map.width(), 0, chart);
    return picture;
}

LivePictures::LivePictures()
    : OwnApplication(StartOffscreenApplication()),
      MapCanvas(MapWidth, MapHeight, platform::clBlack),
      ChartCanvas(ChartBoxWidth, ChartBoxHeight, platform::clWhite)
{
    platform::qt::InstallFontSubstitutes();
}

LivePictures::~LivePictures() = default;

void LivePictures::ShowSetUp(const model::Model& m)
{
    StrategyMap(MapCanvas, WindowOuterWidth, WindowOuterHeight);
    DrawMap(MapCanvas, m);
    ProcessFrame(ChartCanvas, WindowOuterWidth, WindowOuterHeight);
}

void LivePictures::ShowCell(const model::Model& m, int x, int y)
{
    DrawMapCell(MapCanvas, m, x, y);
}

void LivePictures::ShowRoundBand(const model::Model& m, int roundNo)
{
    DrawProcess(ChartCanvas, m, roundNo);
}

}  // namespace view::qt
