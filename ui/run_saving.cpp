/*
 * Supplies the file dialog and joins the window's two boxes into one picture.
 */
#include "ui/run_saving.h"

#include <QFileDialog>
#include <QPainter>

namespace ui {

FileAsker DialogFileAsker()
{
    return [](QWidget* parent, const QString& caption, const QString& suggested, const QString& filter) {
        return QFileDialog::getSaveFileName(parent, caption, suggested, filter);
    };
}

QImage WindowPicture(const QImage& map, const QImage& chart)
{
    // A 400x300 map and a 200x350 chart give 600x350.
    QImage picture(map.width() + chart.width(), std::max(map.height(), chart.height()), QImage::Format_RGB32);
    // A new QImage is uninitialised, and the shorter box leaves a strip uncovered.
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.drawImage(0, 0, map);
    painter.drawImage(map.width(), 0, chart);
    return picture;
}

}  // namespace ui
