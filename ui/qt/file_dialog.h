// What the Qt window needs to save files: the file dialog (replaceable, so that tests
// choose the file). What each save writes and when it may is the form's presenter's
// (form_presenter.h); the files are made and written whole or not at all by
// ui/recorded_files.h.
#pragma once

#include <QString>
#include <QWidget>

#include <functional>

namespace ui {

// Asks for the file to save to: parent, dialog caption, suggested file name, name
// filter. An empty result means the user cancelled.
using FileAsker = std::function<QString(QWidget* parent, const QString& caption, const QString& suggested,
                                        const QString& filter)>;
FileAsker DialogFileAsker();

}  // namespace ui
