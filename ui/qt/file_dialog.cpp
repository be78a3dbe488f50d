/*
 * Supplies the FileAsker that opens Qt's own save dialog and returns the chosen path.
 */
#include "ui/qt/file_dialog.h"

#include <QFileDialog>

namespace ui {

FileAsker DialogFileAsker()
{
    return [](QWidget* parent, const QString& caption, const QString& suggested, const QString& filter) {
        return QFileDialog::getSaveFileName(parent, caption, suggested, filter);
    };
}

}  // namespace ui
