// The Windows window's texts against its layout, measured by GDI in the fonts the window
// draws with (the substitutes Wine or Windows picks for the form's families, at the
// sizes FittedPixels allows): every caption and every radio item inside its box, no two
// items of a group overlapping. The measure is the window's own, so a font that no size
// down to the smallest can fit, or a box the layout made too small, shows here as it
// would on the screen.
#include "ui/form_fonts.h"
#include "ui/form_layout.h"
#include "ui/win32/gdi_fonts.h"

#include "model/settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(Win32Layout, CaptionsAndItemsFitTheirBoxes)
{
    for (const std::string& problem : ui::LayoutFitProblems(ui::win32::GdiFontMeasure()))
        ADD_FAILURE() << problem;
}

// The items of a group as the window places them: circle room and text side by side
// within their own cell, no cell of one item crossing another's.
TEST(Win32Layout, RadioItemsOfAGroupDoNotOverlap)
{
    const ui::win32::GdiFontMeasure measure;
    for (const ui::ControlPlace& place : ui::FormLayout()) {
        if (place.Kind != ui::ControlKind::RadioGroup)
            continue;
        const int pixels = ui::FittedPixels(place.Font, measure);
        const int line = measure.LineHeight(place.Font, pixels);
        const model::SettingRow& row = model::SettingRows()[static_cast<std::size_t>(place.SettingIndex)];
        std::vector<ui::FormRect> shown;
        for (int i = 0; i < static_cast<int>(row.Items.size()); ++i) {
            const ui::FormRect cell = ui::RadioItemBounds(place, i, line);
            const int width = ui::RadioMarkWidth + measure.TextWidth(place.Font, pixels, row.Items[static_cast<std::size_t>(i)]);
            shown.push_back({cell.Left, cell.Top + (cell.Height - line) / 2, width, line});
        }
        for (std::size_t a = 0; a < shown.size(); ++a)
            for (std::size_t b = a + 1; b < shown.size(); ++b) {
                const ui::FormRect& p = shown[a];
                const ui::FormRect& q = shown[b];
                const bool apart = p.Left + p.Width <= q.Left || q.Left + q.Width <= p.Left ||
                                   p.Top + p.Height <= q.Top || q.Top + q.Height <= p.Top;
                EXPECT_TRUE(apart) << place.Name << ": \"" << row.Items[a] << "\" overlaps \"" << row.Items[b] << "\"";
            }
    }
}

}  // namespace
