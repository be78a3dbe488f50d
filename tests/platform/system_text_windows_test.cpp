// Text on a memory canvas through GDI, as the Windows runner's chart and the Windows
// window draw it: the cell in the brush colour exactly where the mask says, glyphs in
// the font colour only (no blended pixel), nothing outside the cell, and sizes that
// follow the font's points.
#include "platform/memory_canvas.h"
#include "platform/system_text.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

struct TextCase {
    const char* Name;
    platform::TFont Font;
    std::string Text;
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.Name; }

class SystemText : public testing::TestWithParam<TextCase> {};

TEST_P(SystemText, FillsTheCellAndSetsGlyphsInTheFontColour)
{
    const TextCase& c = GetParam();
    const platform::TextMask mask = platform::SystemTextMask(c.Font, c.Text);
    ASSERT_GT(mask.Width, 0);
    const int pixels = (c.Font.Size * 96 + 36) / 72;
    EXPECT_GE(mask.Height, pixels);
    EXPECT_LE(mask.Height, 2 * pixels);

    platform::MemoryCanvas canvas(300, 60, platform::clRed, platform::SystemTextMask);
    canvas.SetBrushColor(platform::clWhite);
    canvas.SetFont(c.Font);
    constexpr int X = 7, Y = 5;
    canvas.TextOut(X, Y, c.Text);

    std::map<platform::TColor, int> inCell;
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x) {
            const bool inside = x >= X && x < X + mask.Width && y >= Y && y < Y + mask.Height;
            const platform::TColor colour = canvas.PixelAt(x, y);
            if (!inside) {
                ASSERT_EQ(colour, platform::clRed) << "outside the cell at " << x << ", " << y;
                continue;
            }
            const bool ink = mask.Ink[static_cast<std::size_t>(y - Y) * mask.Width + (x - X)];
            ASSERT_EQ(colour, ink ? c.Font.Color : platform::clWhite) << x << ", " << y;
            ++inCell[colour];
        }
    EXPECT_GT(inCell[c.Font.Color], 5 * static_cast<int>(c.Text.size())) << "glyphs";
    EXPECT_GT(inCell[platform::clWhite], inCell[c.Font.Color]) << "background between the strokes";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SystemText,
    testing::Values(TextCase{"ChartTitle", {"Times New Roman", platform::FontStyle::Bold, platform::clNavy, 11},
                             "Evolution Process"},
                    TextCase{"AxisLabel", {"Times New Roman", platform::FontStyle::Bold, platform::clBlack, 10},
                             "frequency"},
                    TextCase{"RegularLarge", {"Arial", platform::FontStyle::Regular, platform::clBlue, 20}, "Round 12"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(SystemText, EmptyTextDrawsNothing)
{
    EXPECT_EQ(platform::SystemTextMask(platform::TFont{}, "").Width, 0);
}

}  // namespace
