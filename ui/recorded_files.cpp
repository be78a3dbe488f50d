#include "ui/recorded_files.h"

#include "platform/qt/charts/run_series_chart.h"
#include "platform/qt/gif_movie.h"
#include "platform/qt/image_canvas.h"
#include "run/run_label.h"
#include "view/colours.h"
#include "view/process_chart.h"
#include "view/recorded_round.h"
#include "view/strategy_map.h"

#include <QBuffer>
#include <QPainter>

#include <algorithm>
#include <optional>
#include <vector>

namespace ui {

namespace {

// Beyond the boxes, which clip them, as the runner's pictures draw the backgrounds.
constexpr int OuterWidth = 780;
constexpr int OuterHeight = 698;
constexpr int LastFrameMs = 2000;

QRgb StrategyRgb(int s)
{
    return platform::qt::ToQRgb(view::StrategyColorOf(static_cast<std::uint8_t>(s))) | 0xFF000000u;
}

}  // namespace

QByteArray MovieOf(const run::RunHistory& history, int delayMs)
{
    platform::qt::ImageCanvas map(view::MapWidth, view::MapHeight, platform::clBlack);
    platform::qt::ImageCanvas chart(view::ChartBoxWidth, view::ChartBoxHeight, platform::clWhite);
    view::ProcessFrame(chart, OuterWidth, OuterHeight);
    QImage frame(view::MapWidth + view::ChartBoxWidth, view::MapHeight, QImage::Format_RGB32);
    frame.fill(Qt::white);
    const view::CountsOfRound counts = [&history](int roundNo) {
        return view::RecordedCounts(history.Round(roundNo).Counts);
    };
    // Built on the first frame: one palette for the whole movie, the first frame's
    // colours and every strategy's, which later rounds may bring.
    std::optional<platform::qt::GifMovie> movie;
    for (int r = 0; r <= history.LastRound(); ++r) {
        view::DrawRecordedMap(map, history.Grid(r), OuterWidth, OuterHeight);
        if (r > 0)
            view::DrawRecordedColumn(chart, history.StrategyCount(), counts, r);
        {
            QPainter painter(&frame);
            painter.drawImage(0, 0, map.Image());
            painter.drawImage(view::MapWidth, 0, chart.Image());
        }
        if (!movie) {
            std::vector<QRgb> palette = platform::qt::ColoursOf(frame);
            for (int s = 1; s <= history.StrategyCount(); ++s)
                if (std::find(palette.begin(), palette.end(), StrategyRgb(s)) == palette.end())
                    palette.push_back(StrategyRgb(s));
            movie.emplace(frame.width(), frame.height(), palette, run::RunLabel(history.Choice(), history.Seed()));
        }
        movie->AddFrame(frame, r == history.LastRound() ? LastFrameMs : delayMs);
    }
    const std::string bytes = movie->Finish();
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

QImage WholeRunChart(const run::RunHistory& history)
{
    std::vector<platform::qt::charts::SeriesRound> rounds;
    for (int r = 0; r <= history.LastRound(); ++r) {
        const run::RoundFigures& figures = history.Round(r);
        platform::qt::charts::SeriesRound round;
        round.Entropy = figures.Entropy;
        for (int s = 1; s <= history.StrategyCount(); ++s)
            round.Counts.push_back(figures.Counts[static_cast<std::size_t>(s)]);
        rounds.push_back(std::move(round));
    }
    std::vector<QColor> colours;
    for (int s = 1; s <= history.StrategyCount(); ++s)
        colours.emplace_back(StrategyRgb(s));
    return platform::qt::charts::RenderRunSeries(
        rounds, colours, QString::fromStdString(run::RunLabel(history.Choice(), history.Seed())));
}

QByteArray RunPng(QImage image, const model::Settings& choices, std::uint32_t seed)
{
    for (const auto& [key, value] : run::RunMetadata(choices, seed))
        image.setText(QString::fromStdString(key), QString::fromStdString(value));
    image.setText(QStringLiteral("Software"), QStringLiteral("tavrel"));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return {};
    return bytes;
}

}  // namespace ui
