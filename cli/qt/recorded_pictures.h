// The runner's pictures made from a run's record once the run has ended: the movie
// (--movie) and the whole-run chart (--series-png). Part of the runner's Qt library
// (cli/qt_parts.h); each starts the offscreen application when the process has none
// (the movie's chart has text, the whole-run chart is drawn by Qt Charts).
#pragma once

#include "run/run_history.h"

#include <optional>
#include <string>

namespace cli::qt {

// The GIF file: one frame per round, 651 x 400 pixels (the map box at the left, the
// chart box at its right as the window showed it at the end of the round, white below
// it), each held delayMs and the last 2 s; a comment holds the run's label
// (run/run_label.h). None if encoding failed.
std::optional<std::string> MovieGif(const run::RunHistory& history, int delayMs);

// The PNG file of the whole-run chart, titled with the run's label and carrying its
// seed and choices as text chunks. None if encoding failed.
std::optional<std::string> SeriesPng(const run::RunHistory& history);

}  // namespace cli::qt
