#include "ui/run_saving.h"

#include "ui/file_output.h"

#include <QFileDialog>
#include <QMessageBox>

namespace ui {

FileAsker DialogFileAsker()
{
    return [](QWidget* parent, const QString& caption, const QString& suggested, const QString& filter) {
        return QFileDialog::getSaveFileName(parent, caption, suggested, filter);
    };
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
