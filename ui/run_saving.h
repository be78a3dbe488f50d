// What the Qt window needs to save files: the file dialog (replaceable, so that tests
// choose the file) and the picture as shown (the map with the chart to its right). What
// each save writes and when it may is the form's presenter's (form_presenter.h); the
// files are made by recorded_files.h and written whole or not at all (file_output.h).
#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

#include <functional>

namespace ui {

// Asks for the file to save to: parent, dialog caption, suggested file name, name
// filter. An empty result means the user cancelled.
using FileAsker = std::function<QString(QWidget* parent, const QString& caption, const QString& suggested,
                                        const QString& filter)>;
FileAsker DialogFileAsker();

// The window's picture: the map at the top-left and the chart box to its right, on white.
QImage WindowPicture(const QImage& map, const QImage& chart);

}  // namespace ui
