// The pixel sizes the skins draw the form's fonts at. The form names fonts of the
// machine it was designed on; a skin draws with installed substitutes whose metrics
// differ (taller lines, wider glyphs), so that a caption or an item drawn at the form's
// size would overrun its box. FittedPixels takes the substitute's own metrics, measured
// by the skin, and gives the form's size or the largest size below it at which every
// text of the layout in that font keeps inside its box. Called by both skins once per
// font while they build their controls; pixels at 96 pixels per inch.
#pragma once

#include "ui/form_layout.h"

#include <string>
#include <string_view>
#include <vector>

namespace ui {

// What a skin measures of a font drawn at a pixel size (the substitute it draws with).
class FontMeasure {
public:
    virtual ~FontMeasure() = default;
    // The height of a line of text.
    virtual int LineHeight(const FormFont& font, int pixels) const = 0;
    // The advance of text.
    virtual int TextWidth(const FormFont& font, int pixels, std::string_view text) const = 0;
};

// The form's size of a font: its points at 96 pixels per inch (10 pt -> 13 pixels).
int FormPixels(const FormFont& font);

// The room a radio item's circle and the gap after it take before its text (the
// widest of the skins'); the circle itself is drawn no taller than the item's row.
constexpr int RadioMarkWidth = 20;
// What a push button's caption leaves free of its width, and a bit button's glyph.
constexpr int ButtonMargins = 8;
constexpr int GlyphRoom = 22;

// An item's place in its radio group, in the group's pixels, for a line height of the
// group's font: the items in equal columns 8 pixels in from the left edge, in equal rows
// below the caption line, the rest of the division split above and below.
FormRect RadioItemBounds(const ControlPlace& group, int item, int lineHeight);

// Whether every text of the layout drawn in font at pixels fits its box (as above).
bool TextsFitAt(const FormFont& font, int pixels, const FontMeasure& measure);

// The form's size of font, or the largest smaller one (not below 8 pixels) at which
// TextsFitAt holds.
int FittedPixels(const FormFont& font, const FontMeasure& measure);

// Every text of the layout that does not fit its box at the size FittedPixels gives its
// font, one line each naming the control, the text and the room ("RadioGroup5: item
// \" 4\" 31 pixels wide in 24"); empty when all fit. Each skin's tests call it with the
// measure of the fonts it draws with.
std::vector<std::string> LayoutFitProblems(const FontMeasure& measure);

}  // namespace ui
