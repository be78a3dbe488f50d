/*
 * Draws figures by handing the image's pixels to the raster functions and uses Qt's painter only
 * for glyphs. Colours are held as TColor and converted at each drawing call. Surface is taken anew
 * each time, since asking a QImage for writable bits detaches it from copies sharing its data and
 * can move the pixels.
 */
#include "platform/qt/image_canvas.h"

#include "platform/qt/fonts.h"
#include "platform/raster.h"

#include <QColor>
#include <QFontMetrics>
#include <QPainter>
#include <QString>

#include <cstdint>

namespace platform::qt {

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

raster::Pixels ImageCanvas::Surface()
{
    // Four bytes make a pixel, so the division turns the row length into a stride in pixels.
    return {reinterpret_cast<std::uint32_t*>(image_.bits()), image_.width(), image_.height(),
            static_cast<std::ptrdiff_t>(image_.bytesPerLine() / 4)};
}

void ImageCanvas::Rectangle(int x1, int y1, int x2, int y2)
{
    raster::Rectangle(Surface(), x1, y1, x2, y2, ToQRgb(pen_), ToQRgb(brush_));
}

void ImageCanvas::MoveTo(int x, int y)
{
    penPos_ = {x, y};
}

void ImageCanvas::LineTo(int x, int y)
{
    raster::Line(Surface(), penPos_.X, penPos_.Y, x, y, ToQRgb(pen_));
    penPos_ = {x, y};
}

void ImageCanvas::Polygon(const std::vector<TPoint>& points)
{
    raster::Polygon(Surface(), points, ToQRgb(pen_), ToQRgb(brush_));
}

void ImageCanvas::TextOut(int x, int y, const std::string& text)
{
    QFont font = FontOf(font_);
    font.setStyleStrategy(QFont::NoAntialias);
    const QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    const QFontMetrics metrics(font);
    // The cell is filled before the painter opens on the same image; filled later, it would cover
    // the glyphs.
    raster::FillArea(Surface(), x, y, x + metrics.horizontalAdvance(s), y + metrics.height(), ToQRgb(brush_));

    QPainter painter(&image_);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setFont(font);
    painter.setPen(QColor(ToQRgb(font_.Color)));
    // drawText takes the baseline, so adding the ascent makes y the top of the cell.
    painter.drawText(QPoint(x, y + metrics.ascent()), s);
}

}  // namespace platform::qt
