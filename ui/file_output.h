// Writing a file the window saves (pictures, movies, charts) so that it is there whole or
// not at all: the bytes go to a temporary file beside the target, which is renamed over
// it only once everything is written; on any failure the temporary file is removed and
// the target is left as it was. The one place the window writes files, so that it can
// move onto the program's shared file writer without touching its callers.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace ui {

// The reason the file could not be written (for a message that names the file), or none.
std::optional<QString> WriteFileWhole(const QString& path, const QByteArray& bytes);

}  // namespace ui
