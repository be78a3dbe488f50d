// Pixel rules of the image canvas, stated as small pictures: '.' the background,
// 'P' the pen colour, 'B' the brush colour.
#include "pixels.h"

#include "platform/qt/image_canvas.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using platform::TPoint;
using platform::qt::ImageCanvas;
using viewtest::Art;
using viewtest::CountColour;

// Draws figures and text on small image canvases and checks the pixels read back. Each figure case
// pairs a drawing closure, built by Rect, Lines or Poly, with the picture it must give; one
// parameterised test sets the colours, runs the closure and compares the whole canvas through Art.
// Three tables feed that test, one for each kind of figure. Pen position and colour order have
// tests of their own, and text is checked by counting colours and probing single pixels instead of
// by pictures.
constexpr platform::TColor Background = platform::clWhite;
constexpr platform::TColor Pen = platform::clRed;
constexpr platform::TColor Brush = platform::clBlue;

// Keyed by colour, so the three constants must differ for the letters to be told apart. Art gives
// '?' for a colour not listed here, so a blended edge pixel fails the comparison.
const std::map<platform::TColor, char> Legend{{Background, '.'}, {Pen, 'P'}, {Brush, 'B'}};

struct FigureCase {
    // Becomes part of the test's name, so it must be unique within its table and hold only
    // letters, digits or underscores.
    std::string Name;
    // Gives geometry only; pen and brush are already set when it is called.
    std::function<void(ImageCanvas&)> Draw;
    // Six rows, each ending in '\n', the last one too, because Art ends every row that way.
    std::string Expected;  // 8 x 6 pixels from the top-left
};

// GoogleTest finds this by argument-dependent lookup and shows the case's name in its messages
// instead of the object's bytes.
void PrintTo(const FigureCase& c, std::ostream* os) { *os << c.Name; }

class FigureTest : public testing::TestWithParam<FigureCase> {};

TEST_P(FigureTest, DrawsExactlyThePixelsOfTheRule)
{
    ImageCanvas canvas(8, 6, Background);
    canvas.SetPenColor(Pen);
    canvas.SetBrushColor(Brush);
    GetParam().Draw(canvas);
    // All 48 pixels are compared, so a stray pixel away from the figure fails as surely as a wrong
    // one inside it.
    EXPECT_EQ(Art(canvas, 0, 0, 8, 6, Legend), GetParam().Expected);
}

std::function<void(ImageCanvas&)> Rect(int x1, int y1, int x2, int y2)
{
    // The corners are captured by value because the closure runs long after Rect has returned.
    return [=](ImageCanvas& c) { c.Rectangle(x1, y1, x2, y2); };
}

std::function<void(ImageCanvas&)> Lines(std::vector<TPoint> points)
{
    return [=](ImageCanvas& c) {
        // Needs at least one point. A single point only moves the pen and draws nothing.
        c.MoveTo(points[0].X, points[0].Y);
        // Each segment starts where the last one left the pen. For (1,1), (5,1), (5,4) the first
        // paints x 1 .. 4 of row 1 and the second paints the corner (5,1) down to (5,3), so only
        // the final point stays blank.
        for (std::size_t i = 1; i < points.size(); ++i)
            c.LineTo(points[i].X, points[i].Y);
    };
}

std::function<void(ImageCanvas&)> Poly(std::vector<TPoint> points)
{
    // The list is not closed by the caller: the edge from the last point back to the first is
    // drawn by Polygon.
    return [=](ImageCanvas& c) { c.Polygon(points); };
}

// The outline lies inside the area: (1,1) to (6,5) covers x 1 .. 5 and y 1 .. 4, which leaves 3 x
// 2 pixels for the brush. Clipping must not move the outline to the canvas edge: (-2,-2) to (4,3)
// has its left and top sides off the canvas, so the brush runs right up to x = 0 and y = 0.
INSTANTIATE_TEST_SUITE_P(
    Rectangle, FigureTest,
    testing::Values(
        FigureCase{"RightAndBottomEdgesExcluded", Rect(1, 1, 6, 5),
                   "........\n"
                   ".PPPPP..\n"
                   ".PBBBP..\n"
                   ".PBBBP..\n"
                   ".PPPPP..\n"
                   "........\n"},
        FigureCase{"SwappedCornersSameArea", Rect(6, 5, 1, 1),
                   "........\n"
                   ".PPPPP..\n"
                   ".PBBBP..\n"
                   ".PBBBP..\n"
                   ".PPPPP..\n"
                   "........\n"},
        FigureCase{"TwoWideIsAllOutline", Rect(2, 1, 4, 4),
                   "........\n"
                   "..PP....\n"
                   "..PP....\n"
                   "..PP....\n"
                   "........\n"
                   "........\n"},
        FigureCase{"OnePixel", Rect(3, 2, 4, 3),
                   "........\n"
                   "........\n"
                   "...P....\n"
                   "........\n"
                   "........\n"
                   "........\n"},
        FigureCase{"NoWidthDrawsNothing", Rect(2, 1, 2, 5),
                   "........\n"
                   "........\n"
                   "........\n"
                   "........\n"
                   "........\n"
                   "........\n"},
        FigureCase{"WhollyOutsideDrawsNothing", Rect(-6, 1, -2, 4),
                   "........\n"
                   "........\n"
                   "........\n"
                   "........\n"
                   "........\n"
                   "........\n"},
        FigureCase{"ClippedAtTopLeft", Rect(-2, -2, 4, 3),
                   "BBBP....\n"
                   "BBBP....\n"
                   "PPPP....\n"
                   "........\n"
                   "........\n"
                   "........\n"},
        FigureCase{"ReachingBeyondRightAndBottom", Rect(5, 3, 200, 100),
                   "........\n"
                   "........\n"
                   "........\n"
                   ".....PPP\n"
                   ".....PBB\n"
                   ".....PBB\n"}),
    [](const auto& info) { return info.param.Name; });

