/*
 * Draws a results table as a chart and returns the bytes of an SVG or PNG picture. DrawPlot starts
 * an offscreen Qt application, lets a Picture build the chart that the table's kind asks for, and
 * then has it rendered. The chart methods add series and axes and leave behind marks, cells and a
 * note in data coordinates. Render fixes the layout first, because only then can those coordinates
 * be turned into places for the texts. The Qt objects must be gone before the application is.
 */
#include "sweep/qt/plot_chart.h"

#include "platform/colours.h"
#include "platform/command_line.h"
#include "platform/number_text.h"
#include "platform/qt/offscreen.h"
#include "sweep/plot_text.h"
#include "view/colours.h"

#include <QBuffer>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>
#include <QtCharts/QAreaSeries>
#include <QtCharts/QCategoryAxis>
#include <QtCharts/QChart>
#include <QtCharts/QColorAxis>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QLineSeries>
#include <QtCharts/QScatterSeries>
#include <QtCharts/QValueAxis>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>

namespace sweep::qt {

namespace {

// Colours of the --by lines; the strategies keep their own.
const QColor LineColours[] = {QColor(0x1f, 0x77, 0xb4), QColor(0xff, 0x7f, 0x0e), QColor(0x2c, 0xa0, 0x2c),
                              QColor(0xd6, 0x27, 0x28), QColor(0x94, 0x67, 0xbd), QColor(0x8c, 0x56, 0x4b),
                              QColor(0xe3, 0x77, 0xc2), QColor(0x7f, 0x7f, 0x7f), QColor(0xbc, 0xbd, 0x22),
                              QColor(0x17, 0xbe, 0xcf)};

// The heat map's scale, dark to light (viridis), for the lowest to the highest mean.
const QColor ScaleColours[] = {QColor(0x44, 0x01, 0x54), QColor(0x3b, 0x52, 0x8b), QColor(0x21, 0x91, 0x8c),
                               QColor(0x5e, 0xc9, 0x62), QColor(0xfd, 0xe7, 0x25)};
// Must equal the number of entries in ScaleColours, since both the cell colours and the gradient
// of the scale index that array with it.
constexpr int ScaleStops = 5;

// Blends linearly between the two neighbouring stops: 0.6 becomes 2.4 on the scale of stops, so
// the result is stop 2 moved 40% of the way to stop 3.
QColor ScaleColour(double fraction)
{
    fraction = std::clamp(fraction, 0.0, 1.0) * (ScaleStops - 1);
    // Capped at the last but one stop so that low + 1 stays inside the array. A fraction of 1
    // gives low 3 and t 1, which is exactly the last colour.
    const int low = std::min(static_cast<int>(fraction), ScaleStops - 2);
    const double t = fraction - low;
    const QColor& a = ScaleColours[low];
    const QColor& b = ScaleColours[low + 1];
    return QColor::fromRgbF(static_cast<float>(a.redF() + (b.redF() - a.redF()) * t),
                            static_cast<float>(a.greenF() + (b.greenF() - a.greenF()) * t),
                            static_cast<float>(a.blueF() + (b.blueF() - a.blueF()) * t));
}

QColor StrategyQColor(int s)
{
    const platform::TColor c = view::StrategyColorOf(static_cast<std::uint8_t>(s));
    return QColor(platform::RedOf(c), platform::GreenOf(c), platform::BlueOf(c));
}

QString Text(const std::string& text)
{
    return QString::fromStdString(text);
}

// Fewer decimals for larger figures keep the text short enough for a heat map cell: one from 100
// up, two from 10, three below that. The size is judged without the sign.
std::string Shown(double value)
{
    return platform::FixedText(value, std::abs(value) >= 100 ? 1 : std::abs(value) >= 10 ? 2 : 3, '.');
}

std::string SeedText(const sweep::ResultsTable& table)
{
    std::vector<std::string> seeds;
    for (std::uint32_t seed : table.BaseSeeds)
        seeds.push_back(std::to_string(seed));
    // These views point into the strings of seeds, which must stay unchanged until Joined has
    // built its result.
    std::vector<std::string_view> shown(seeds.begin(), seeds.end());
    return (seeds.size() == 1 ? "base seed " : "base seeds ") + platform::Joined(shown, ", ");
}

// The runs behind the points: one number when they are all alike, else none (each
// point then carries its own).
std::optional<std::int64_t> CommonRuns(const sweep::ResultsTable& table)
{
    // Stays empty for a table without points, so callers see the same answer as for differing
    // counts.
    std::optional<std::int64_t> runs;
    for (const sweep::ResultsPoint& point : table.Points) {
        if (runs && *runs != point.Runs)
            return std::nullopt;
        runs = point.Runs;
    }
    return runs;
}

// A value that is not among the levels gives levels.size(), one past the end. Lines uses the
// result as an index, so a point's key must occur in its level list.
int IndexOf(const std::vector<std::string>& levels, const std::string& value)
{
    return static_cast<int>(std::find(levels.begin(), levels.end(), value) - levels.begin());
}

// An area series does not own its bounding lines: they go with the area.
void Own(QAreaSeries* area, std::initializer_list<QLineSeries*> lines)
{
    for (QLineSeries* line : lines)
        line->setParent(area);
}

// Puts level k at the value k, the same number IndexOf returns, so that series can place their
// points by index.
QCategoryAxis* CategoryAxis(const std::vector<std::string>& levels, const std::string& title)
{
    auto* axis = new QCategoryAxis;
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    // Half a unit of room on both sides gives the outer levels as much space as the inner ones,
    // and a heat map cell, one unit wide, fits whole. Three levels run from -0.5 to 2.5.
    axis->setRange(-0.5, static_cast<double>(levels.size()) - 0.5);
    for (std::size_t k = 0; k < levels.size(); ++k)
        axis->append(Text(levels[k]), static_cast<double>(k));
    axis->setTitleText(Text(title));
    return axis;
}

// The scene owns the item returned. A caller that needs the text's size to place it passes an
// empty position and moves the item afterwards.
QGraphicsSimpleTextItem* AddText(QGraphicsScene& scene, const std::string& text, QPointF at, int pointSize,
                                 QColor colour = Qt::black)
{
    auto* item = scene.addSimpleText(Text(text));
    QFont font = item->font();
    font.setPointSize(pointSize);
    item->setFont(font);
    item->setBrush(colour);
    item->setPos(at);
    return item;
}

// The box depends on the font, so the item must already have its final size, as it does coming
// from AddText.
void Centre(QGraphicsSimpleTextItem* item, QPointF at)
{
    const QRectF box = item->boundingRect();
    item->setPos(at.x() - box.width() / 2, at.y() - box.height() / 2);
}

// The captions under a picture: their size, left edge and the step between lines.
constexpr int CaptionPoints = 9;
constexpr int CaptionLeft = 12;
constexpr int CaptionLineHeight = 16;

// One picture of one table. Call one of the chart methods, then Render, once: Render adds texts to
// the scene and widens the bottom margin, so a second call would draw the captions twice and
// shrink the chart again.
class Picture {
public:
    explicit Picture(const sweep::ResultsTable& table) : Table(table)
    {
        Scene.addItem(Chart);
        Chart->setBackgroundRoundness(0);
        // The larger bottom margin keeps the room for two captions of one line; Render adds to it
        // when they wrap.
        Chart->setMargins(QMargins(10, 10, 10, 30));
        QFont titleFont = Chart->titleFont();
        titleFont.setPointSize(13);
        titleFont.setBold(true);
        Chart->setTitleFont(titleFont);
    }

