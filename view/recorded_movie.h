// The movie of a recorded run, for every front end that saves one (the runner's --movie,
// both windows' "Save movie…"): one frame per round, 651 x 400 pixels, the map box at
// the left and the chart box at its right as the window showed them at the end of the
// round (white below the map box's height), each frame held delayMs and the last one
// 2 s, looping, with the run's label as the comment. Drawn by PlayRecordedRounds on
// memory canvases in the run's world, the chart's texts by the text renderer given (Qt's
// glyphs or the system's), and encoded by platform's GIF writer.
#pragma once

#include "platform/memory_canvas.h"
#include "view/recorded_round.h"

#include <optional>
#include <string>

namespace view {

// The runner's default time per frame, and the windows'.
constexpr int MovieFrameMs = 250;
constexpr int LastFrameMs = 2000;

// The GIF file's bytes; none when the movie could not be encoded.
std::optional<std::string> RecordedMovieGif(const RecordedRun& run, int delayMs, const platform::TextRenderer& text);

}  // namespace view
