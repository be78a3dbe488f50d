// The files made from a recorded run once it has ended, for the runner's --movie and
// --series-png and the window's "Save movie…" and "Save whole-run chart…": the movie
// (an animated GIF, one frame per round 0 .. N, 651 x 400 pixels: the map box at the
// left and the chart box as the window showed it at the end of that round at its right,
// white below it; each frame held the given delay and the last 2 s) and the whole-run
// chart (Qt Charts, titled with the run's label). Each starts the offscreen application
// when the process has none (the movie's chart has text, the whole-run chart is drawn
// by Qt Charts).
//
// The record comes as plain data, so that this library needs nothing of the run library
// that keeps it: the window and the runner pass their run::RunHistory's rounds and its
// label (run/run_label.h).
#pragma once

#include "view/recorded_round.h"

#include <QImage>

#include <functional>
#include <string>

namespace view::qt {

// The runner's default time per frame, and the window's.
constexpr int MovieFrameMs = 250;

struct RecordedRun {
    int StrategyCount = 0;
    int LastRound = 0;  // rounds 0 .. LastRound are recorded
    GridOfRound Grids;
    CountsOfRound Counts;
    std::function<double(int roundNo)> Entropy;
    // The run's label: the movie's comment and the whole-run chart's title.
    std::string Label;
    // The world the grids are of: its map layout, and the agents the chart's shares are of.
    model::World World;
};

// The GIF file's bytes. Throws std::runtime_error when giflib fails.
std::string MovieGif(const RecordedRun& run, int delayMs);

// The whole-run chart, rounds 0 .. LastRound.
QImage WholeRunChart(const RecordedRun& run);

}  // namespace view::qt
