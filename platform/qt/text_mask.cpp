/*
 * Draws a text black on white into a temporary image and marks the covered pixels, and gives a
 * view of an image's pixels without copying them. Font setup, metrics and baseline repeat those of
 * ImageCanvas::TextOut, so the two have to change together or their pictures will differ.
 */
#include "platform/qt/text_mask.h"

#include "platform/qt/fonts.h"

#include <QFontMetrics>
#include <QPainter>
#include <QString>

namespace platform::qt {

TextMask TextMaskOf(const TFont& canvasFont, const std::string& text)
{
    QFont font = FontOf(canvasFont);
    font.setStyleStrategy(QFont::NoAntialias);
    const QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    const QFontMetrics metrics(font);
    QImage cell(metrics.horizontalAdvance(s), metrics.height(), QImage::Format_RGB32);
    // An empty text has no advance width, and a QImage without width is null; the mask returned is
    // then 0 x 0.
    if (cell.isNull())
        return {};
    cell.fill(Qt::white);
    {
        // The inner block ends the painter before the pixels are read.
        QPainter painter(&cell);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QPoint(0, metrics.ascent()), s);
    }
    TextMask mask{cell.width(), cell.height(), {}};
    mask.Ink.reserve(static_cast<std::size_t>(cell.width()) * static_cast<std::size_t>(cell.height()));
    for (int y = 0; y < cell.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(cell.constScanLine(y));
        for (int x = 0; x < cell.width(); ++x)
            mask.Ink.push_back(row[x] != qRgb(255, 255, 255) ? 1 : 0);
    }
    return mask;
}

raster::Pixels PixelsOf(const QImage& image)
{
    // Writers only read through it; the canvases that write own their images.
    return {const_cast<std::uint32_t*>(reinterpret_cast<const std::uint32_t*>(image.constBits())), image.width(),
            image.height(), static_cast<std::ptrdiff_t>(image.bytesPerLine() / 4)};
}

}  // namespace platform::qt
