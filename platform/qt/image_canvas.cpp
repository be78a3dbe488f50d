#include "platform/qt/image_canvas.h"

#include "platform/qt/fonts.h"

#include <QColor>
#include <QFontMetrics>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace platform::qt {

namespace {

// Rounds a / b up; b > 0.
std::int64_t CeilDiv(std::int64_t a, std::int64_t b)
{
    std::int64_t q = a / b;
    if (a % b != 0 && a > 0)
        ++q;
    return q;
}

}  // namespace

QRgb ToQRgb(TColor color)
{
    return qRgb(RedOf(color), GreenOf(color), BlueOf(color));
}

TColor FromQRgb(QRgb rgb)
{
    return RGBColor(qRed(rgb), qGreen(rgb), qBlue(rgb));
}

ImageCanvas::ImageCanvas(int width, int height, TColor fill)
    : image_(width, height, QImage::Format_RGB32)
{
    image_.fill(ToQRgb(fill));
}

TColor ImageCanvas::PixelAt(int x, int y) const
{
    return FromQRgb(image_.pixel(x, y));
}

void ImageCanvas::Plot(int x, int y, TColor color)
{
    if (x < 0 || y < 0 || x >= image_.width() || y >= image_.height())
        return;
    reinterpret_cast<QRgb*>(image_.scanLine(y))[x] = ToQRgb(color);
}

void ImageCanvas::FillArea(int x1, int y1, int x2, int y2, TColor color)
{
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, image_.width());
    y2 = std::min(y2, image_.height());
    if (x1 >= x2)
        return;
    const QRgb rgb = ToQRgb(color);
    for (int y = y1; y < y2; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(image_.scanLine(y));
        std::fill(row + x1, row + x2, rgb);
    }
}

void ImageCanvas::Line(int x0, int y0, int x1, int y1, TColor color)
{
    const int dx = std::abs(x1 - x0);
    const int dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1;
    const int sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    while (x0 != x1 || y0 != y1) {
        Plot(x0, y0, color);
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

void ImageCanvas::Rectangle(int x1, int y1, int x2, int y2)
{
    if (x2 < x1)
        std::swap(x1, x2);
    if (y2 < y1)
        std::swap(y1, y2);
    if (x1 == x2 || y1 == y2)
        return;
    FillArea(x1, y1, x2, y2, brush_);
    FillArea(x1, y1, x2, y1 + 1, pen_);
    FillArea(x1, y2 - 1, x2, y2, pen_);
    FillArea(x1, y1, x1 + 1, y2, pen_);
    FillArea(x2 - 1, y1, x2, y2, pen_);
}

void ImageCanvas::MoveTo(int x, int y)
{
    penPos_ = {x, y};
}

void ImageCanvas::LineTo(int x, int y)
{
    Line(penPos_.X, penPos_.Y, x, y, pen_);
    penPos_ = {x, y};
}

void ImageCanvas::Polygon(const std::vector<TPoint>& points)
{
    const int n = static_cast<int>(points.size());
    if (n < 2)
        return;

    int top = points[0].Y, bottom = points[0].Y;
    for (const TPoint& p : points) {
        top = std::min(top, p.Y);
        bottom = std::max(bottom, p.Y);
    }
    top = std::max(top, 0);
    bottom = std::min(bottom, image_.height());

    // A vertex names a pixel, so rows are sampled along the vertices' own grid: a pixel
    // belongs to the inside when its centre does, with top and left edges in and bottom
    // and right edges out. Integer arithmetic decides centres on an edge the same way
    // every time.
    std::vector<std::int64_t> bounds;
    for (int y = top; y < bottom; ++y) {
        bounds.clear();
        for (int i = 0; i < n; ++i) {
            TPoint a = points[i];
            TPoint b = points[(i + 1) % n];
            if (a.Y == b.Y)
                continue;
            if (a.Y > b.Y)
                std::swap(a, b);
            if (y < a.Y || y >= b.Y)
                continue;
            // The edge crosses the row at x = num / den; the first pixel at or right of it.
            const std::int64_t den = b.Y - a.Y;
            const std::int64_t num = static_cast<std::int64_t>(a.X) * den
                + static_cast<std::int64_t>(y - a.Y) * (b.X - a.X);
            bounds.push_back(CeilDiv(num, den));
        }
        std::sort(bounds.begin(), bounds.end());
        for (std::size_t k = 0; k + 1 < bounds.size(); k += 2) {
            const std::int64_t from = std::max<std::int64_t>(bounds[k], 0);
            const std::int64_t to = std::min<std::int64_t>(bounds[k + 1], image_.width());
            if (from < to)
                FillArea(static_cast<int>(from), y, static_cast<int>(to), y + 1, brush_);
        }
    }

    for (int i = 0; i < n; ++i) {
        const TPoint& a = points[i];
        const TPoint& b = points[(i + 1) % n];
        Line(a.X, a.Y, b.X, b.Y, pen_);
    }
}

void ImageCanvas::TextOut(int x, int y, const std::string& text)
{
    QFont font = FontOf(font_);
    font.setStyleStrategy(QFont::NoAntialias);
    const QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    const QFontMetrics metrics(font);
    FillArea(x, y, x + metrics.horizontalAdvance(s), y + metrics.height(), brush_);

    QPainter painter(&image_);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setFont(font);
    painter.setPen(QColor(ToQRgb(font_.Color)));
    painter.drawText(QPoint(x, y + metrics.ascent()), s);
}

}  // namespace platform::qt