    // Draws the mean against the first key, with one line and band per value of the second key if
    // there is one. Points are joined in the order of the table, so they have to come sorted along
    // the x axis.
    void Lines()
    {
        const std::vector<std::string>& xs = Table.Levels[0];
        const bool by = Table.KeyNames.size() > 1;
        // Without a second key a single nameless group lets the loop below run once over all the
        // points.
        const std::vector<std::string> groups = by ? Table.Levels[1] : std::vector<std::string>{""};
        Chart->setTitle(Text(Capital(Table.MetricTitle) + " by " + Table.KeyNames[0] + ", mean with 95% confidence interval"));
        // A number setting is spaced by value (0.1, 0.3, 0.5, 1.0 are not equally far
        // apart); a named one keeps one place per name.
        const bool numeric = !Table.NumericKeys.empty() && Table.NumericKeys[0];
        const auto xOf = [&](const std::string& key) {
            const int index = IndexOf(xs, key);
            return numeric ? Table.LevelNumbers[0][static_cast<std::size_t>(index)] : static_cast<double>(index);
        };
        QAbstractAxis* xAxis = nullptr;
        if (numeric) {
            auto* axis = new QValueAxis;
            // The first and last numbers are taken as the ends of the axis, so the levels must be
            // in ascending order.
            const double first = Table.LevelNumbers[0].front(), last = Table.LevelNumbers[0].back();
            // Keeps the outer points off the frame and the range from being empty when there is
            // one value: 0.1 to 1.0 is padded by 0.036, a lone 20 by 2, a lone 3 by 0.5.
            const double pad = last > first ? (last - first) * 0.04 : std::max(std::abs(first) * 0.1, 0.5);
            axis->setRange(first - pad, last + pad);
            axis->applyNiceNumbers();
            axis->setLabelFormat("%g");
            axis->setTitleText(Text(AxisTitle(Table.KeyNames[0])));
            xAxis = axis;
        } else {
            xAxis = CategoryAxis(xs, AxisTitle(Table.KeyNames[0]));
        }
        auto* yAxis = new QValueAxis;
        yAxis->setTitleText(Text(Table.MetricTitle));
        Chart->addAxis(xAxis, Qt::AlignBottom);
        Chart->addAxis(yAxis, Qt::AlignLeft);

        // Every metric is a count, a share or an entropy: none runs below 0, so neither
        // may the axis nor a band.
        bool clipped = false;
        // Starting values beyond the figures to be plotted, so that the first point replaces both.
        double low = 1e300, high = -1e300;
        for (std::size_t g = 0; g < groups.size(); ++g) {
            // The colours start again after the tenth group, so group 10 looks like group 0.
            const QColor colour = LineColours[g % std::size(LineColours)];
            auto* line = new QLineSeries;
            auto* upper = new QLineSeries;
            auto* lower = new QLineSeries;
            for (const sweep::ResultsPoint& point : Table.Points) {
                if (by && point.Keys[1] != groups[g])
                    continue;
                const double x = xOf(point.Keys[0]);
                // A point without an interval falls back on its mean, and the band shrinks to
                // nothing there. A lower bound of -0.1 is drawn at 0.
                const double bandLow = std::max(0.0, point.Low.value_or(point.Mean));
                // Remembered for the note under the picture; a missing bound counts as 0 and so
                // not as clipped.
                clipped = clipped || point.Low.value_or(0.0) < 0;
                line->append(x, point.Mean);
                low = std::min(low, bandLow);
                high = std::max(high, point.High.value_or(point.Mean));
                upper->append(x, point.High.value_or(point.Mean));
                lower->append(x, bandLow);
                // The series is kept with the point because the chart needs it to find the axes
                // when Render asks for the position.
                Marks.push_back({line, QPointF(x, point.Mean), point.Runs});
            }
            auto* band = new QAreaSeries(upper, lower);
            Own(band, {upper, lower});
            QColor fill = colour;
            fill.setAlpha(55);
            band->setBrush(fill);
            band->setPen(Qt::NoPen);
            line->setName(Text(by ? Table.KeyNames[1] + " " + groups[g] : Table.MetricTitle));
            line->setPen(QPen(colour, 2.5));
            line->setPointsVisible(true);
            line->setMarkerSize(7);
            // The band goes in first so that the line is drawn over it. A series has to be in the
            // chart before an axis can be attached to it, and the axes were added above for the
            // same reason.
            for (QAbstractSeries* series : {static_cast<QAbstractSeries*>(band), static_cast<QAbstractSeries*>(line)}) {
                Chart->addSeries(series);
                series->attachAxis(xAxis);
                series->attachAxis(yAxis);
            }
            // The marker exists only once the series is in the chart. Hiding the band's leaves one
            // legend entry per group.
            Chart->legend()->markers(band).front()->setVisible(false);
        }
        // Room above and below the bands: 2 to 12 is padded by 0.8. When all values are equal the
        // range still needs a height, so a constant 3 gets 0.15 and a constant 0 gets 0.05.
        const double pad = high > low ? (high - low) * 0.08 : std::max(std::abs(high) * 0.05, 0.05);
        yAxis->setRange(std::max(0.0, low - pad), high + pad);
        yAxis->applyNiceNumbers();
        // Rounding to nice numbers may move the lower end, so the floor of 0 is applied again
        // after it.
        if (yAxis->min() < 0)
            yAxis->setMin(0);
        Chart->legend()->setAlignment(Qt::AlignRight);
        Notes = "band: 95% confidence interval of the mean (Student's t, n - 1 degrees of freedom)";
        if (clipped)
            Notes += ", clipped at 0 where it reaches below";
    }

