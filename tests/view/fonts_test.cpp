// The fonts the program names resolve to the installed substitutes, and text on the
// canvas is drawn in them.
#include "pixels.h"

#include "platform/qt/fonts.h"
#include "platform/qt/image_canvas.h"

#include <QFontInfo>

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::FontStyle;
using platform::TFont;
using platform::qt::FontOf;
using platform::qt::ImageCanvas;

struct SubstituteCase {
    std::string Name;     // test name
    std::string Asked;    // family the program names
    std::string Family;   // installed family it must resolve to
    bool Heavy;           // resolved to a bold face even when asked for regular
};

void PrintTo(const SubstituteCase& c, std::ostream* os) { *os << c.Name; }

class FontSubstituteTest : public testing::TestWithParam<SubstituteCase> {};

TEST_P(FontSubstituteTest, ResolvesToTheInstalledFamily)
{
    const SubstituteCase& c = GetParam();
    const QFontInfo info(FontOf(TFont{c.Asked, FontStyle::Regular, platform::clBlack, 10}));
    EXPECT_EQ(info.family().toStdString(), c.Family);
    EXPECT_EQ(info.weight() >= QFont::Bold, c.Heavy);
    EXPECT_EQ(info.pixelSize(), 13);
}

INSTANTIATE_TEST_SUITE_P(
    Fonts, FontSubstituteTest,
    testing::Values(SubstituteCase{"TimesNewRoman", "Times New Roman", "Liberation Serif", false},
                    SubstituteCase{"MsPGothic", "ＭＳ Ｐゴシック", "IPAPGothic", false},
                    SubstituteCase{"MsGothic", "ＭＳ ゴシック", "IPAGothic", false},
                    SubstituteCase{"ArialBlack", "Arial Black", "DejaVu Sans", true},
                    SubstituteCase{"Georgia", "Georgia", "DejaVu Serif", false}),
    [](const auto& info) { return info.param.Name; });

TEST(FontTest, BoldIsABoldFace)
{
    const QFontInfo info(FontOf(TFont{"Times New Roman", FontStyle::Bold, platform::clBlack, 11}));
    EXPECT_EQ(info.family().toStdString(), "Liberation Serif");
    EXPECT_GE(info.weight(), QFont::Bold);
    EXPECT_EQ(info.pixelSize(), 15);
}

TEST(FontTest, PointsAreTakenAt96PixelsPerInchRoundedToNearest)
{
    EXPECT_EQ(platform::qt::PointsToPixels(8), 11);    // 10.67
    EXPECT_EQ(platform::qt::PointsToPixels(9), 12);
    EXPECT_EQ(platform::qt::PointsToPixels(10), 13);   // 13.33
    EXPECT_EQ(platform::qt::PointsToPixels(11), 15);   // 14.67
    EXPECT_EQ(platform::qt::PointsToPixels(12), 16);
}

QImage TextImage(const std::string& family)
{
    ImageCanvas canvas(160, 24, platform::clWhite);
    canvas.SetBrushColor(platform::clWhite);
    canvas.SetFont(TFont{family, FontStyle::Bold, platform::clNavy, 11});
    canvas.TextOut(2, 2, "Evolution Process");
    return canvas.Image();
}

TEST(FontTest, CanvasTextIsDrawnInTheSubstitute)
{
    const QImage asked = TextImage("Times New Roman");
    EXPECT_EQ(asked, TextImage("Liberation Serif"));
    // The comparison can tell fonts apart: another serif face draws other pixels.
    EXPECT_NE(asked, TextImage("DejaVu Serif"));
}

}  // namespace
