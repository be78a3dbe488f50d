// The Canvas over a block of memory, for pictures made without a toolkit: the Windows
// runner's PNG files and movie and the Windows window's map and chart (over the pixels
// of a device-independent bitmap). Figures follow the raster rules of
// platform/raster.h, so a picture drawn here has the pixels of the image canvas's.
//
// Pixels are 32-bit values 0xFFRRGGBB (blue in the lowest byte), the layout of a
// 32-bit Windows bitmap and of Qt's RGB32 images. Text: the text renderer given draws
// the glyphs into a mask of the text's cell (advance width by ascent + descent); the
// cell is filled in the brush colour and the glyphs set in the font colour, without
// blending. Without a renderer, text draws nothing.
#pragma once

#include "platform/canvas.h"
#include "platform/raster.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

// A text's cell as a font renderer draws it: Width x Height, row by row, 1 where a
// glyph covers the pixel.
struct TextMask {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Ink;
};
using TextRenderer = std::function<TextMask(const TFont& font, const std::string& text)>;

// The pixel value of a colour, and back.
constexpr std::uint32_t PixelOf(TColor color)
{
    return 0xFF000000u | (static_cast<std::uint32_t>(RedOf(color)) << 16) |
           (static_cast<std::uint32_t>(GreenOf(color)) << 8) | static_cast<std::uint32_t>(BlueOf(color));
}
constexpr TColor ColorOfPixel(std::uint32_t pixel)
{
    return RGBColor(static_cast<int>((pixel >> 16) & 0xFF), static_cast<int>((pixel >> 8) & 0xFF),
                    static_cast<int>(pixel & 0xFF));
}

class MemoryCanvas final : public Canvas {
public:
    // Pixels of its own, width x height, filled with fill.
    MemoryCanvas(int width, int height, TColor fill, TextRenderer text = {});
    // Drawing on pixels that someone else owns and keeps alive (a bitmap's).
    MemoryCanvas(raster::Pixels pixels, TextRenderer text = {});

    int Width() const override { return Surface.Width; }
    int Height() const override { return Surface.Height; }

    void SetPenColor(TColor color) override { Pen = color; }
    void SetBrushColor(TColor color) override { Brush = color; }
    void SetFont(const TFont& font) override { Font = font; }

    void Rectangle(int x1, int y1, int x2, int y2) override;
    void MoveTo(int x, int y) override { PenPos = {x, y}; }
    void LineTo(int x, int y) override;
    void Polygon(const std::vector<TPoint>& points) override;
    void TextOut(int x, int y, const std::string& text) override;

    const raster::Pixels& Pixels() const { return Surface; }
    // The colour at (x, y), which must lie inside the canvas.
    TColor PixelAt(int x, int y) const { return ColorOfPixel(Surface.First[y * Surface.Stride + x]); }

private:
    std::vector<std::uint32_t> Own;
    raster::Pixels Surface;
    TextRenderer Text;
    TColor Pen = clBlack;
    TColor Brush = clBlack;
    TFont Font;
    TPoint PenPos;
};

// Copies the whole of from onto to with its top-left at (x, y), clipped to to.
void CopyPixels(const raster::Pixels& from, const raster::Pixels& to, int x, int y);

}  // namespace platform
