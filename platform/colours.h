// Colours as 32-bit values $00BBGGRR: red in the low byte, blue in the third.
// The named colours the views and the window use; system-scheme colours are
// resolved by the window at drawing time and have no fixed value here.
#pragma once

#include <cstdint>

namespace platform {

using TColor = std::uint32_t;

constexpr TColor RGBColor(int red, int green, int blue)
{
    return static_cast<TColor>(red) | (static_cast<TColor>(green) << 8) | (static_cast<TColor>(blue) << 16);
}
constexpr int RedOf(TColor c) { return static_cast<int>(c & 0xFF); }
constexpr int GreenOf(TColor c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int BlueOf(TColor c) { return static_cast<int>((c >> 16) & 0xFF); }

constexpr TColor clBlack = 0x00000000;
constexpr TColor clWhite = 0x00FFFFFF;
constexpr TColor clBlue = 0x00FF0000;
constexpr TColor clAqua = 0x00FFFF00;
constexpr TColor clYellow = 0x0000FFFF;
constexpr TColor clFuchsia = 0x00FF00FF;
constexpr TColor clRed = 0x000000FF;
constexpr TColor clNavy = 0x00800000;
constexpr TColor clCream = 0x00F0FBFF;

}  // namespace platform
