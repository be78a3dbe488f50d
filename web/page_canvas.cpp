#include "web/page_canvas.h"

#include <emscripten.h>

#include <string>

namespace {

// Draws text in font on an offscreen canvas and writes one byte per pixel of its cell
// into mask (1 where the glyphs cover at least one half of the pixel), row by row; the
// cell's width and height, and 0 x 0 where there is no canvas or the cell would not fit
// into capacity bytes.
EM_JS(void, PageTextMask, (const char* font, const char* text, unsigned char* mask, int capacity, int* size), {
    HEAP32[size >> 2] = 0;
    HEAP32[(size >> 2) + 1] = 0;
    if (typeof OffscreenCanvas === 'undefined')
        return;
    const cssFont = UTF8ToString(font);
    const chars = UTF8ToString(text);
    let context = new OffscreenCanvas(1, 1).getContext('2d');
    context.font = cssFont;
    const metrics = context.measureText(chars);
    const ascent = Math.round(metrics.fontBoundingBoxAscent);
    const width = Math.round(metrics.width);
    const height = ascent + Math.round(metrics.fontBoundingBoxDescent);
    if (width <= 0 || height <= 0 || width * height > capacity)
        return;
    context = new OffscreenCanvas(width, height).getContext('2d');
    context.font = cssFont;
    context.fillStyle = '#000';
    context.fillText(chars, 0, ascent);
    const rgba = context.getImageData(0, 0, width, height).data;
    for (let i = 0; i < width * height; ++i)
        HEAPU8[mask + i] = rgba[4 * i + 3] >= 128 ? 1 : 0;
    HEAP32[size >> 2] = width;
    HEAP32[(size >> 2) + 1] = height;
});

// The views' texts are single lines of a few words.
constexpr int MaskCapacity = 400 * 64;

}  // namespace

namespace web {

std::uint32_t PixelOf(platform::TColor color)
{
    // $00BBGGRR is R, G, B, 0 in memory on a little-endian machine (as WebAssembly is).
    return color | 0xFF000000u;
}

std::string CssFont(const platform::TFont& font)
{
    // Rounded as Windows' MulDiv(points, 96, 72), as the image canvas's fonts.
    const int pixels = (font.Size * 96 + 36) / 72;
    std::string css;
    if (font.Style == platform::FontStyle::Bold)
        css += "bold ";
    css += std::to_string(pixels) + "px \"" + font.Name + "\"";
    if (font.Name == "Times New Roman")
        css += ", \"Liberation Serif\", serif";
    return css;
}

PageCanvas::PageCanvas(int width, int height, platform::TColor fill)
    : Columns(width), Rows(height), Pixels(static_cast<std::size_t>(width) * height, PixelOf(fill))
{
}

void PageCanvas::Rectangle(int x1, int y1, int x2, int y2)
{
    platform::raster::Rectangle(Surface(), x1, y1, x2, y2, PixelOf(Pen), PixelOf(Brush));
}

void PageCanvas::LineTo(int x, int y)
{
    platform::raster::Line(Surface(), PenPos.X, PenPos.Y, x, y, PixelOf(Pen));
    PenPos = {x, y};
}

void PageCanvas::Polygon(const std::vector<platform::TPoint>& points)
{
    platform::raster::Polygon(Surface(), points, PixelOf(Pen), PixelOf(Brush));
}

void PageCanvas::TextOut(int x, int y, const std::string& text)
{
    std::vector<unsigned char> mask(MaskCapacity);
    int size[2];
    PageTextMask(CssFont(Font).c_str(), text.c_str(), mask.data(), MaskCapacity, size);
    const int width = size[0];
    const int height = size[1];
    platform::raster::FillArea(Surface(), x, y, x + width, y + height, PixelOf(Brush));
    const std::uint32_t ink = PixelOf(Font.Color);
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
            if (mask[static_cast<std::size_t>(row) * width + column])
                platform::raster::Plot(Surface(), x + column, y + row, ink);
}

}  // namespace web
