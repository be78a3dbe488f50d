#include "view/recorded_movie.h"

#include "platform/gif_writer.h"
#include "view/colours.h"
#include "view/process_chart.h"
#include "view/strategy_map.h"

#include <algorithm>
#include <exception>
#include <vector>

namespace view {

namespace {

// As in the window: backgrounds reach past the boxes, which clip them.
constexpr int OuterWidth = 780;
constexpr int OuterHeight = 698;

}  // namespace

std::optional<std::string> RecordedMovieGif(int strategyCount, int lastRound, const GridOfRound& grids,
                                            const CountsOfRound& counts, const std::string& comment, int delayMs,
                                            const platform::TextRenderer& text)
try {
    platform::MemoryCanvas map(MapWidth, MapHeight, platform::clBlack);
    platform::MemoryCanvas chart(ChartBoxWidth, ChartBoxHeight, platform::clWhite, text);
    platform::MemoryCanvas frame(MapWidth + ChartBoxWidth, MapHeight, platform::clWhite);

    std::optional<platform::GifWriter> movie;
    const auto takeFrame = [&](int roundNo) {
        platform::CopyPixels(map.Pixels(), frame.Pixels(), 0, 0);
        platform::CopyPixels(chart.Pixels(), frame.Pixels(), MapWidth, 0);
        if (!movie) {
            // One palette for the whole movie: the first frame's colours (frame, text,
            // background) in order of appearance and every strategy's, which later
            // rounds may bring.
            std::vector<platform::TColor> palette;
            for (int y = 0; y < frame.Height(); ++y)
                for (int x = 0; x < frame.Width(); ++x) {
                    const platform::TColor c = frame.PixelAt(x, y);
                    if (std::find(palette.begin(), palette.end(), c) == palette.end())
                        palette.push_back(c);
                }
            for (int s = 1; s <= strategyCount; ++s) {
                const platform::TColor c = StrategyColorOf(static_cast<std::uint8_t>(s));
                if (std::find(palette.begin(), palette.end(), c) == palette.end())
                    palette.push_back(c);
            }
            movie.emplace(frame.Width(), frame.Height(), palette, comment);
        }
        movie->AddFrame(frame.Pixels(), roundNo == lastRound ? LastFrameMs : delayMs);
    };
    PlayRecordedRounds(map, chart, strategyCount, lastRound, grids, counts, OuterWidth, OuterHeight, takeFrame);
    return movie->Finish();
}
catch (const std::exception&) {
    return std::nullopt;
}

}  // namespace view