    // Draws a coloured unit square per point, placed by the indices of its two keys. Needs two
    // keys. The figures inside the squares are left to Render, which knows their places on the
    // picture.
    void HeatMap()
    {
        const std::vector<std::string>& xs = Table.Levels[0];
        const std::vector<std::string>& ys = Table.Levels[1];
        Chart->setTitle(Text(Capital(Table.MetricTitle) + " by " + Table.KeyNames[0] + " and " + Table.KeyNames[1] +
                             ", mean over the runs"));
        auto* xAxis = CategoryAxis(xs, AxisTitle(Table.KeyNames[0]));
        auto* yAxis = CategoryAxis(ys, AxisTitle(Table.KeyNames[1]));
        Chart->addAxis(xAxis, Qt::AlignBottom);
        Chart->addAxis(yAxis, Qt::AlignLeft);
        double low = 1e300, high = -1e300;
        for (const sweep::ResultsPoint& point : Table.Points) {
            low = std::min(low, point.Mean);
            high = std::max(high, point.Mean);
        }
        // Equal means would make the division for the colour one by zero. Widened by 1, the range
        // gives them all the fraction 0, the darkest colour.
        if (high <= low)
            high = low + 1;

        // The scale beside the map: Qt Charts' colour axis over the cells' centres.
        QLinearGradient gradient(QPointF(0, 1), QPointF(0, 0));
        // Stops at 0, 0.25, 0.5, 0.75 and 1, the same places ScaleColour blends between, so that a
        // cell's colour can be found again on the scale.
        for (int k = 0; k < ScaleStops; ++k)
            gradient.setColorAt(static_cast<double>(k) / (ScaleStops - 1), ScaleColours[k]);
        // The cells are plain areas with a fixed brush and know nothing of a colour axis. This
        // series of tiny points carries the means, so that the axis has something to attach to.
        auto* centres = new QScatterSeries;
        centres->setMarkerSize(0.1);
        centres->setPen(Qt::NoPen);
        QList<qreal> means;
        for (const sweep::ResultsPoint& point : Table.Points) {
            const QPointF centre(IndexOf(xs, point.Keys[0]), IndexOf(ys, point.Keys[1]));
            // The square reaches half a unit around its centre: the cell at (2, 1) covers 1.5 to
            // 2.5 across and 0.5 to 1.5 up, and so meets its neighbours without a gap.
            auto* top = new QLineSeries;
            auto* bottom = new QLineSeries;
            top->append(centre.x() - 0.5, centre.y() + 0.5);
            top->append(centre.x() + 0.5, centre.y() + 0.5);
            bottom->append(centre.x() - 0.5, centre.y() - 0.5);
            bottom->append(centre.x() + 0.5, centre.y() - 0.5);
            auto* cell = new QAreaSeries(top, bottom);
            Own(cell, {top, bottom});
            const QColor colour = ScaleColour((point.Mean - low) / (high - low));
            cell->setBrush(colour);
            cell->setPen(QPen(Qt::white, 1));
            Chart->addSeries(cell);
            cell->attachAxis(xAxis);
            cell->attachAxis(yAxis);
            // Centre and mean are appended together, because colorBy matches values to points by
            // their position in the list.
            centres->append(centre);
            means.push_back(point.Mean);
            // The text colour is settled here, where the cell's colour is known.
            Cells.push_back({cell, centre, point,
                             DarkTextOn(colour.red(), colour.green(), colour.blue()) ? QColor(Qt::black)
                                                                                    : QColor(Qt::white)});
        }
        Chart->addSeries(centres);
        centres->attachAxis(xAxis);
        centres->attachAxis(yAxis);
        centres->colorBy(means, gradient);
        auto* scale = new QColorAxis;
        scale->setGradient(gradient);
        // Must be the range used for the cells' fractions, or the scale would show other values
        // than the colours stand for.
        scale->setRange(low, high);
        scale->setTickCount(5);
        scale->setSize(18);
        scale->setTitleText(Text(Table.MetricTitle));
        Chart->addAxis(scale, Qt::AlignRight);
        centres->attachAxis(scale);
        // The cells are separate series, so a legend would list them one by one; the colour scale
        // takes its place.
        Chart->legend()->setVisible(false);
        Notes = "each cell: mean and number of runs";
    }

