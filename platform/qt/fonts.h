// Fonts by the names the program asks for. The window's controls and the chart name
// fonts installed on the machine the program was designed for ("Times New Roman",
// "ＭＳ Ｐゴシック", "ＭＳ ゴシック", "Arial Black", "Georgia"); here they resolve to
// installed free fonts with the same (or, where none exists, similar) metrics:
//   Times New Roman -> Liberation Serif      ＭＳ Ｐゴシック -> IPAPGothic
//   ＭＳ ゴシック   -> IPAGothic             Arial Black    -> DejaVu Sans, heavy weight
//   Georgia         -> DejaVu Serif
// The window and the runner call InstallFontSubstitutes once, after creating their
// QGuiApplication / QApplication and before any text is drawn or any control shown.
#pragma once

#include "platform/canvas.h"

#include <QFont>

namespace platform::qt {

void InstallFontSubstitutes();

// Points as pixels at 96 pixels per inch, rounded to nearest: 10 pt -> 13, 11 pt -> 15.
int PointsToPixels(int points);

// The QFont for a canvas font: family by name (substituted as above), bold or regular
// (always heavy for "Arial Black", whose single style is heavy), size in pixels by
// PointsToPixels. Colour is not part of a QFont; the image canvas turns antialiasing
// off on top of this, the window's controls may keep it.
QFont FontOf(const TFont& font);

}  // namespace platform::qt
