/*
 * Keeps a run's map and chart on two memory canvases and encodes them as PNG, and turns a recorded
 * run into a GIF. ShowSetUp paints the starting state of both canvases; ShowCell and ShowRoundBand
 * then draw over what is there, so the set-up comes first and a PNG shows whatever has been drawn
 * by the time it is asked for. The movie leaves these canvases alone and works from the history.
 */
#include "cli/portable_pictures.h"

#include "platform/png_writer.h"
#include "run/run_label.h"
#include "view/colours.h"
#include "view/process_chart.h"
#include "view/recorded_movie.h"
#include "view/strategy_map.h"

namespace cli {

namespace {

// The map's background and the chart's white rectangle reach past their boxes to the
// window's outer size, as in the window; the boxes clip them.
constexpr int OuterWidth = 780;
constexpr int OuterHeight = 698;

}  // namespace

// Only the chart canvas receives the text renderer; the map canvas is made without one.
PortablePictures::PortablePictures(platform::TextRenderer text)
    : MapCanvas(view::MapWidth, view::MapHeight, platform::clBlack),
      ChartCanvas(view::ChartBoxWidth, view::ChartBoxHeight, platform::clWhite, std::move(text))
{
}

void PortablePictures::ShowSetUp(const model::Model& m)
{
    // The background goes down before the cells, which it would otherwise cover.
    view::StrategyMap(MapCanvas, OuterWidth, OuterHeight);
    view::DrawMap(MapCanvas, m);
    view::ProcessFrame(ChartCanvas, OuterWidth, OuterHeight);
}

void PortablePictures::ShowCell(const model::Model& m, int x, int y)
{
    view::DrawMapCell(MapCanvas, m, x, y);
}

void PortablePictures::ShowRoundBand(const model::Model& m, int roundNo)
{
    view::DrawProcess(ChartCanvas, m, roundNo);
}

std::optional<std::string> PortablePictures::MapPng(const RunStamp& stamp) const
{
    return platform::EncodePng(MapCanvas.Pixels(), PictureTexts(stamp));
}

std::optional<std::string> PortablePictures::ChartPng(const RunStamp& stamp) const
{
    return platform::EncodePng(ChartCanvas.Pixels(), PictureTexts(stamp));
}

platform::PngTexts PictureTexts(const RunStamp& stamp)
{
    platform::PngTexts texts = run::RunMetadata(stamp.Choice, stamp.Seed);
    texts.emplace_back("Software", "tavrel");
    return texts;
}

std::optional<std::string> PortableMovieGif(const run::RunHistory& history, int delayMs,
                                            const platform::TextRenderer& text)
{
    // The lambdas hold history by reference and fetch a round's grid and counts by number when
    // called.
    return view::RecordedMovieGif(
        history.StrategyCount(), history.LastRound(), [&history](int r) { return history.Grid(r); },
        [&history](int r) { return view::RecordedCounts(history.Round(r).Counts); },
        run::RunLabel(history.Choice(), history.Seed()), delayMs, text);
}

}  // namespace cli
