// The whole-run chart: every round 0 .. N of a run, the strategies' shares as stacked
// bands in the strategies' colours over a numbered round axis, a legend, and the
// entropy as a line on its own axis at the right; the one picture drawn by Qt (Qt
// Charts), for the runner's --series-png and the window's saving of it. Its data comes
// from view/run_series.h, its file from view/picture_files.h.
//
// Qt Charts draws with widgets' graphics items: a QApplication must exist (WholeRunChartPng
// starts one on the offscreen platform when the process has none). Counts are agents of
// strategies 1 .. K given as entries 0 .. K-1; shares are shown in percent of all agents.
#pragma once

#include "view/picture_files.h"
#include "view/recorded_round.h"
#include "view/run_series.h"

#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace view::qt {

// colours: one per strategy, entries 0 .. K-1. title: a line above the chart.
QImage RenderRunSeries(const std::vector<SeriesRound>& rounds, const std::vector<QColor>& colours,
                       const QString& title, QSize size = QSize(900, 500));

// The chart of run, titled with its label, at the size the files have.
QImage WholeRunChartImage(const RecordedRun& run);

// The chart of run, titled with its label, as a PNG file's bytes with the metadata given;
// none when it could not be encoded.
std::optional<std::string> WholeRunChartPng(const RecordedRun& run, const Metadata& metadata);

}  // namespace view::qt
