#include "cli/portable_pictures.h"

#include "platform/gif_writer.h"
#include "platform/png_writer.h"
#include "run/run_label.h"
#include "view/colours.h"
#include "view/process_chart.h"
#include "view/recorded_round.h"
#include "view/strategy_map.h"

#include <algorithm>
#include <exception>

namespace cli {

namespace {

// The map's background and the chart's white rectangle reach past their boxes to the
// window's outer size, as in the window; the boxes clip them.
constexpr int OuterWidth = 780;
constexpr int OuterHeight = 698;
constexpr int LastFrameMs = 2000;

}  // namespace

PortablePictures::PortablePictures(platform::TextRenderer text)
    : MapCanvas(view::MapWidth, view::MapHeight, platform::clBlack),
      ChartCanvas(view::ChartBoxWidth, view::ChartBoxHeight, platform::clWhite, std::move(text))
{
}

void PortablePictures::ShowSetUp(const model::Model& m)
{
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
try {
    platform::MemoryCanvas map(view::MapWidth, view::MapHeight, platform::clBlack);
    platform::MemoryCanvas chart(view::ChartBoxWidth, view::ChartBoxHeight, platform::clWhite, text);
    platform::MemoryCanvas frame(view::MapWidth + view::ChartBoxWidth, view::MapHeight, platform::clWhite);

    std::optional<platform::GifWriter> movie;
    const auto takeFrame = [&](int roundNo) {
        platform::CopyPixels(map.Pixels(), frame.Pixels(), 0, 0);
        platform::CopyPixels(chart.Pixels(), frame.Pixels(), view::MapWidth, 0);
        if (!movie) {
            // One palette for the whole movie: the first frame's colours (frame, text,
            // background) in order of appearance and every strategy's, which later
            // rounds may bring.
            std::vector<platform::TColor> palette;
            const platform::raster::Pixels& pixels = frame.Pixels();
            for (int y = 0; y < pixels.Height; ++y)
                for (int x = 0; x < pixels.Width; ++x) {
                    const platform::TColor c = frame.PixelAt(x, y);
                    if (std::find(palette.begin(), palette.end(), c) == palette.end())
                        palette.push_back(c);
                }
            for (int s = 1; s <= history.StrategyCount(); ++s) {
                const platform::TColor c = view::StrategyColorOf(static_cast<std::uint8_t>(s));
                if (std::find(palette.begin(), palette.end(), c) == palette.end())
                    palette.push_back(c);
            }
            movie.emplace(pixels.Width, pixels.Height, palette, run::RunLabel(history.Choice(), history.Seed()));
        }
        movie->AddFrame(frame.Pixels(), roundNo == history.LastRound() ? LastFrameMs : delayMs);
    };
    view::PlayRecordedRounds(
        map, chart, history.StrategyCount(), history.LastRound(), [&history](int r) { return history.Grid(r); },
        [&history](int r) { return view::RecordedCounts(history.Round(r).Counts); }, OuterWidth, OuterHeight,
        takeFrame);
    return movie->Finish();
}
catch (const std::exception&) {
    return std::nullopt;
}

}  // namespace cli
