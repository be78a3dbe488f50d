/*
 * Draws a run's rounds as stacked percentage bands with an entropy line over them, using Qt Charts
 * on a scene that is never shown. RenderRunSeries sets up the title and three axes, adds one area
 * per strategy on top of the areas before it, adds the line, and renders the scene into an image.
 * The functions after it feed it from a recorded run and encode the result as PNG.
 */
#include "view/qt/run_series_chart.h"

#include "platform/qt/image_canvas.h"
#include "platform/qt/offscreen.h"
#include "platform/qt/text_mask.h"
#include "view/colours.h"

#include <QAreaSeries>
#include <QChart>
#include <QFontMetrics>
#include <QGraphicsScene>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace view::qt {

namespace {

// The chart's own margins and the title's padding, in pixels.
constexpr int TitleMargin = 60;

// Qt Charts cuts a title wider than the chart with "…"; broken into lines, it is shown whole.
QString WrappedTitle(const QString& title, const QFont& font, int width)
{
    // Lines are measured as plain text and escaped only afterwards, so that an entity such as
    // "&lt;" does not count as four characters of width. The "<br>" is joined in last, or it would
    // be escaped too.
    const QFontMetrics metrics(font);
    const auto widthOf = [&metrics](const std::string& line) {
        return metrics.horizontalAdvance(QString::fromStdString(line));
    };
    const std::vector<std::string> lines = TitleLines(title.toStdString(), width, widthOf);
    QStringList escaped;
    for (const std::string& line : lines)
        escaped << QString::fromStdString(line).toHtmlEscaped();
    return escaped.join("<br>");
}

}  // namespace

QImage RenderRunSeries(const std::vector<SeriesRound>& rounds, const std::vector<QColor>& colours,
                       const QString& title, QSize size)
{
    // Without this check lastRound below would be -1.
    if (rounds.empty())
        throw std::invalid_argument("run series: no rounds");
    const int strategies = static_cast<int>(colours.size());
    const int lastRound = static_cast<int>(rounds.size()) - 1;

    // The scene owns the chart, and the chart its series and axes.
    QGraphicsScene scene;
    auto* chart = new QChart;
    scene.addItem(chart);
    // At the default width of 900 the title's lines are broken to fit 840 pixels.
    chart->setTitle(WrappedTitle(title, chart->titleFont(), size.width() - TitleMargin));
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setBackgroundRoundness(0);
    chart->legend()->setAlignment(Qt::AlignBottom);

    auto* roundAxis = new QValueAxis;
    roundAxis->setTitleText("round");
    roundAxis->setLabelFormat("%d");
    // A run with only round 0 would otherwise give an axis of zero length.
    roundAxis->setRange(0, std::max(lastRound, 1));
    // Dynamic ticks are counted from the anchor in steps of the interval, so labels fall on
    // multiples of the step from round 0 rather than on equal divisions of the range.
    roundAxis->setTickType(QValueAxis::TicksDynamic);
    roundAxis->setTickAnchor(0);
    roundAxis->setTickInterval(RoundTickStep(lastRound));
    auto* shareAxis = new QValueAxis;
    shareAxis->setTitleText("share of agents (%)");
    shareAxis->setLabelFormat("%d");
    shareAxis->setRange(0, 100);
    // Six ticks over 0 .. 100 give a label every 20 percent.
    shareAxis->setTickCount(6);
    auto* entropyAxis = new QValueAxis;
    entropyAxis->setTitleText("entropy");
    entropyAxis->setLabelFormat("%.1f");
    const EntropyAxis entropyScale = EntropyAxisOf(rounds);
    entropyAxis->setRange(0, entropyScale.Top);
    entropyAxis->setTickCount(entropyScale.Ticks);
    // The axes have to be in the chart before a series can be attached to them below.
    chart->addAxis(roundAxis, Qt::AlignBottom);
    chart->addAxis(shareAxis, Qt::AlignLeft);
    chart->addAxis(entropyAxis, Qt::AlignRight);

    // The height already filled in each round. With shares of 10, 30 and 60 percent, the bands run
    // 0 to 10, 10 to 40 and 40 to 100.
    std::vector<double> below(rounds.size(), 0.0);
    for (int s = 0; s < strategies; ++s) {
        auto* lower = new QLineSeries(chart);
        auto* upper = new QLineSeries(chart);
        for (std::size_t r = 0; r < rounds.size(); ++r) {
            const std::vector<int>& counts = rounds[r].Counts;
            // A round with fewer counts than there are colours has the missing strategies taken as
            // 0.
            const int count = s < static_cast<int>(counts.size()) ? counts[static_cast<std::size_t>(s)] : 0;
            int total = 0;
            for (int c : counts)
                total += c;
            // The total is the sum of this round's own counts; a round without agents gives a
            // share of 0 instead of a division by zero.
            const double share = total > 0 ? 100.0 * count / total : 0.0;
            // The order matters: the lower edge is taken before the share is added and the upper
            // edge after it.
            lower->append(static_cast<double>(r), below[r]);
            below[r] += share;
            upper->append(static_cast<double>(r), below[r]);
        }
        auto* band = new QAreaSeries(upper, lower);
        band->setName(QString("strategy %1").arg(s + 1));
        band->setColor(colours[static_cast<std::size_t>(s)]);
        band->setBorderColor(colours[static_cast<std::size_t>(s)]);
        // A series must belong to the chart before attachAxis, hence the order here and for the
        // entropy line.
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
    // The line shares the round axis with the bands but is scaled against the right-hand axis, so
    // its height is not a percentage.
    entropy->attachAxis(entropyAxis);

    chart->resize(size);
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Source and target rectangles are equal, so the chart is drawn at one scene unit per pixel.
    scene.render(&painter, QRectF(QPointF(0, 0), size), QRectF(QPointF(0, 0), size));
    painter.end();
    return image;
}

QImage WholeRunChartImage(const RecordedRun& run)
{
    const auto application = platform::qt::StartOffscreenApplication();
    std::vector<QColor> colours;
    // Entry s - 1 is strategy s. QColor ignores the alpha of a QRgb, so none is set here.
    for (int s = 1; s <= run.StrategyCount; ++s)
        colours.emplace_back(platform::qt::ToQRgb(StrategyColorOf(static_cast<std::uint8_t>(s))));
    return RenderRunSeries(SeriesOf(run), colours, QString::fromStdString(run.Label));
}

std::optional<std::string> WholeRunChartPng(const RecordedRun& run, const Metadata& metadata)
{
    const QImage chart = WholeRunChartImage(run);
    return PicturePng(platform::qt::PixelsOf(chart), metadata);
}

}  // namespace view::qt
