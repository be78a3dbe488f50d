// The movie of a recorded run, for every front end that saves one (the runner's --movie,
// both windows' "Save movie…"): one frame per round, 651 x 400 pixels, the map box at
// the left and the chart box at its right as the window showed them at the end of the
// round (white below the map box's height), each frame held delayMs and the last one
// 2 s, looping, with the run's label as the comment. Drawn by the recorded round's view
// code on memory canvases in the run's world, the chart's texts by the text renderer
// given (Qt's glyphs or the system's), and encoded by platform's GIF writer.
//
// RecordedMovieWriter makes the movie as the run plays, round by round, and hands the
// file's bytes on frame by frame: it holds the canvases, the round before and one frame
// (the last frame's delay is known only when the run ends), never the rounds before, so
// a movie of a long run costs no more memory than one of a short run. RecordedMovieGif
// makes the same bytes from a whole record.
#pragma once

#include "platform/gif_writer.h"
#include "platform/memory_canvas.h"
#include "view/recorded_round.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace view {

// The runner's default time per frame, and the windows'.
constexpr int MovieFrameMs = 250;
constexpr int LastFrameMs = 2000;

class RecordedMovieWriter {
public:
    // The file's bytes go to out as frames are encoded.
    RecordedMovieWriter(int strategyCount, const model::World& world, std::string label, int delayMs,
                        const platform::TextRenderer& text, std::function<void(std::string_view)> out);

    // Round roundNo (0, 1, ... in order): its grid and counts. std::invalid_argument or
    // std::logic_error when it cannot be drawn or encoded.
    void AddRound(int roundNo, RecordedGrid grid, RecordedCounts counts);
    // The last round's frame (held 2 s) and the file's end.
    void Finish();

private:
    int Strategies;
    model::World World;
    std::string Label;
    int DelayMs;
    std::function<void(std::string_view)> Out;
    platform::MemoryCanvas Map;
    platform::MemoryCanvas Chart;
    // Two frames in turn: the one waiting for its delay and the one drawn now.
    std::array<platform::MemoryCanvas, 2> Frames;
    int Waiting = -1;  // the frame not yet encoded, -1 before round 0
    int NextRound = 0;
    std::vector<std::uint8_t> Before;  // the previous round's grid and counts
    std::array<std::int32_t, model::SlotCount + 1> CountsBefore{};
    std::optional<platform::GifWriter> Movie;
};

// The GIF file's bytes; none when the movie could not be encoded.
std::optional<std::string> RecordedMovieGif(const RecordedRun& run, int delayMs, const platform::TextRenderer& text);

}  // namespace view
