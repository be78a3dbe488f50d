#include "ui/run_saving.h"

#include "ui/file_output.h"

#include <QBuffer>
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

Encoded EncodePng(QImage image, const SavedRun& run)
{
    image.setText(QStringLiteral("seed"), QString::number(run.Seed));
    for (const model::ChoiceGroup& group : model::ChoiceGroups()) {
        const std::string_view value = group.Values[static_cast<std::size_t>(run.Choice[group.Id])];
        image.setText(QString::fromUtf8(group.Option.data(), static_cast<qsizetype>(group.Option.size())),
                      QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size())));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return QStringLiteral("the picture could not be encoded as PNG");
    return bytes;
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
