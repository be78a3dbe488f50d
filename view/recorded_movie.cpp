#include "view/recorded_movie.h"

#include "platform/gif_writer.h"
#include "view/colours.h"
#include "view/picture_files.h"
#include "view/process_chart.h"
#include "view/strategy_map.h"
#include "view/window_size.h"

#include <algorithm>
#include <exception>
#include <vector>

namespace view {

std::optional<std::string> RecordedMovieGif(const RecordedRun& run, int delayMs, const platform::TextRenderer& text)
try {
    platform::MemoryCanvas map(MapWidth, MapHeight, platform::clBlack);
    platform::MemoryCanvas chart(ChartBoxWidth, ChartBoxHeight, platform::clWhite, text);
    platform::MemoryCanvas frame(MapWidth + ChartBoxWidth, std::max(MapHeight, ChartBoxHeight), platform::clWhite);

    std::optional<platform::GifWriter> movie;
    const auto takeFrame = [&](int roundNo) {
        PutWindowPicture(map.Pixels(), chart.Pixels(), frame.Pixels());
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
            for (int s = 1; s <= run.StrategyCount; ++s) {
                const platform::TColor c = StrategyColorOf(static_cast<std::uint8_t>(s));
                if (std::find(palette.begin(), palette.end(), c) == palette.end())
                    palette.push_back(c);
            }
            movie.emplace(frame.Width(), frame.Height(), palette, run.Label);
        }
        movie->AddFrame(frame.Pixels(), roundNo == run.LastRound ? LastFrameMs : delayMs);
    };
    PlayRecordedRounds(map, chart, run.StrategyCount, run.LastRound, run.Grids, run.Counts, WindowOuterWidth,
                       WindowOuterHeight, takeFrame, run.World);
    return movie->Finish();
}
catch (const std::exception&) {
    return std::nullopt;
}

}  // namespace view
