// The canvas's pixel rules over a block of 32-bit pixels, for every Canvas drawn on
// memory: the image canvas of the window and the runner (QImage rows) and the browser
// page's canvas (an RGBA buffer shown with putImageData). Pixels are written directly,
// no antialiasing, no blending, everything clipped to the block; the pixel value is
// the caller's (each surface has its own byte order):
//  - FillArea(x1, y1, x2, y2): x1 .. x2 - 1 by y1 .. y2 - 1.
//  - Line: one pixel per Bresenham step along the longer axis, without the end point.
//  - Rectangle(x1, y1, x2, y2): the area x1 .. x2 - 1 by y1 .. y2 - 1 (corners in any
//    order); its outermost ring in the pen value, the inside in the brush value.
//  - Polygon: the pixels inside (even-odd; a vertex names a pixel's centre; top and
//    left edges in, bottom and right edges out) in the brush value, then the closed
//    outline through every vertex in the pen value.
#pragma once

#include "platform/canvas.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::raster {

struct Pixels {
    std::uint32_t* First;  // the top-left pixel
    int Width;
    int Height;
    std::ptrdiff_t Stride;  // pixels from one row's start to the next one's
};

void Plot(const Pixels& pixels, int x, int y, std::uint32_t value);
void FillArea(const Pixels& pixels, int x1, int y1, int x2, int y2, std::uint32_t value);
void Line(const Pixels& pixels, int x0, int y0, int x1, int y1, std::uint32_t value);
void Rectangle(const Pixels& pixels, int x1, int y1, int x2, int y2, std::uint32_t pen, std::uint32_t brush);
void Polygon(const Pixels& pixels, const std::vector<TPoint>& points, std::uint32_t pen, std::uint32_t brush);

}  // namespace platform::raster
