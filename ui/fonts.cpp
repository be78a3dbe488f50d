/*
 * Registers Qt substitutes for the form's font families and builds its fonts by family, pixel
 * height and weight.
 */
#include "ui/fonts.h"

#include <QStringList>

namespace ui {

void InstallFontSubstitutes()
{
    const struct {
        QString Family;
        QStringList Substitutes;
    } table[] = {
        {PGothic, {QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic")}},
        {Gothic, {QStringLiteral("IPAGothic"), QStringLiteral("IPAPGothic")}},
        {Georgia, {QStringLiteral("DejaVu Serif")}},
        {ArialBlack, {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")}},
    };
    for (const auto& row : table)
        if (QFont::substitutes(row.Family) != row.Substitutes) {
            // Qt adds to a list that already exists, so the old one is removed first; rows already
            // registered as wanted are left alone.
            QFont::removeSubstitutions(row.Family);
            QFont::insertSubstitutions(row.Family, row.Substitutes);
        }
}

QFont DesignFont(const QString& family, int pixelHeight, bool bold)
{
    QFont font(family);
    font.setPixelSize(pixelHeight);
    // The bold flag has no effect for this family.
    if (family == ArialBlack)
        font.setWeight(QFont::Black);
    else
        font.setWeight(bold ? QFont::Bold : QFont::Normal);
    return font;
}

}  // namespace ui
