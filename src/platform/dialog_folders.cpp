#include "platform/dialog_folders.h"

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

QString dialog_start_folder(const QString& kind)
{
    const QString last = last_folders().value(kind);
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

void remember_dialog_folder(const QString& kind, const QString& chosen)
{
    if (!chosen.isEmpty())
        last_folders().insert(kind, QFileInfo(chosen).absolutePath());
}
