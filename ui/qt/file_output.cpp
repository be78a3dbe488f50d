#include "ui/qt/file_output.h"

#include "platform/atomic_file.h"

#include <string_view>

namespace ui {

std::optional<QString> WriteFileWhole(const QString& path, const QByteArray& bytes)
{
    // "-" would be standard output to the writer; from a file dialog it is a file name.
    const std::string target = path == QStringLiteral("-") ? "./-" : path.toStdString();
    const std::optional<std::string> failure =
        platform::WriteWholeFile(target, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    if (!failure)
        return std::nullopt;
    return QString::fromStdString(*failure);
}

}  // namespace ui