    // The axis of rounds 0 .. count - 1, whole numbers.
    static QValueAxis* RoundAxis(std::size_t count)
    {
        auto* axis = new QValueAxis;
        // At least 1, so that a table with a single round does not get an axis of no width.
        axis->setRange(0, std::max<double>(1, static_cast<double>(count) - 1));
        axis->setLabelFormat("%d");
        axis->setTitleText("round");
        axis->applyNiceNumbers();
        return axis;
    }

    // Draws a line and a band per strategy over the rounds. Both keys are read as numbers, the
    // round as the x value itself and the strategy as the index of its colour; a key that is not a
    // number makes the conversion throw.
    void Rounds()
    {
        const std::vector<std::string>& rounds = Table.Levels[0];
        const std::vector<std::string>& strategies = Table.Levels[1];
        Chart->setTitle("Share of the agents holding each strategy, mean over the runs");
        auto* xAxis = RoundAxis(rounds.size());
        auto* yAxis = new QValueAxis;
        // Shares lie between 0 and 1, and a fixed range makes pictures of different sweeps
        // comparable. It stays so even where a band reaches further.
        yAxis->setRange(0, 1);
        yAxis->setTitleText(Text(Table.MetricTitle));
        Chart->addAxis(xAxis, Qt::AlignBottom);
        Chart->addAxis(yAxis, Qt::AlignLeft);
        // Grey behind the lines, so that yellow and aqua stand out as well as blue.
        Chart->setPlotAreaBackgroundBrush(QColor(0x70, 0x70, 0x70));
        Chart->setPlotAreaBackgroundVisible(true);
        for (std::size_t s = 0; s < strategies.size(); ++s) {
            const QColor colour = StrategyQColor(std::stoi(strategies[s]));
            auto* line = new QLineSeries;
            auto* upper = new QLineSeries;
            auto* lower = new QLineSeries;
            for (const sweep::ResultsPoint& point : Table.Points) {
                if (point.Keys[1] != strategies[s])
                    continue;
                const double round = std::stod(point.Keys[0]);
                line->append(round, point.Mean);
                // Unlike in Lines the lower bound is not raised to 0 here. Without bounds the band
                // has no height.
                upper->append(round, point.High.value_or(point.Mean));
                lower->append(round, point.Low.value_or(point.Mean));
            }
            auto* band = new QAreaSeries(upper, lower);
            Own(band, {upper, lower});
            QColor fill = colour;
            fill.setAlpha(70);
            band->setBrush(fill);
            band->setPen(Qt::NoPen);
            line->setName(Text("strategy " + strategies[s]));
            line->setPen(QPen(colour, 2.5));
            for (QAbstractSeries* series : {static_cast<QAbstractSeries*>(band), static_cast<QAbstractSeries*>(line)}) {
                Chart->addSeries(series);
                series->attachAxis(xAxis);
                series->attachAxis(yAxis);
            }
            Chart->legend()->markers(band).front()->setVisible(false);
            // The marker is coloured by hand to show a filled patch, with a black edge so that
            // pale strategies can be told from the legend's background.
            QLegendMarker* marker = Chart->legend()->markers(line).front();
            marker->setBrush(colour);
            marker->setPen(QPen(Qt::black, 1));
        }
        Chart->legend()->setAlignment(Qt::AlignRight);
        Notes = "band: one standard deviation across the runs; a run that ended early keeps its last counts";
    }

