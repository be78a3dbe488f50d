#include "ui/file_output.h"

#include <QSaveFile>

namespace ui {

std::optional<QString> WriteFileWhole(const QString& path, const QByteArray& bytes)
{
    // QSaveFile writes to a temporary file in the target's folder and renames it on
    // commit; without a commit (or when the commit fails) it removes the temporary file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return reason;
    }
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
}

}  // namespace ui
