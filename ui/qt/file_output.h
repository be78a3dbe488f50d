// Writing a file the window saves (pictures, movies, charts) so that it is there whole or
// not at all, through the program's one file writer (platform/atomic_file.h): the bytes
// go to a temporary file beside the target, which is renamed over it only once
// everything is written; on any failure the temporary file is removed and the target is
// left as it was.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace ui {

// One line naming the file and the reason it could not be written, or none.
std::optional<QString> WriteFileWhole(const QString& path, const QByteArray& bytes);

}  // namespace ui