    // One figure of every round (clusters, largest, interface): its mean over the runs.
    void FigureRounds()
    {
        const std::vector<std::string>& rounds = Table.Levels[0];
        Chart->setTitle(Text(Capital(Table.MetricTitle) + " over the rounds, mean over the runs"));
        auto* xAxis = RoundAxis(rounds.size());
        auto* yAxis = new QValueAxis;
        yAxis->setTitleText(Text(Table.MetricTitle));
        Chart->addAxis(xAxis, Qt::AlignBottom);
        Chart->addAxis(yAxis, Qt::AlignLeft);
        auto* line = new QLineSeries;
        auto* upper = new QLineSeries;
        auto* lower = new QLineSeries;
        double low = 1e300, high = -1e300;
        for (const sweep::ResultsPoint& point : Table.Points) {
            const double round = std::stod(point.Keys[0]);
            line->append(round, point.Mean);
            upper->append(round, point.High.value_or(point.Mean));
            lower->append(round, point.Low.value_or(point.Mean));
            // The extremes are taken from the band and not from the mean alone, so that the axis
            // has room for the whole band.
            low = std::min(low, point.Low.value_or(point.Mean));
            high = std::max(high, point.High.value_or(point.Mean));
        }
        auto* band = new QAreaSeries(upper, lower);
        QColor fill = LineColours[0];
        fill.setAlpha(55);
        band->setBrush(fill);
        band->setPen(Qt::NoPen);
        line->setPen(QPen(LineColours[0], 2.5));
        for (QAbstractSeries* series : {static_cast<QAbstractSeries*>(band), static_cast<QAbstractSeries*>(line)}) {
            Chart->addSeries(series);
            series->attachAxis(xAxis);
            series->attachAxis(yAxis);
        }
        // The same padding as in Lines: 8% of the spread, or a small fixed share when the figure
        // never changes.
        const double pad = high > low ? (high - low) * 0.08 : std::max(std::abs(high) * 0.05, 0.05);
        yAxis->setRange(std::max(0.0, low - pad), high + pad);
        yAxis->applyNiceNumbers();
        Chart->legend()->setVisible(false);
        Notes = "band: one standard deviation across the runs; a run that ended early keeps its last figure";
    }

