// The runner's outputs made from a run's history once the run has ended: the history
// CSV (--history), the movie (--movie) and the whole-run chart (--series-png), and the
// PNG encoding with the run's seed and choices as text chunks. Pictures need the
// offscreen application that RunPictures starts (the movie's chart has text, the
// whole-run chart is drawn by Qt Charts).
#pragma once

#include "model/choices.h"
#include "run/run_history.h"

#include <QImage>

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace cli {

// One CSV row without line end: round, changes (empty when none), entropy with four
// decimals and "." as separator, then the counts of strategies 1 .. strategyCount
// (counts[s]); the rows of --csv and --history are both made here.
std::string CsvFields(std::int32_t roundNo, std::optional<std::int32_t> changes, double entropy,
                      std::span<const std::int32_t> counts, int strategyCount);

// The --history file: header "round,changes,entropy,count1,...,countK,grid" and one row
// per round 0 .. N, grid the 2,500 strategy digits in agent order.
std::string HistoryCsv(const run::RunHistory& history);

// The --movie file: one frame per round, 651 x 400 pixels (the map box at the left,
// the chart box at its right, white below it), each held delayMs and the last 2 s; a
// GIF comment holds the run's label.
std::string MovieGif(const run::RunHistory& history, int delayMs);

// The whole-run chart of the history, titled with the run's label.
QImage SeriesImage(const run::RunHistory& history);

// The PNG file's bytes, with one text chunk per field of the run's metadata.
std::string EncodeRunPng(QImage image, const model::Choices& choices, std::uint32_t seed);

}  // namespace cli
