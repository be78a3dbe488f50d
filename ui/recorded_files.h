// The files the window makes from its record of a run: its movie, its whole-run chart
// and PNG encoding with the run's seed and choices as text chunks. They are made by the
// same code as the runner's --movie, --series-png and --map-png (view/qt), from the
// record's rounds and the run's label and metadata (run/run_label.h), so that a window's
// file equals the runner's for the same run.
#pragma once

#include "model/settings.h"
#include "run/run_history.h"
#include "view/qt/recorded_pictures.h"

#include <QByteArray>
#include <QImage>

#include <cstdint>

namespace ui {

using view::qt::MovieFrameMs;

// Throws std::runtime_error when the movie cannot be encoded.
QByteArray MovieOf(const run::RunHistory& history, int delayMs);

QImage WholeRunChart(const run::RunHistory& history);

// A PNG of image with one text chunk per field of the run's metadata; empty when the
// image cannot be encoded.
QByteArray RunPng(QImage image, const model::Settings& choices, std::uint32_t seed);

}  // namespace ui
