/*
 * Draws a string with GDI into an off-screen 32-bit bitmap and turns that into a mask of inked
 * pixels. The text is measured first, since bitmap and mask both take its size; it is then drawn
 * black on white, and a pixel that is not pure white counts as ink. An empty text, or a failure to
 * get the font, the size or the bitmap, gives an empty mask.
 */
#include "platform/system_text.h"

#include "platform/windows_text.h"

#include <windows.h>

namespace platform {

namespace {

// GDI objects released at the end of the scope.
struct DeviceContext {
    HDC Handle = ::CreateCompatibleDC(nullptr);
    ~DeviceContext()
    {
        if (Handle)
            ::DeleteDC(Handle);
    }
};
struct GdiObject {
    HGDIOBJ Handle;
    ~GdiObject()
    {
        if (Handle)
            ::DeleteObject(Handle);
    }
};

}  // namespace

TextMask SystemTextMask(const TFont& font, const std::string& text)
{
    const std::wstring chars = Wide(text);
    DeviceContext dc;
    if (!dc.Handle || chars.empty())
        return {};
    // Rounded as the image canvas's fonts: points at 96 pixels per inch.
    const int pixels = (font.Size * 96 + 36) / 72;
    // A negative height asks for the height of the characters, not of their cell; 10 points give
    // (960 + 36) / 72 = 13 pixels.
    GdiObject gdiFont{::CreateFontW(-pixels, 0, 0, 0, font.Style == FontStyle::Bold ? FW_BOLD : FW_NORMAL, FALSE,
                                    FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                    NONANTIALIASED_QUALITY, DEFAULT_PITCH | FF_DONTCARE, Wide(font.Name).c_str())};
    if (!gdiFont.Handle)
        return {};
    ::SelectObject(dc.Handle, gdiFont.Handle);
    SIZE size{};
    if (!::GetTextExtentPoint32W(dc.Handle, chars.c_str(), static_cast<int>(chars.size()), &size) || size.cx <= 0 ||
        size.cy <= 0)
        return {};

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = size.cx;
    info.bmiHeader.biHeight = -size.cy;  // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    GdiObject bitmap{::CreateDIBSection(dc.Handle, &info, DIB_RGB_COLORS, &bits, nullptr, 0)};
    if (!bitmap.Handle || !bits)
        return {};
    ::SelectObject(dc.Handle, bitmap.Handle);
    ::SetTextColor(dc.Handle, RGB(0, 0, 0));
    ::SetBkColor(dc.Handle, RGB(255, 255, 255));
    ::SetBkMode(dc.Handle, OPAQUE);
    const RECT cell{0, 0, size.cx, size.cy};
    ::ExtTextOutW(dc.Handle, 0, 0, ETO_OPAQUE, &cell, chars.c_str(), static_cast<UINT>(chars.size()), nullptr);
    ::GdiFlush();

    TextMask mask;
    mask.Width = size.cx;
    mask.Height = size.cy;
    mask.Ink.resize(static_cast<std::size_t>(size.cx) * static_cast<std::size_t>(size.cy));
    // Readable only after the flush above, because GDI may batch its drawing. Rows of 32-bit
    // pixels have no padding, so one index serves both bitmap and Ink.
    const auto* pixel = static_cast<const std::uint32_t*>(bits);
    // The top byte of a BI_RGB pixel carries no colour and is left out of the comparison.
    for (std::size_t i = 0; i < mask.Ink.size(); ++i)
        mask.Ink[i] = (pixel[i] & 0x00FFFFFFu) != 0x00FFFFFFu;
    return mask;
}

}  // namespace platform
