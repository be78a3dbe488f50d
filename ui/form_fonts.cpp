/*
 * Finds the pixel size at which the layout's texts fit their boxes, from metrics that the caller's
 * FontMeasure supplies. FittedPixels starts at FormPixels and steps down until TextsFitAt agrees;
 * TextsFitAt walks FormLayout and sends each control drawn in that font to GroupFits or
 * CaptionFits. LayoutFitProblems measures again at the fitted size and words what still overruns.
 * Nothing is kept between calls, so each search measures afresh.
 */
#include "ui/form_fonts.h"

#include "model/settings.h"

#include <algorithm>

namespace ui {

namespace {

// The search stops here even when a text still overruns; LayoutFitProblems is what then tells of
// it.
constexpr int SmallestPixels = 8;

// Decides which controls share one fitted size: the bold and the plain cut of a family are fitted
// separately.
bool SameFont(const FormFont& a, const FormFont& b)
{
    return a.Family == b.Family && a.Points == b.Points && a.Bold == b.Bold;
}

// The font a control draws with: its own, or the window's where it names none.
FormFont FontOfPlace(const ControlPlace& place)
{
    return place.Font.Family.empty() ? PlaceOf(FormControl::Form1).Font : place.Font;
}

// Needs a SettingIndex that is a row of the settings table, since the caption and the items come
// from there. The caption must leave 8 pixels free on either side.
bool GroupFits(const ControlPlace& place, int pixels, const FontMeasure& measure)
{
    const model::SettingRow& row = model::SettingRows()[static_cast<std::size_t>(place.SettingIndex)];
    const int line = measure.LineHeight(place.Font, pixels);
    if (measure.TextWidth(place.Font, pixels, row.Caption) + 2 * 8 > place.Bounds.Width)
        return false;
    for (int i = 0; i < static_cast<int>(row.Items.size()); ++i) {
        // The cells depend on the line height: a taller line moves the first row down and leaves
        // less height to share, so both must be tested at the same size.
        const FormRect item = RadioItemBounds(place, i, line);
        if (line > item.Height)
            return false;
        if (RadioMarkWidth + measure.TextWidth(place.Font, pixels, row.Items[static_cast<std::size_t>(i)]) > item.Width)
            return false;
    }
    return true;
}

bool CaptionFits(const ControlPlace& place, int pixels, const FontMeasure& measure)
{
    const FormFont font = FontOfPlace(place);
    int room = place.Bounds.Width;
    switch (place.Kind) {
    case ControlKind::Label:
        // A label's line may reach a pixel past its box at the top and the bottom.
        if (measure.LineHeight(font, pixels) > place.Bounds.Height + 2)
            return false;
        break;
    case ControlKind::BitBtn:
        // The margins and the glyph take 8 + 22 = 30 pixels, so a button 72 wide leaves 42 for its
        // caption.
        room -= ButtonMargins + GlyphRoom;
        break;
    case ControlKind::Button:
        room -= ButtonMargins;
        break;
    default:
        // The other kinds pass unmeasured, the window's own title among them.
        return true;
    }
    return measure.TextWidth(font, pixels, place.Caption) <= room;
}

}  // namespace

// Adding 36, half of 72, before the integer division rounds to the nearest pixel: 8 points give
// (768 + 36) / 72 = 11, where plain division would give 10.
int FormPixels(const FormFont& font)
{
    // Rounded as Windows' MulDiv(points, 96, 72) rounds.
    return (font.Points * 96 + 36) / 72;
}

// Items run down a column before the next one starts. Five items in two columns of a 112 x 80
// group with a line of 13 give 3 rows, a room of 62, rows 20 high, a top of 15 and columns 51
// wide; item 4 is then in column 1, row 1, at left 59, top 35.
FormRect RadioItemBounds(const ControlPlace& group, int item, int lineHeight)
{
    const model::SettingRow& row = model::SettingRows()[static_cast<std::size_t>(group.SettingIndex)];
    const int count = static_cast<int>(row.Items.size());
    const int columns = std::max(row.Columns, 1);
    // Rounded up so that a last, partly filled column still has its place; at least 1, so that a
    // row without items does not divide by zero.
    const int perColumn = std::max((count + columns - 1) / columns, 1);
    const int room = group.Bounds.Height - lineHeight - 5;
    const int itemHeight = room / perColumn;
    const int top = lineHeight + 1 + (room % perColumn) / 2;
    const int itemWidth = (group.Bounds.Width - 10) / columns;
    return {8 + (item / perColumn) * itemWidth, top + (item % perColumn) * itemHeight, itemWidth, itemHeight};
}

// One text that overruns decides for the whole font; a font no control uses fits at any size.
bool TextsFitAt(const FormFont& font, int pixels, const FontMeasure& measure)
{
    for (const ControlPlace& place : FormLayout()) {
        if (!SameFont(FontOfPlace(place), font))
            continue;
        const bool fits = place.Kind == ControlKind::RadioGroup ? GroupFits(place, pixels, measure)
                                                                : CaptionFits(place, pixels, measure);
        if (!fits)
            return false;
    }
    return true;
}

std::vector<std::string> LayoutFitProblems(const FontMeasure& measure)
{
    std::vector<std::string> problems;
    const auto room = [](int needed, int width) {
        return std::to_string(needed) + " pixels wide in " + std::to_string(width);
    };
    for (const ControlPlace& place : FormLayout()) {
        const FormFont font = FontOfPlace(place);
        // The size comes from the tightest text in this font anywhere in the layout, so a control
        // with room to spare may be drawn smaller too.
        const int pixels = FittedPixels(font, measure);
        const std::string name(place.Name);
        if (place.Kind == ControlKind::RadioGroup) {
            const model::SettingRow& row = model::SettingRows()[static_cast<std::size_t>(place.SettingIndex)];
            const int line = measure.LineHeight(font, pixels);
            const int caption = measure.TextWidth(font, pixels, row.Caption) + 2 * 8;
            if (caption > place.Bounds.Width)
                problems.push_back(name + ": caption " + room(caption, place.Bounds.Width));
            for (int i = 0; i < static_cast<int>(row.Items.size()); ++i) {
                const std::string_view item = row.Items[static_cast<std::size_t>(i)];
                const FormRect bounds = RadioItemBounds(place, i, line);
                const int width = RadioMarkWidth + measure.TextWidth(font, pixels, item);
                if (width > bounds.Width)
                    problems.push_back(name + ": item \"" + std::string(item) + "\" " + room(width, bounds.Width));
                if (line > bounds.Height)
                    problems.push_back(name + ": item \"" + std::string(item) + "\" " + std::to_string(line) +
                                       " pixels high in " + std::to_string(bounds.Height));
                // Item bounds are relative to the group, and 2 pixels at its right and bottom
                // edges must stay clear. GroupFits has no such test, so this one does not
                // influence the fitted size.
                if (bounds.Left + bounds.Width > place.Bounds.Width - 2 ||
                    bounds.Top + bounds.Height > place.Bounds.Height - 2)
                    problems.push_back(name + ": item \"" + std::string(item) + "\" outside the group");
            }
            continue;
        }
        if (!CaptionFits(place, pixels, measure)) {
            const int width = measure.TextWidth(font, pixels, place.Caption);
            // CaptionFits does not say whether width or height failed, so the line gives both.
            problems.push_back(name + ": caption \"" + std::string(place.Caption) + "\" " + room(width, place.Bounds.Width) +
                               " (line " + std::to_string(measure.LineHeight(font, pixels)) + " high in " +
                               std::to_string(place.Bounds.Height) + ")");
        }
    }
    // The monitors' texts, drawn by view/ in the boxes' font at its own size.
    const platform::TFont& boxFont = view::BoxFont();
    const FormFont monitorFont{boxFont.Name, boxFont.Size, boxFont.Style == platform::FontStyle::Bold};
    const int monitorPixels = FormPixels(monitorFont);
    const view::MonitorColumns& columns = MonitorLayout();
    const auto monitorWidth = [&](std::string_view text) { return measure.TextWidth(monitorFont, monitorPixels, text); };
    // A label starts at its own column and must end, gap included, by the column where the values
    // start.
    for (std::string_view label : view::MonitorLabels)
        if (columns.Label + monitorWidth(label) + MonitorGap > columns.Value)
            problems.push_back("MonitorBox: label \"" + std::string(label) + "\" " +
                               room(monitorWidth(label) + MonitorGap, columns.Value - columns.Label) +
                               " with the gap before its value");
    // 4096 x 4096 agents, the largest world the size edit's hint allows.
    const std::string widestCount = "16777216";
    if (columns.Count + monitorWidth(widestCount) + MonitorGap > columns.Share)
        problems.push_back("MonitorBox: count \"" + widestCount + "\" " +
                           room(monitorWidth(widestCount) + MonitorGap, columns.Share - columns.Count) +
                           " with the gap before its share");
    // The value column has no neighbour, so its text may run to the right edge of MonitorBox.
    const std::string widestValue = "16777216 (100.0%)";
    const int monitorRoom = PlaceOf(FormControl::MonitorBox).Bounds.Width - columns.Value;
    if (monitorWidth(widestValue) > monitorRoom)
        problems.push_back("MonitorBox: value \"" + widestValue + "\" " + room(monitorWidth(widestValue), monitorRoom));
    return problems;
}

// Goes down one pixel at a time, so the first size that fits is the largest: from 13, with
// overruns at 13 and 12, the result is 11. A form size of 8 or less is returned without measuring.
int FittedPixels(const FormFont& font, const FontMeasure& measure)
{
    int pixels = FormPixels(font);
    while (pixels > SmallestPixels && !TextsFitAt(font, pixels, measure))
        --pixels;
    return pixels;
}

}  // namespace ui
