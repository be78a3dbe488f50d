/*
 * Builds GDI fonts from form fonts and measures text with them. Both measures go through Measured,
 * which takes its font from MakeFormFont, so sizes are taken in the same font a caller of
 * MakeFormFont gets.
 */
#include "ui/win32/gdi_fonts.h"

#include "platform/windows_text.h"

#include <string>

namespace ui::win32 {

namespace {

template <typename Use>
void Measured(const FormFont& font, int pixels, Use use)
{
    // A memory device context suffices for measuring, so no window has to exist yet.
    HDC dc = ::CreateCompatibleDC(nullptr);
    HFONT handle = MakeFormFont(font, pixels);
    // The old font is kept to be selected back, since a font must not be deleted while a context
    // holds it.
    const HGDIOBJ old = ::SelectObject(dc, handle);
    use(dc);
    ::SelectObject(dc, old);
    ::DeleteObject(handle);
    ::DeleteDC(dc);
}

}  // namespace

HFONT MakeFormFont(const FormFont& font, int pixels)
{
    // A negative height asks GDI for character height; a positive one would mean the cell height,
    // internal leading included, and give smaller letters.
    return ::CreateFontW(-pixels, 0, 0, 0, font.Bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                         OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                         platform::Wide(std::string(font.Family)).c_str());
}

int GdiFontMeasure::LineHeight(const FormFont& font, int pixels) const
{
    TEXTMETRICW metrics{};
    Measured(font, pixels, [&metrics](HDC dc) { ::GetTextMetricsW(dc, &metrics); });
    return metrics.tmHeight;
}

int GdiFontMeasure::TextWidth(const FormFont& font, int pixels, std::string_view text) const
{
    const std::wstring wide = platform::Wide(std::string(text));
    SIZE extent{};
    Measured(font, pixels, [&](HDC dc) {
        ::GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &extent);
    });
    return extent.cx;
}

}  // namespace ui::win32
