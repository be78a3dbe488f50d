// The movie of a recorded run drawn without a toolkit, for the programs without Qt (the
// Windows runner's --movie and the Windows window's "Save movie"): one frame per round,
// 651 x 400 pixels, the map box at the left and the chart box at its right as the
// window showed them at the end of the round (white below the map box's height), each
// frame held delayMs and the last one 2 s, looping, with the comment given (the run's
// label). Drawn by PlayRecordedRounds on memory canvases, the chart's texts by the text
// renderer given, and encoded by platform's GIF writer: the frames are those of the Qt
// runner's movie pixel for pixel where the glyphs are the same.
#pragma once

#include "platform/memory_canvas.h"
#include "view/recorded_round.h"

#include <optional>
#include <string>

namespace view {

constexpr int LastFrameMs = 2000;

// None when the movie could not be encoded.
std::optional<std::string> RecordedMovieGif(int strategyCount, int lastRound, const GridOfRound& grids,
                                            const CountsOfRound& counts, const std::string& comment, int delayMs,
                                            const platform::TextRenderer& text);

}  // namespace view
