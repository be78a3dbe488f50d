#include "view/qt/run_series_chart.h"

#include <QAreaSeries>
#include <QChart>
#include <QGraphicsScene>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace view::qt {

QImage RenderRunSeries(const std::vector<SeriesRound>& rounds, const std::vector<QColor>& colours,
                       const QString& title, QSize size)
{
    if (rounds.empty())
        throw std::invalid_argument("run series: no rounds");
    const int strategies = static_cast<int>(colours.size());
    const int lastRound = static_cast<int>(rounds.size()) - 1;

    // The scene owns the chart, and the chart its series and axes.
    QGraphicsScene scene;
    auto* chart = new QChart;
    scene.addItem(chart);
    chart->setTitle(title);
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setBackgroundRoundness(0);
    chart->legend()->setAlignment(Qt::AlignBottom);

    auto* roundAxis = new QValueAxis;
    roundAxis->setTitleText("round");
    roundAxis->setLabelFormat("%d");
    roundAxis->setRange(0, std::max(lastRound, 1));
    roundAxis->applyNiceNumbers();
    auto* shareAxis = new QValueAxis;
    shareAxis->setTitleText("share of agents (%)");
    shareAxis->setLabelFormat("%d");
    shareAxis->setRange(0, 100);
    shareAxis->setTickCount(6);
    auto* entropyAxis = new QValueAxis;
    entropyAxis->setTitleText("entropy");
    entropyAxis->setLabelFormat("%.1f");
    double maxEntropy = 0;
    for (const SeriesRound& r : rounds)
        maxEntropy = std::max(maxEntropy, r.Entropy);
    entropyAxis->setRange(0, std::max(1.0, std::ceil(maxEntropy * 2) / 2));
    chart->addAxis(roundAxis, Qt::AlignBottom);
    chart->addAxis(shareAxis, Qt::AlignLeft);
    chart->addAxis(entropyAxis, Qt::AlignRight);

    std::vector<double> below(rounds.size(), 0.0);
    for (int s = 0; s < strategies; ++s) {
        auto* lower = new QLineSeries(chart);
        auto* upper = new QLineSeries(chart);
        for (std::size_t r = 0; r < rounds.size(); ++r) {
            const std::vector<int>& counts = rounds[r].Counts;
            const int count = s < static_cast<int>(counts.size()) ? counts[static_cast<std::size_t>(s)] : 0;
            int total = 0;
            for (int c : counts)
                total += c;
            const double share = total > 0 ? 100.0 * count / total : 0.0;
            lower->append(static_cast<double>(r), below[r]);
            below[r] += share;
            upper->append(static_cast<double>(r), below[r]);
        }
        auto* band = new QAreaSeries(upper, lower);
        band->setName(QString("strategy %1").arg(s + 1));
        band->setColor(colours[static_cast<std::size_t>(s)]);
        band->setBorderColor(colours[static_cast<std::size_t>(s)]);
        chart->addSeries(band);
        band->attachAxis(roundAxis);
        band->attachAxis(shareAxis);
    }

    auto* entropy = new QLineSeries;
    entropy->setName("entropy");
    QPen pen(Qt::black);
    pen.setWidthF(2.5);
    entropy->setPen(pen);
    for (std::size_t r = 0; r < rounds.size(); ++r)
        entropy->append(static_cast<double>(r), rounds[r].Entropy);
    chart->addSeries(entropy);
    entropy->attachAxis(roundAxis);
    entropy->attachAxis(entropyAxis);

    chart->resize(size);
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    scene.render(&painter, QRectF(QPointF(0, 0), size), QRectF(QPointF(0, 0), size));
    painter.end();
    return image;
}

}  // namespace view::qt
