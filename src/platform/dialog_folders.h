// Where a file dialog opens: the folder last used for files of its kind in this run, else the
// writer's documents folder; never the folder the program happens to run in.
#pragma once

#include <QString>

// The kinds of files the dialogs choose.
namespace dialog_kind {
inline const QString IMAGES = QStringLiteral("images");
inline const QString SOURCES = QStringLiteral("sources");
inline const QString ASSET_PACKS = QStringLiteral("asset_packs");
}  // namespace dialog_kind

// The writer's documents folder, or the home folder when there is none: a dialog told to start in
// a folder that does not exist starts in the program's own.
QString documents_folder();

QString dialog_start_folder(const QString& kind);
// The next dialog of the kind opens in the folder of `chosen`, a file the writer picked; an empty
// path (the dialog was cancelled) changes nothing.
void remember_dialog_folder(const QString& kind, const QString& chosen);
