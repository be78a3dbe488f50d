/*
 * Turns a recorded run into an animated GIF or a still chart. For the movie, two canvases live
 * through the whole run: PlayRecordedRounds updates them round by round and calls back after each,
 * and the callback joins them into one frame for the encoder. For the chart, the record's
 * accessors are read round by round into plain series, which RenderRunSeries draws.
 */
#include "view/qt/recorded_pictures.h"

#include "platform/qt/fonts.h"
#include "platform/qt/gif_movie.h"
#include "platform/qt/image_canvas.h"
#include "view/colours.h"
#include "view/process_chart.h"
#include "view/qt/pictures.h"
#include "view/qt/run_series_chart.h"
#include "view/strategy_map.h"
#include "view/window_size.h"

#include <QGuiApplication>

#include <algorithm>
#include <optional>
#include <vector>

namespace view::qt {

namespace {

constexpr int LastFrameMs = 2000;

QRgb StrategyRgb(int s)
{
    // QRgb keeps alpha in its top byte. Setting it to 0xFF gives the form an RGB32 frame's pixels
    // have, so the palette search compares like with like.
    return platform::qt::ToQRgb(StrategyColorOf(static_cast<std::uint8_t>(s))) | 0xFF000000u;
}

}  // namespace

std::string MovieGif(const RecordedRun& run, int delayMs)
{
    // Declared first so that it is destroyed last, after the canvases.
    const auto application = StartOffscreenApplication();
    platform::qt::InstallFontSubstitutes();
    platform::qt::ImageCanvas map(MapWidth, MapHeight, platform::clBlack);
    platform::qt::ImageCanvas chart(ChartBoxWidth, ChartBoxHeight, platform::clWhite);

    // Empty until the first frame, which supplies the size and the palette.
    std::optional<platform::qt::GifMovie> movie;
    const auto takeFrame = [&](int roundNo) {
        const QImage frame = WindowPicture(map.Image(), chart.Image());
        if (!movie) {
            // One palette for the whole movie: the first frame's colours (frame, text,
            // background) and every strategy's, which later rounds may bring.
            std::vector<QRgb> palette = platform::qt::ColoursOf(frame);
            for (int s = 1; s <= run.StrategyCount; ++s)
                if (std::find(palette.begin(), palette.end(), StrategyRgb(s)) == palette.end())
                    palette.push_back(StrategyRgb(s));
            movie.emplace(frame.width(), frame.height(), palette, run.Label);
        }
        // With LastRound 0 the only frame is also the last and gets the long delay.
        movie->AddFrame(frame, roundNo == run.LastRound ? LastFrameMs : delayMs);
    };
    PlayRecordedRounds(map, chart, run.StrategyCount, run.LastRound, run.Grids, run.Counts, WindowOuterWidth,
                       WindowOuterHeight, takeFrame, run.World);
    return movie->Finish();
}

QImage WholeRunChart(const RecordedRun& run)
{
    const auto application = StartOffscreenApplication();
    std::vector<SeriesRound> rounds;
    for (int r = 0; r <= run.LastRound; ++r) {
        const RecordedCounts counts = run.Counts(r);
        SeriesRound round;
        round.Entropy = run.Entropy(r);
        // Entry 0 of the record's counts is unused, so strategy s moves to entry s - 1: with three
        // strategies, entries 1 .. 3 become 0 .. 2.
        for (int s = 1; s <= run.StrategyCount; ++s)
            round.Counts.push_back(counts[static_cast<std::size_t>(s)]);
        rounds.push_back(std::move(round));
    }
    std::vector<QColor> colours;
    for (int s = 1; s <= run.StrategyCount; ++s)
        colours.emplace_back(StrategyRgb(s));
    return RenderRunSeries(rounds, colours, QString::fromStdString(run.Label));
}

}  // namespace view::qt
