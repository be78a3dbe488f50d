/*
 * Encodes a run as a GIF while it is being played, passing bytes on as soon as they exist. Each
 * AddRound brings the map and chart canvases up to date, copies them into one of two frames, and
 * encodes the other, whose delay is now known. Finish encodes the frame still waiting and closes
 * the file, so it comes once, after the last round. RecordedMovieGif drives the same writer from a
 * whole record.
 */
#include "view/recorded_movie.h"

#include "view/colours.h"
#include "view/picture_files.h"
#include "view/process_chart.h"
#include "view/strategy_map.h"
#include "view/window_size.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

namespace view {

namespace {

// With a 400 x 400 map box and a 251 x 352 chart box, a frame is 651 x 400.
constexpr int FrameWidth = MapWidth + ChartBoxWidth;
constexpr int FrameHeight = std::max(MapHeight, ChartBoxHeight);

}  // namespace

RecordedMovieWriter::RecordedMovieWriter(int strategyCount, const model::World& world, std::string label, int delayMs,
                                         const platform::TextRenderer& text,
                                         std::function<void(std::string_view)> out)
    : Strategies(strategyCount),
      World(world),
      Label(std::move(label)),
      DelayMs(delayMs),
      Out(std::move(out)),
      Map(MapWidth, MapHeight, platform::clBlack),
      Chart(ChartBoxWidth, ChartBoxHeight, platform::clWhite, text),
      Frames{platform::MemoryCanvas(FrameWidth, FrameHeight, platform::clWhite),
             platform::MemoryCanvas(FrameWidth, FrameHeight, platform::clWhite)}
{
}

void RecordedMovieWriter::AddRound(int roundNo, RecordedGrid grid, RecordedCounts counts)
{
    // Later rounds are drawn as changes to the canvases, so a skipped or repeated round would
    // leave them showing the wrong state.
    if (roundNo != NextRound)
        throw std::logic_error("movie: rounds must come in order");
    // The drawing code indexes the grid by the world's cells, so a shorter one would be read past
    // its end.
    if (grid.size() != static_cast<std::size_t>(World.AgentCount()))
        throw std::invalid_argument("movie: a grid of another world");
    if (roundNo == 0) {
        DrawRecordedMap(Map, grid, WindowOuterWidth, WindowOuterHeight, World);
        ProcessFrame(Chart, WindowOuterWidth, WindowOuterHeight);
    } else {
        const RecordedGrid before(Before);
        const RecordedCounts countsBefore(CountsBefore);
        // The accessors know just two rounds: roundNo itself, and the stored one for any other
        // number. That is enough, as the step asks for roundNo and roundNo - 1.
        DrawNextRecordedRound(
            Map, Chart, Strategies, roundNo, [&](int r) { return r == roundNo ? grid : before; },
            [&](int r) { return r == roundNo ? counts : countsBefore; }, World);
    }
    // Picks the frame that is not waiting: -1 gives 0, 0 gives 1, and 1 gives 0.
    const int drawn = Waiting == 0 ? 1 : 0;
    platform::MemoryCanvas& frame = Frames[static_cast<std::size_t>(drawn)];
    PutWindowPicture(Map.Pixels(), Chart.Pixels(), frame.Pixels());
    if (!Movie) {
        // One palette for the whole movie: the first frame's colours (frame, text,
        // background) in order of appearance and every strategy's, which later rounds
        // may bring.
        std::vector<platform::TColor> palette;
        for (int y = 0; y < frame.Height(); ++y)
            for (int x = 0; x < frame.Width(); ++x) {
                const platform::TColor c = frame.PixelAt(x, y);
                if (std::find(palette.begin(), palette.end(), c) == palette.end())
                    palette.push_back(c);
            }
        for (int s = 1; s <= Strategies; ++s) {
            const platform::TColor c = StrategyColorOf(static_cast<std::uint8_t>(s));
            if (std::find(palette.begin(), palette.end(), c) == palette.end())
                palette.push_back(c);
        }
        Movie.emplace(frame.Width(), frame.Height(), palette, Label);
    }
    // Nothing waits at round 0. AddRound(1) encodes round 0's frame, AddRound(2) round 1's, and so
    // on, one round behind.
    if (Waiting >= 0) {
        Movie->AddFrame(Frames[static_cast<std::size_t>(Waiting)].Pixels(), DelayMs);
        Out(Movie->TakeBytes());
    }
    Waiting = drawn;
    // The spans view the caller's memory, so their contents are copied for the next call. This
    // must follow the drawing, which still reads the old values.
    Before.assign(grid.begin(), grid.end());
    std::copy(counts.begin(), counts.end(), CountsBefore.begin());
    ++NextRound;
}

void RecordedMovieWriter::Finish()
{
    // Movie is set in round 0 along with Waiting, so this check also keeps Waiting from being -1
    // below.
    if (!Movie)
        throw std::logic_error("movie: no round to show");
    Movie->AddFrame(Frames[static_cast<std::size_t>(Waiting)].Pixels(), LastFrameMs);
    Out(Movie->TakeBytes());
    Out(Movie->Finish());
}

// The function-level try also covers the writer's construction and the record's accessors; on
// failure the bytes gathered so far are dropped.
std::optional<std::string> RecordedMovieGif(const RecordedRun& run, int delayMs, const platform::TextRenderer& text)
try {
    std::string bytes;
    RecordedMovieWriter movie(run.StrategyCount, run.World, run.Label, delayMs, text,
                              [&bytes](std::string_view piece) { bytes += piece; });
    for (int r = 0; r <= run.LastRound; ++r)
        movie.AddRound(r, run.Grids(r), run.Counts(r));
    movie.Finish();
    return bytes;
}
catch (const std::exception&) {
    return std::nullopt;
}

}  // namespace view
