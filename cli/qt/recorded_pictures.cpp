/*
 * Makes pictures from a run's finished record. MovieGif replays the rounds on a map and a chart
 * canvas, joins the two into one frame and adds it to a GIF; SeriesPng gathers each round's
 * entropy and strategy counts and has them drawn as a single chart. Both hold the result of
 * StartOffscreenApplication until they return, because the drawing depends on a Qt application.
 */
#include "cli/qt/recorded_pictures.h"

#include "cli/qt/pictures.h"
#include "platform/qt/charts/run_series_chart.h"
#include "platform/qt/fonts.h"
#include "platform/qt/gif_movie.h"
#include "platform/qt/image_canvas.h"
#include "run/run_label.h"
#include "view/colours.h"
#include "view/process_chart.h"
#include "view/recorded_round.h"
#include "view/strategy_map.h"

#include <QGuiApplication>
#include <QPainter>

#include <algorithm>
#include <exception>

namespace cli::qt {

namespace {

// As in the window and the run's pictures: backgrounds reach past the boxes, which
// clip them.
constexpr int OuterWidth = 780;
constexpr int OuterHeight = 698;
constexpr int LastFrameMs = 2000;

// The returned function refers to history rather than holding it, so history must outlive it.
view::CountsOfRound CountsOf(const run::RunHistory& history)
{
    return [&history](int roundNo) { return view::RecordedCounts(history.Round(roundNo).Counts); };
}

}  // namespace

std::optional<std::string> MovieGif(const run::RunHistory& history, int delayMs)
try {
    // Null when the process already has an application. Declared first so that it is destroyed
    // last, after the canvases and images that were used under it.
    const auto application = StartOffscreenApplication();
    platform::qt::InstallFontSubstitutes();
    platform::qt::ImageCanvas map(view::MapWidth, view::MapHeight, platform::clBlack);
    platform::qt::ImageCanvas chart(view::ChartBoxWidth, view::ChartBoxHeight, platform::clWhite);
    QImage frame(view::MapWidth + view::ChartBoxWidth, view::MapHeight, QImage::Format_RGB32);
    // The chart box is 352 pixels high and the frame 400, so the 48 rows below the chart are never
    // painted again and keep this white in each frame.
    frame.fill(Qt::white);

    std::optional<platform::qt::GifMovie> movie;
    const auto takeFrame = [&](int roundNo) {
        {
            // The inner block ends the painter before the frame's pixels are read for the palette
            // and the movie.
            QPainter painter(&frame);
            painter.drawImage(0, 0, map.Image());
            painter.drawImage(view::MapWidth, 0, chart.Image());
        }
        if (!movie) {
            // One palette for the whole movie: the first frame's colours (frame, text,
            // background) and every strategy's, which later rounds may bring.
            std::vector<QRgb> palette = platform::qt::ColoursOf(frame);
            for (int s = 1; s <= history.StrategyCount(); ++s) {
                // Sets the alpha byte to opaque, as in the pixels of an RGB32 image, so the search
                // recognises a colour the frame already has instead of adding it twice.
                const QRgb c = platform::qt::ToQRgb(view::StrategyColorOf(static_cast<std::uint8_t>(s))) | 0xFF000000u;
                if (std::find(palette.begin(), palette.end(), c) == palette.end())
                    palette.push_back(c);
            }
            movie.emplace(frame.width(), frame.height(), palette, run::RunLabel(history.Choice(), history.Seed()));
        }
        movie->AddFrame(frame, roundNo == history.LastRound() ? LastFrameMs : delayMs);
    };
    view::PlayRecordedRounds(map, chart, history.StrategyCount(), history.LastRound(),
                             [&history](int r) { return history.Grid(r); }, CountsOf(history), OuterWidth,
                             OuterHeight, takeFrame);
    // The movie is created by the first takeFrame call, so the replay has to deliver at least one
    // round before this line.
    return movie->Finish();
}
catch (const std::exception&) {
    // The try block spans the whole function, so a standard exception from drawing or encoding
    // also ends as "no movie".
    return std::nullopt;
}

std::optional<std::string> SeriesPng(const run::RunHistory& history)
{
    const auto application = StartOffscreenApplication();
    std::vector<platform::qt::charts::SeriesRound> rounds;
    // Round 0 counts too: a last round of 50 gives 51 entries.
    for (int r = 0; r <= history.LastRound(); ++r) {
        const run::RoundFigures& figures = history.Round(r);
        platform::qt::charts::SeriesRound round;
        round.Entropy = figures.Entropy;
        // Strategies are numbered from 1 but stored from 0, so strategy 1 is at index 0 here and
        // in colours below; the two loops must keep the same order.
        for (int s = 1; s <= history.StrategyCount(); ++s)
            round.Counts.push_back(figures.Counts[static_cast<std::size_t>(s)]);
        rounds.push_back(std::move(round));
    }
    std::vector<QColor> colours;
    for (int s = 1; s <= history.StrategyCount(); ++s)
        colours.emplace_back(platform::qt::ToQRgb(view::StrategyColorOf(static_cast<std::uint8_t>(s))));
    const QImage chart = platform::qt::charts::RenderRunSeries(
        rounds, colours, QString::fromStdString(run::RunLabel(history.Choice(), history.Seed())));
    return EncodePng(chart, RunStamp{history.Choice(), history.Seed()});
}

}  // namespace cli::qt