// The start point is painted and the end point is not, whichever way the line runs: from x = 6 to
// x = 1 it paints 6 down to 2. The shallow line rises 2 rows over 6 columns, so its heights 0,
// 0.33, 0.67, 1, 1.33 and 1.67 round to rows 0, 0, 1, 1, 1 and 2.
INSTANTIATE_TEST_SUITE_P(
    LineTo, FigureTest,
    testing::Values(
        FigureCase{"HorizontalWithoutEndPoint", Lines({{1, 1}, {6, 1}}),
                   "........\n"
                   ".PPPPP..\n"
                   "........\n"
                   "........\n"
                   "........\n"
                   "........\n"},
        FigureCase{"LeftwardsWithoutEndPoint", Lines({{6, 2}, {1, 2}}),
                   "........\n"
                   "........\n"
                   "..PPPPP.\n"
                   "........\n"
                   "........\n"
                   "........\n"},
        FigureCase{"VerticalWithoutEndPoint", Lines({{2, 0}, {2, 4}}),
                   "..P.....\n"
                   "..P.....\n"
                   "..P.....\n"
                   "..P.....\n"
                   "........\n"
                   "........\n"},
        FigureCase{"Diagonal", Lines({{0, 0}, {4, 4}}),
                   "P.......\n"
                   ".P......\n"
                   "..P.....\n"
                   "...P....\n"
                   "........\n"
                   "........\n"},
        FigureCase{"ShallowOnePixelPerColumn", Lines({{0, 0}, {6, 2}}),
                   "PP......\n"
                   "..PPP...\n"
                   ".....P..\n"
                   "........\n"
                   "........\n"
                   "........\n"},
        FigureCase{"PolylineJoinsAndLeavesOutItsLastPoint", Lines({{1, 1}, {5, 1}, {5, 4}}),
                   "........\n"
                   ".PPPPP..\n"
                   ".....P..\n"
                   ".....P..\n"
                   "........\n"
                   "........\n"},
        FigureCase{"StartingOutsideIsClipped", Lines({{-3, 1}, {3, 1}}),
                   "........\n"
                   "PPP.....\n"
                   "........\n"
                   "........\n"
                   "........\n"
                   "........\n"},
        FigureCase{"ZeroLengthDrawsNothing", Lines({{3, 3}, {3, 3}}),
                   "........\n"
                   "........\n"
                   "........\n"
                   "........\n"
                   "........\n"
                   "........\n"}),
    [](const auto& info) { return info.param.Name; });

// Unlike Rectangle, the far corner belongs to the figure: corners (1,1) and (5,4) give the same
// picture as Rect(1, 1, 6, 5). Corners may coincide, which yields a wedge or a line one pixel high
// rather than nothing.
INSTANTIATE_TEST_SUITE_P(
    Polygon, FigureTest,
    testing::Values(
        FigureCase{"IncludesItsRightAndBottomEdges", Poly({{1, 1}, {5, 1}, {5, 4}, {1, 4}}),
                   "........\n"
                   ".PPPPP..\n"
                   ".PBBBP..\n"
                   ".PBBBP..\n"
                   ".PPPPP..\n"
                   "........\n"},
        FigureCase{"TriangleFilledUpToItsOutline", Poly({{0, 0}, {5, 0}, {0, 5}}),
                   "PPPPPP..\n"
                   "PBBBP...\n"
                   "PBBP....\n"
                   "PBP.....\n"
                   "PP......\n"
                   "P.......\n"},
        FigureCase{"NoHeightIsAOnePixelLine", Poly({{1, 2}, {6, 2}, {6, 2}, {1, 2}}),
                   "........\n"
                   "........\n"
                   ".PPPPPP.\n"
                   "........\n"
                   "........\n"
                   "........\n"},
        FigureCase{"WedgeToAPoint", Poly({{1, 0}, {5, 0}, {5, 0}, {1, 4}}),
                   ".PPPPP..\n"
                   ".PBBP...\n"
                   ".PBP....\n"
                   ".PP.....\n"
                   ".P......\n"
                   "........\n"},
        FigureCase{"ClippedOnTheRight", Poly({{4, 1}, {12, 1}, {12, 4}, {4, 4}}),
                   "........\n"
                   "....PPPP\n"
                   "....PBBB\n"
                   "....PBBB\n"
                   "....PPPP\n"
                   "........\n"}),
    [](const auto& info) { return info.param.Name; });

