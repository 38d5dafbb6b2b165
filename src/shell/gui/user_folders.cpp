/*
 * Picks the user's documents folder, falling back to the home folder when it is unknown or does
 * not exist, and joins the file name to it.
 */
#include "shell/gui/user_folders.h"

#include <QDir>
#include <QStandardPaths>

namespace kelvora::gui {

QString userDocumentsFile(const QString& fileName) {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir(folder).exists()) folder = QDir::homePath();
    // An empty file name returns the folder itself.
    return fileName.isEmpty() ? folder : QDir(folder).filePath(fileName);
}

} // namespace kelvora::gui
