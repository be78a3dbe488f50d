// The drawing surface the views paint on, with the pixel rules they rely on.
// Coordinates are pixels, origin at the box's top-left pixel, y growing downwards;
// everything is clipped to the box. Implemented over an image by platform/qt.
#pragma once

#include "platform/colours.h"

#include <string>
#include <vector>

namespace platform {

struct TPoint {
    int X = 0;
    int Y = 0;
};

enum class FontStyle { Regular, Bold };

struct TFont {
    std::string Name = "Times New Roman";
    FontStyle Style = FontStyle::Regular;
    TColor Color = clBlack;
    int Size = 10;  // points, at 96 pixels per inch
};

class Canvas {
public:
    virtual ~Canvas() = default;

    virtual int Width() const = 0;
    virtual int Height() const = 0;

    virtual void SetPenColor(TColor color) = 0;
    virtual void SetBrushColor(TColor color) = 0;
    virtual void SetFont(const TFont& font) = 0;

    // Fills x1 .. x2 - 1 by y1 .. y2 - 1 with the brush and outlines that area with the pen.
    virtual void Rectangle(int x1, int y1, int x2, int y2) = 0;
    // Sets the pen position.
    virtual void MoveTo(int x, int y) = 0;
    // Draws from the pen position to (x, y) without its end point; the pen moves there.
    virtual void LineTo(int x, int y) = 0;
    // Fills the polygon with the brush and outlines it with the pen.
    virtual void Polygon(const std::vector<TPoint>& points) = 0;
    // Text with its top-left at (x, y), on an opaque background in the brush colour.
    virtual void TextOut(int x, int y, const std::string& text) = 0;
};

}  // namespace platform
