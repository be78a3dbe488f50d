#include "ui/run_saving.h"

#include "ui/file_output.h"

#include <QFileDialog>
#include <QMessageBox>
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
    QImage picture(map.width() + chart.width(), std::max(map.height(), chart.height()), QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.drawImage(0, 0, map);
    painter.drawImage(map.width(), 0, chart);
    return picture;
}

bool RunSaver::Save(const QString& caption, const QString& suggested, const QString& filter,
                    const std::function<Encoded()>& encode)
{
    const QString path = Ask(Window, caption, suggested, filter);
    if (path.isEmpty())
        return false;
    Encoded encoded = encode();
    std::optional<QString> failure;
    if (const QString* reason = std::get_if<QString>(&encoded))
        failure = *reason;
    else
        failure = WriteFileWhole(path, std::get<QByteArray>(encoded));
    if (!failure)
        return true;
    QMessageBox::warning(Window, caption, QStringLiteral("Could not write %1: %2").arg(path, *failure));
    return false;
}

}  // namespace ui
