// The whole-run chart: every round 0 .. N of a run, the strategies' shares as stacked
// bands in the strategies' colours over a numbered round axis, a legend, and the
// entropy as a line on its own axis at the right. Drawn with Qt Charts and rendered
// to an image, for the runner's --series-png and the window's saving of it.
//
// Qt Charts draws with widgets' graphics items: a QApplication must exist (pictures.h
// starts one on the offscreen platform when there is no display). Counts are agents
// (0 .. 2,500) of strategies 1 .. K given as entries 0 .. K-1; shares are shown in
// percent of all agents.
#pragma once

#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>

#include <vector>

namespace view::qt {

struct SeriesRound {
    std::vector<int> Counts;  // strategies 1 .. K as entries 0 .. K-1
    double Entropy = 0;
};

// colours: one per strategy, entries 0 .. K-1. title: a line above the chart.
QImage RenderRunSeries(const std::vector<SeriesRound>& rounds, const std::vector<QColor>& colours,
                       const QString& title, QSize size = QSize(900, 500));

}  // namespace view::qt
