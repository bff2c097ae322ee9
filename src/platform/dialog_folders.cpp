/*
 * Keeps the last folder for each kind in a table that lasts as long as the process.
 */
#include "platform/dialog_folders.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>

namespace {

QHash<QString, QString>& last_folders()
{
    static QHash<QString, QString> folders;
    return folders;
}

}  // namespace

QString documents_folder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

QString dialog_start_folder(const QString& kind)
{
    const QString last = last_folders().value(kind);
    // Checked at each request, because the folder may have been removed since it was remembered.
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    return documents_folder();
}

void remember_dialog_folder(const QString& kind, const QString& chosen)
{
    // Stores the folder that holds the file: /home/a/x.png leaves /home/a.
    if (!chosen.isEmpty())
        last_folders().insert(kind, QFileInfo(chosen).absolutePath());
}
