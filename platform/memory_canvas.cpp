/*
 * Turns the current pen, brush and font colours into pixel values and draws with them through
 * Surface, which views either the canvas's own buffer or pixels the caller supplies. CopyPixels
 * works apart from the canvas, on two such views.
 */
#include "platform/memory_canvas.h"

#include <algorithm>

namespace platform {

// Surface points into Own, so Own has to be built first; a negative size counts as 0.
MemoryCanvas::MemoryCanvas(int width, int height, TColor fill, TextRenderer text)
    : Own(static_cast<std::size_t>(std::max(width, 0)) * static_cast<std::size_t>(std::max(height, 0)),
          PixelOf(fill)),
      Surface{Own.data(), std::max(width, 0), std::max(height, 0), std::max(width, 0)},
      Text(std::move(text))
{
}

MemoryCanvas::MemoryCanvas(raster::Pixels pixels, TextRenderer text) : Surface(pixels), Text(std::move(text)) {}

void MemoryCanvas::Rectangle(int x1, int y1, int x2, int y2)
{
    raster::Rectangle(Surface, x1, y1, x2, y2, PixelOf(Pen), PixelOf(Brush));
}

void MemoryCanvas::LineTo(int x, int y)
{
    // The line's end becomes the next one's start, so successive calls join up.
    raster::Line(Surface, PenPos.X, PenPos.Y, x, y, PixelOf(Pen));
    PenPos = {x, y};
}

void MemoryCanvas::Polygon(const std::vector<TPoint>& points)
{
    raster::Polygon(Surface, points, PixelOf(Pen), PixelOf(Brush));
}

void MemoryCanvas::TextOut(int x, int y, const std::string& text)
{
    if (!Text)
        return;
    const TextMask mask = Text(Font, text);
    // An empty mask, or one with less ink than its size claims, draws nothing, not even the
    // background.
    if (mask.Width <= 0 || mask.Height <= 0 ||
        mask.Ink.size() < static_cast<std::size_t>(mask.Width) * static_cast<std::size_t>(mask.Height))
        return;
    raster::FillArea(Surface, x, y, x + mask.Width, y + mask.Height, PixelOf(Brush));
    const std::uint32_t ink = PixelOf(Font.Color);
    for (int row = 0; row < mask.Height; ++row)
        for (int column = 0; column < mask.Width; ++column)
            if (mask.Ink[static_cast<std::size_t>(row) * mask.Width + column])
                raster::Plot(Surface, x + column, y + row, ink);
}

void CopyPixels(const raster::Pixels& from, const raster::Pixels& to, int x, int y)
{
    // Source columns that land inside the target: with x = -3, widths 10 and 5, columns 3 to 7 go
    // to 0 to 4.
    const int left = std::max(0, -x);
    const int right = std::min(from.Width, to.Width - x);
    if (left >= right)
        return;
    for (int row = std::max(0, -y); row < from.Height && row + y < to.Height; ++row) {
        const std::uint32_t* source = from.First + row * from.Stride;
        std::copy(source + left, source + right, to.First + (row + y) * to.Stride + x + left);
    }
}

}  // namespace platform