    // The order of the steps matters. The captions are wrapped first, as their number of lines
    // sets the margin; then the chart is laid out; then texts are placed at positions read from
    // that layout; last, the whole scene is painted.
    std::string Render(const std::string& source, bool svg)
    {
        const std::optional<std::int64_t> common = CommonRuns(Table);
        std::string foot = SeedText(Table);
        // A shared count is said once in the caption; otherwise the marks of a line chart get
        // their own "n=" below. Heat map cells show theirs in both cases.
        if (common)
            foot += " · " + std::to_string(*common) + (*common == 1 ? " run" : " runs") + " behind every point";
        if (!Table.Selection.empty())
            foot += " · " + Table.Selection;
        foot += " · " + source;
        // Captions wrap inside the picture; the chart gives up the room their further
        // lines take, so that two one-line captions leave it as it always was.
        const auto measure = [](const std::string& text) {
            // Measured with the font size AddText is given for the captions. If the two differed,
            // lines would break too early or run past the edge.
            QGraphicsSimpleTextItem probe(Text(text));
            QFont font = probe.font();
            font.setPointSize(CaptionPoints);
            probe.setFont(font);
            return probe.boundingRect().width();
        };
        const double captionWidth = PlotWidth - 2 * CaptionLeft;
        const std::vector<std::string> footLines = WrappedLines(foot, captionWidth, measure);
        const std::vector<std::string> noteLines = WrappedLines(Notes, captionWidth, measure);
        // Never negative, because WrappedLines returns at least one line even for an empty text.
        // Two foot lines and one note line make 1, which takes 16 units from the chart.
        const int extraLines = static_cast<int>(footLines.size() + noteLines.size()) - 2;
        QMargins margins = Chart->margins();
        margins.setBottom(margins.bottom() + CaptionLineHeight * extraLines);
        Chart->setMargins(margins);

        Chart->setGeometry(QRectF(0, 0, PlotWidth, PlotHeight));
        // The chart's layout is carried out through posted events, and no event loop runs here.
        // Without handling them now, mapToPosition would answer from a layout that does not match
        // the new size and margins.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();

        for (const Mark& mark : Marks)
            if (!common) {
                auto* item = AddText(Scene, "n=" + std::to_string(mark.Runs), {}, 8, QColor(0x40, 0x40, 0x40));
                // The chart's top left corner is at the scene's origin, so a position in the chart
                // can be used in the scene as it is.
                const QPointF at = Chart->mapToPosition(mark.Value, mark.Series);
                // An item's position is its top left corner, so the height is taken off to set the
                // text just above and to the right of the point.
                item->setPos(at.x() + 5, at.y() - item->boundingRect().height() - 2);
            }
        for (const Cell& cell : Cells) {
            const QPointF at = Chart->mapToPosition(cell.Centre, cell.Series);
            // The mean sits a little above the cell's centre and the count a little below, so that
            // the two lines do not overlap.
            Centre(AddText(Scene, Shown(cell.Point.Mean), {}, 10, cell.TextColour), at - QPointF(0, 8));
            Centre(AddText(Scene, "n=" + std::to_string(cell.Point.Runs), {}, 8, cell.TextColour), at + QPointF(0, 9));
        }
        // Further lines push the start up and leave the last line where it was: three lines begin
        // at 54, 38 and 22 above the lower edge, two at 38 and 22.
        double y = PlotHeight - 38 - CaptionLineHeight * extraLines;
        for (const std::string& line : footLines) {
            AddText(Scene, line, QPointF(CaptionLeft, y), CaptionPoints);
            y += CaptionLineHeight;
        }
        for (const std::string& line : noteLines) {
            AddText(Scene, line, QPointF(CaptionLeft, y), CaptionPoints, QColor(0x50, 0x50, 0x50));
            y += CaptionLineHeight;
        }

        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        const QRectF area(0, 0, PlotWidth, PlotHeight);
        if (svg) {
            QSvgGenerator generator;
            generator.setOutputDevice(&buffer);
            generator.setSize(QSize(PlotWidth, PlotHeight));
            generator.setViewBox(QRect(0, 0, PlotWidth, PlotHeight));
            generator.setTitle(Chart->title());
            // Declared after the generator and so destroyed before it, which ends the drawing
            // while the generator and the buffer still exist.
            QPainter painter(&generator);
            painter.setRenderHint(QPainter::Antialiasing);
            Scene.render(&painter, area, area);
        } else {
            QImage image(PlotWidth, PlotHeight, QImage::Format_RGB32);
            // The format has no transparency and a new image holds undefined pixels, so it is
            // filled before anything is drawn.
            image.fill(Qt::white);
            {
                // The inner block ends the painting before the image is saved.
                QPainter painter(&image);
                painter.setRenderHint(QPainter::Antialiasing);
                Scene.render(&painter, area, area);
            }
            image.save(&buffer, "PNG");
        }
        // Copied by length, so zero bytes within a PNG survive in the string.
        return buffer.data().toStdString();
    }

private:
    static std::string Capital(std::string text)
    {
        // The cast is needed because toupper is undefined for negative values, which a plain char
        // can hold for bytes outside ASCII.
        if (!text.empty())
            text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
        return text;
    }

