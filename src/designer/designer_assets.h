// The designer's view of the asset folders: a logical folder under the resource folder stands
// for its copies under every asset root (shipped, then the user's), read as one with the user's
// file winning by name.
#pragma once

#include <QString>
#include <QStringList>

// The resource folder itself without parts; else the relative path found among the asset roots,
// the user's copy first.
QString _resource(const QStringList& parts = {});
// The parts joined onto the resource folder: a logical folder for the functions below.
QString _bundle(const QStringList& parts);

// Whether any copy of the logical folder is a folder.
bool _merged_is_dir(const QString& path);
// The sub-folders over all copies, each name once, sorted by lower-case name; an unreadable copy
// is skipped.
QStringList _merged_subdirs(const QString& path);
// The files matching `pattern` over all copies, the user's file replacing a shipped file of the
// same name; in no defined order.
QStringList _merged_glob(const QString& path, const QString& pattern);
// The same files sorted by file name, ignoring case.
QStringList _merged_glob_by_name(const QString& path, const QString& pattern);
