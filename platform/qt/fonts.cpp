/*
 * Registers substitutes in Qt's application-wide font table and builds QFonts that keep the
 * requested name, leaving Qt to resolve it.
 */
#include "platform/qt/fonts.h"

#include <QString>

namespace platform::qt {

namespace {

const char* const HeavyFamily = "Arial Black";

}  // namespace

void InstallFontSubstitutes()
{
    QFont::insertSubstitution(QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"));
    QFont::insertSubstitution(QString::fromUtf8("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic"));
    QFont::insertSubstitution(QString::fromUtf8("ＭＳ ゴシック"), QStringLiteral("IPAGothic"));
    QFont::insertSubstitution(QString::fromUtf8(HeavyFamily), QStringLiteral("DejaVu Sans"));
    QFont::insertSubstitution(QStringLiteral("Georgia"), QStringLiteral("DejaVu Serif"));
}

// Adding 36, half the divisor, rounds to nearest: 8 points give 804 / 72 = 11.
int PointsToPixels(int points)
{
    // Rounded as Windows' MulDiv(points, 96, 72) rounds; points are never negative here.
    return (points * 96 + 36) / 72;
}

QFont FontOf(const TFont& font)
{
    QFont f(QString::fromStdString(font.Name));
    f.setPixelSize(PointsToPixels(font.Size));
    // Style is ignored for this family: its substitute comes in several weights, so the heavy one
    // must be asked for explicitly.
    if (font.Name == HeavyFamily)
        f.setWeight(QFont::Black);
    else
        f.setWeight(font.Style == FontStyle::Bold ? QFont::Bold : QFont::Normal);
    return f;
}

}  // namespace platform::qt
