// The Canvas over an image: what the window shows in its map and chart boxes and what
// the runner saves as PNG. Pixels are written directly (no antialiasing, no blending),
// so that every figure follows the canvas's pixel rules exactly (platform/raster.h):
//  - Rectangle(x1, y1, x2, y2): the area x1 .. x2 - 1 by y1 .. y2 - 1; its outermost
//    ring of pixels in the pen colour, the inside in the brush colour.
//  - MoveTo / LineTo: a one-pixel line from the pen position up to, not including, the
//    end point (Bresenham steps, one pixel per step along the longer axis).
//  - Polygon: the pixels inside (even-odd; a vertex names a pixel's centre; top and
//    left edges in, bottom and right edges out) in the brush colour, then the closed
//    outline through every vertex in the pen colour; so the figure reaches one pixel
//    further right and down than a Rectangle with the same corners.
//  - TextOut: the text's cell (advance width by ascent + descent) filled with the
//    brush colour, then the glyphs in the font colour without antialiasing.
// Everything is clipped to the image. Text needs a QGuiApplication (fonts); the rest
// does not. Colours are the $00BBGGRR values of platform/colours.h.
#pragma once

#include "platform/canvas.h"
#include "platform/raster.h"

#include <QImage>

namespace platform::qt {

class ImageCanvas final : public Canvas {
public:
    // An image of width x height pixels filled with fill; pen and brush black, the
    // pen at (0, 0), the font TFont's default.
    ImageCanvas(int width, int height, TColor fill = clWhite);

    int Width() const override { return image_.width(); }
    int Height() const override { return image_.height(); }

    void SetPenColor(TColor color) override { pen_ = color; }
    void SetBrushColor(TColor color) override { brush_ = color; }
    void SetFont(const TFont& font) override { font_ = font; }

    void Rectangle(int x1, int y1, int x2, int y2) override;
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void Polygon(const std::vector<TPoint>& points) override;
    void TextOut(int x, int y, const std::string& text) override;

    TColor PenColor() const { return pen_; }
    TColor BrushColor() const { return brush_; }
    const TFont& Font() const { return font_; }

    // The colour at (x, y), which must lie inside the image.
    TColor PixelAt(int x, int y) const;

    // Format RGB32; for the window to show and the runner to save.
    const QImage& Image() const { return image_; }

private:
    raster::Pixels Surface();

    QImage image_;
    TColor pen_ = clBlack;
    TColor brush_ = clBlack;
    TFont font_;
    TPoint penPos_;
};

// The image's pixel value for a colour, and back.
QRgb ToQRgb(TColor color);
TColor FromQRgb(QRgb rgb);

}  // namespace platform::qt
