#include "platform/raster.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace platform::raster {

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

void Plot(const Pixels& pixels, int x, int y, std::uint32_t value)
{
    if (x < 0 || y < 0 || x >= pixels.Width || y >= pixels.Height)
        return;
    pixels.First[y * pixels.Stride + x] = value;
}

void FillArea(const Pixels& pixels, int x1, int y1, int x2, int y2, std::uint32_t value)
{
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, pixels.Width);
    y2 = std::min(y2, pixels.Height);
    if (x1 >= x2)
        return;
    for (int y = y1; y < y2; ++y) {
        std::uint32_t* row = pixels.First + y * pixels.Stride;
        std::fill(row + x1, row + x2, value);
    }
}

void Line(const Pixels& pixels, int x0, int y0, int x1, int y1, std::uint32_t value)
{
    const int dx = std::abs(x1 - x0);
    const int dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1;
    const int sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    while (x0 != x1 || y0 != y1) {
        Plot(pixels, x0, y0, value);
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

void Rectangle(const Pixels& pixels, int x1, int y1, int x2, int y2, std::uint32_t pen, std::uint32_t brush)
{
    if (x2 < x1)
        std::swap(x1, x2);
    if (y2 < y1)
        std::swap(y1, y2);
    if (x1 == x2 || y1 == y2)
        return;
    FillArea(pixels, x1, y1, x2, y2, brush);
    FillArea(pixels, x1, y1, x2, y1 + 1, pen);
    FillArea(pixels, x1, y2 - 1, x2, y2, pen);
    FillArea(pixels, x1, y1, x1 + 1, y2, pen);
    FillArea(pixels, x2 - 1, y1, x2, y2, pen);
}

void Polygon(const Pixels& pixels, const std::vector<TPoint>& points, std::uint32_t pen, std::uint32_t brush)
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
    bottom = std::min(bottom, pixels.Height);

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
            const std::int64_t to = std::min<std::int64_t>(bounds[k + 1], pixels.Width);
            if (from < to)
                FillArea(pixels, static_cast<int>(from), y, static_cast<int>(to), y + 1, brush);
        }
    }

    for (int i = 0; i < n; ++i) {
        const TPoint& a = points[i];
        const TPoint& b = points[(i + 1) % n];
        Line(pixels, a.X, a.Y, b.X, b.Y, pen);
    }
}

}  // namespace platform::raster
