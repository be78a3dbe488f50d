// The fonts the window was designed with, and what stands in for them here. The form
// names its fonts by family ("ＭＳ Ｐゴシック", "ＭＳ ゴシック", "Georgia", "Arial Black")
// and character height in pixels at 96 pixels per inch; Qt picks the substitute that
// InstallFontSubstitutes() registered when a family is missing.
#pragma once

#include <QFont>
#include <QString>

namespace ui {

inline const QString PGothic = QStringLiteral("ＭＳ Ｐゴシック");
inline const QString Gothic = QStringLiteral("ＭＳ ゴシック");
inline const QString Georgia = QStringLiteral("Georgia");
inline const QString ArialBlack = QStringLiteral("Arial Black");

// Registers the substitutes with Qt: the two Japanese gothics -> IPA P Gothic / IPA
// Gothic, "Georgia" -> DejaVu Serif, "Arial Black" -> Liberation Sans, DejaVu Sans.
// Safe to call more than once.
void InstallFontSubstitutes();

// A form font: family, character height in pixels, bold or not. "Arial Black" is a
// black face by itself, so it asks for the heaviest weight its substitute has.
QFont DesignFont(const QString& family, int pixelHeight, bool bold);

}  // namespace ui
