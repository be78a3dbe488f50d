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
        failure = QStringLiteral("Could not write %1: %2").arg(path, *reason);
    else if (const std::optional<QString> written = WriteFileWhole(path, std::get<QByteArray>(encoded)))
        failure = QStringLiteral("Could not write the file: %1").arg(*written);  // the line names the file
    if (!failure)
        return true;
    QMessageBox::warning(Window, caption, *failure);
    return false;
}

}  // namespace ui
