// The form's fonts as GDI gives them: the font GDI picks for a form font at a pixel
// size (the substitute where the form's family is not installed), and its metrics for
// FittedPixels (ui/form_fonts.h). The Windows window draws with these; its layout-fit
// test measures with them.
#pragma once

#include "ui/form_fonts.h"

#include <windows.h>

namespace ui::win32 {

// A font of the form's family at pixels (character height); the caller deletes it.
HFONT MakeFormFont(const FormFont& font, int pixels);

class GdiFontMeasure final : public FontMeasure {
public:
    int LineHeight(const FormFont& font, int pixels) const override;
    int TextWidth(const FormFont& font, int pixels, std::string_view text) const override;
};

}  // namespace ui::win32
