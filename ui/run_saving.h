// Saving from the window: the picture as shown (the map with the chart to its right, as
// a PNG), the recorded run as an animated GIF and the whole-run chart as a PNG. Each save
// asks for the file with a file dialog (replaceable, so that tests choose the file), and
// writes it whole or not at all (file_output.h); a failed write shows a message box
// naming the file and the reason. The files themselves are made by recorded_files.h.
#pragma once

#include "model/settings.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <variant>

namespace ui {

// Asks for the file to save to: parent, dialog caption, suggested file name, name
// filter. An empty result means the user cancelled.
using FileAsker = std::function<QString(QWidget* parent, const QString& caption, const QString& suggested,
                                        const QString& filter)>;
FileAsker DialogFileAsker();

// The run a saved file shows.
struct SavedRun {
    model::Settings Choice;
    std::uint32_t Seed = 0;
};

// The encoded file, or the reason it could not be made.
using Encoded = std::variant<QByteArray, QString>;

class RunSaver {
public:
    explicit RunSaver(QWidget* window) : Window(window), Ask(DialogFileAsker()) {}
    void SetFileAsker(FileAsker asker) { Ask = std::move(asker); }

    // Asks for a file and writes what encode makes into it. True when a file was written;
    // false when the user cancelled or the write failed (after the message box).
    bool Save(const QString& caption, const QString& suggested, const QString& filter,
              const std::function<Encoded()>& encode);

private:
    QWidget* Window;
    FileAsker Ask;
};

}  // namespace ui
