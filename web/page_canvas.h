// The Canvas of the browser page: 32-bit pixels in the byte order R, G, B, A that the
// page hands to putImageData, drawn by the same pixel rules as the image canvas
// (platform/raster.h). Text: the browser draws the glyphs (fillText on an offscreen
// canvas, font and size as the image canvas picks them), and they are copied in the
// font colour where the browser's coverage is at least one half, so that no pixel is
// blended, on the text's cell (advance width by ascent + descent) in the brush colour.
// Where the script has no canvas (under node) text draws nothing.
#pragma once

#include "platform/canvas.h"
#include "platform/raster.h"

#include <cstdint>
#include <vector>

namespace web {

class PageCanvas final : public platform::Canvas {
public:
    PageCanvas(int width, int height, platform::TColor fill);

    int Width() const override { return Columns; }
    int Height() const override { return Rows; }

    void SetPenColor(platform::TColor color) override { Pen = color; }
    void SetBrushColor(platform::TColor color) override { Brush = color; }
    void SetFont(const platform::TFont& font) override { Font = font; }

    void Rectangle(int x1, int y1, int x2, int y2) override;
    void MoveTo(int x, int y) override { PenPos = {x, y}; }
    void LineTo(int x, int y) override;
    void Polygon(const std::vector<platform::TPoint>& points) override;
    void TextOut(int x, int y, const std::string& text) override;

    // Width x Height pixels, row by row, 4 bytes each: R, G, B, 255.
    const std::uint8_t* Bytes() const { return reinterpret_cast<const std::uint8_t*>(Pixels.data()); }

private:
    platform::raster::Pixels Surface() { return {Pixels.data(), Columns, Rows, Columns}; }

    int Columns;
    int Rows;
    std::vector<std::uint32_t> Pixels;
    platform::TColor Pen = platform::clBlack;
    platform::TColor Brush = platform::clBlack;
    platform::TFont Font;
    platform::TPoint PenPos;
};

// A colour as the page's pixel value.
std::uint32_t PixelOf(platform::TColor color);

// The CSS font for a canvas font, sized in pixels at 96 pixels per inch as the image
// canvas sizes it: bold 15px "Times New Roman", "Liberation Serif", serif.
std::string CssFont(const platform::TFont& font);

}  // namespace web