TEST(ImageCanvasTest, PenPositionFollowsLineToAndIsKeptByOtherFigures)
{
    ImageCanvas canvas(8, 6, Background);
    canvas.SetPenColor(Pen);
    canvas.SetBrushColor(Brush);
    canvas.MoveTo(0, 5);
    // Paints x 0 .. 2 of row 5 and leaves the pen at (3,5), which is still blank.
    canvas.LineTo(3, 5);
    canvas.Rectangle(5, 0, 7, 2);
    canvas.Polygon({{0, 0}, {1, 0}, {1, 1}});
    // Must start from (3,5), painting rows 5, 4 and 3. Had the rectangle or the polygon moved the
    // pen, the line would start elsewhere and the picture would differ.
    canvas.LineTo(3, 2);
    EXPECT_EQ(Art(canvas, 0, 0, 8, 6, Legend),
              "PP...PP.\n"
              ".P...PP.\n"
              "........\n"
              "...P....\n"
              "...P....\n"
              "PPPP....\n");
}

TEST(ImageCanvasTest, ColoursGoInAsBlueGreenRedAndComeBackTheSame)
{
    ImageCanvas canvas(4, 1, Background);
    const platform::TColor navy = platform::clNavy;  // $00800000: blue 128
    canvas.SetPenColor(navy);
    canvas.SetBrushColor(navy);
    canvas.Rectangle(0, 0, 1, 1);
    // TColor keeps blue in its high byte and qRgb keeps red there, so a value copied without
    // swapping would read back as red 128.
    EXPECT_EQ(canvas.Image().pixel(0, 0), qRgb(0, 0, 128));
    EXPECT_EQ(canvas.PixelAt(0, 0), navy);
    EXPECT_EQ(canvas.Image().format(), QImage::Format_RGB32);
}

// GoogleTest builds a new fixture for each test, so every text is drawn on a blank canvas. The
// font's 11 points come to 15 pixels.
class TextTest : public testing::Test {
protected:
    ImageCanvas canvas{120, 40, Background};
    const platform::TFont Font{"Times New Roman", platform::FontStyle::Bold, platform::clNavy, 11};

    void SetUp() override
    {
        // Yellow differs from the white background, which makes the extent of the text cell
        // visible.
        canvas.SetBrushColor(platform::clYellow);
        canvas.SetFont(Font);
    }
};

TEST_F(TextTest, GlyphsInTheFontColourOnTheBrushFromTheGivenTopLeft)
{
    canvas.TextOut(10, 5, "Hill");
    // The opaque cell starts exactly at the given point and holds the glyphs.
    EXPECT_EQ(canvas.PixelAt(10, 5), platform::clYellow);
    EXPECT_EQ(canvas.PixelAt(9, 5), Background);
    EXPECT_EQ(canvas.PixelAt(10, 4), Background);
    // This area has to hold the whole cell, since the sum below adds both counts to the background
    // of the entire canvas. Text reaching beyond it would leave the sum short of 4800.
    const int cellPixels = CountColour(canvas, 10, 5, 60, 30, platform::clYellow);
    const int glyphPixels = CountColour(canvas, 10, 5, 60, 30, platform::clNavy);
    // Lower bounds only, as the exact counts depend on the font's glyph shapes.
    EXPECT_GT(cellPixels, 150);
    EXPECT_GT(glyphPixels, 40);
    // No antialiasing: background, brush and font colour only.
    EXPECT_EQ(CountColour(canvas, 0, 0, 120, 40, Background) + cellPixels + glyphPixels, 120 * 40);
    // The cell is as high as a 15-pixel font's ascent and descent, no more.
    EXPECT_EQ(canvas.PixelAt(10, 5 + 15), platform::clYellow);
    // Together with the probe above, this puts the cell's height between 16 and 18 rows.
    EXPECT_EQ(canvas.PixelAt(10, 5 + 18), Background);
}

TEST_F(TextTest, ClippedAtTheEdges)
{
    // Only 20 x 10 pixels lie right of and below this point, too few for the whole word.
    canvas.TextOut(100, 30, "Evolution");
    EXPECT_EQ(canvas.PixelAt(100, 30), platform::clYellow);
    EXPECT_GT(CountColour(canvas, 100, 30, 120, 40, platform::clYellow), 50);
    EXPECT_GT(CountColour(canvas, 100, 30, 120, 40, platform::clNavy), 10);
    // Exactly those 200 pixels are covered and 4600 stay background, so nothing cut off at the
    // right reappears elsewhere.
    EXPECT_EQ(CountColour(canvas, 0, 0, 120, 40, Background), 120 * 40 - 20 * 10);
}

}  // namespace