    // A point of a line chart that may get its count written beside it. Series belongs to the
    // chart and is not freed here; Value is in axis units until Render maps it.
    struct Mark {
        QAbstractSeries* Series;
        QPointF Value;
        std::int64_t Runs;
    };
    // A heat map square awaiting its two lines of text. Centre holds level indices, not picture
    // coordinates, and Point is a copy of the table's entry.
    struct Cell {
        QAbstractSeries* Series;
        QPointF Centre;
        sweep::ResultsPoint Point;
        QColor TextColour;
    };

    // A reference, so the table has to outlive the picture.
    const sweep::ResultsTable& Table;
    QGraphicsScene Scene;
    QChart* Chart = new QChart;  // owned by the scene
    // Filled by Lines alone; the other charts leave it empty and so get no counts beside their
    // points.
    std::vector<Mark> Marks;
    std::vector<Cell> Cells;
    // Set by the chart method and printed by Render as the second caption, in a lighter grey than
    // the first.
    std::string Notes;
};

}  // namespace

std::string DrawPlot(const sweep::ResultsTable& table, const std::string& source, bool svg)
{
    // Must exist before the first graphics item or font is made, and is held until the function
    // returns.
    const std::unique_ptr<QGuiApplication> application = platform::qt::StartOffscreenApplication("tavrel plot");
    std::string bytes;
    {
        // The block destroys the scene with its items while the application is still alive; bytes
        // is declared outside it to carry the result out.
        Picture picture(table);
        switch (table.Kind) {
        case sweep::ChartKind::Lines:
            picture.Lines();
            break;
        case sweep::ChartKind::HeatMap:
            picture.HeatMap();
            break;
        case sweep::ChartKind::Rounds:
            // One key means a single figure over the rounds. Rounds reads a second key for the
            // strategy, so it must not be called for such a table.
            if (table.KeyNames.size() == 1)
                picture.FigureRounds();
            else
                picture.Rounds();
            break;
        }
        bytes = picture.Render(source, svg);
    }
    return bytes;
}

}  // namespace sweep::qt
