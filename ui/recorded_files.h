// The files the window makes from a recorded run: its movie (an animated GIF, one frame
// per round 0 .. N, the map box at the left and the chart box as it stood at the end of
// that round at its right, each frame held the given delay and the last 2 s), its
// whole-run chart (Qt Charts, titled with the command line that replays the run) and
// PNG encoding with the run's seed and choices as text chunks. Frames, chart and
// metadata come from the same view code, encoder and labels as the runner's --movie and
// --series-png, so that a window's file equals the runner's for the same run (the tests
// compare them byte for byte).
#pragma once

#include "model/settings.h"
#include "run/run_history.h"

#include <QByteArray>
#include <QImage>

#include <cstdint>

namespace ui {

// The runner's default time per frame.
constexpr int MovieFrameMs = 250;

QByteArray MovieOf(const run::RunHistory& history, int delayMs);

QImage WholeRunChart(const run::RunHistory& history);

// A PNG of image with one text chunk per field of the run's metadata; empty when the
// image cannot be encoded.
QByteArray RunPng(QImage image, const model::Settings& choices, std::uint32_t seed);

}  // namespace ui
