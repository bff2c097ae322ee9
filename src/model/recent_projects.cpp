/*
 * The list lives only in its JSON file, an array of path strings with the newest first; the object
 * holds just the file's name, so each call reads the list afresh. Adding a path reads the entries,
 * puts the new one in front, drops repeats and vanished files, and writes the result whole. The
 * two reading methods differ in whether they limit the list before or after leaving out missing
 * files.
 */
#include "model/recent_projects.h"

#include "model/model_log.h"
#include "platform/file_limits.h"
#include "platform/json_text.h"
#include "platform/real_path.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

QString RecentProjects::default_file() { return QDir::home().filePath(QStringLiteral(".fernwright_recent.json")); }

RecentProjects::RecentProjects(QString file) : file_(std::move(file)) {}

QStringList RecentProjects::read_entries() const
{
    if (!QFileInfo::exists(file_))
        return {};
    ordered_json list;
    try {
        list = read_json_file(file_, MAX_SETTINGS_FILE_BYTES, QStringLiteral("The recent projects list"));
    } catch (const std::runtime_error& e) {
        qCWarning(lcModel).noquote() << "MainWindow: Failed to parse recent files JSON: " + QString::fromUtf8(e.what());
        // An unreadable list counts as empty, so the next add() starts a new one in its place.
        return {};
    }
    QStringList entries;
    if (list.is_array())
        for (const auto& entry : list)
            if (entry.is_string() && !to_qstring(entry).isEmpty())
                entries.append(to_qstring(entry));
    return entries;
}

bool RecentProjects::write_entries(const QStringList& entries) const
{
    ordered_json list = ordered_json::array();
    for (const QString& entry : entries)
        list.push_back(entry);
    QSaveFile file(file_);
    const std::string text = dumps(list);
    // The order matters: commit() runs only after a complete write, and without it QSaveFile
    // leaves the old list untouched.
    return file.open(QIODevice::WriteOnly) && file.write(text.data(), qint64(text.size())) == qint64(text.size())
           && file.commit();
}

void RecentProjects::add(const QString& path) const
{
    const QStringList stored = read_entries();
    // Both the new path and the stored ones go through real_path before they are compared, so
    // spellings it resolves alike give one entry.
    QStringList kept{real_path(path)};
    for (const QString& entry : stored) {
        const QString real = real_path(entry);
        if (!kept.contains(real) && QFileInfo(real).isFile())
            kept.append(real);
    }
    // Cut after the filtering, so vanished files take no place from existing ones.
    kept = kept.mid(0, MAX_ENTRIES);
    // Every save adds its project: one already first leaves the list as it is, unwritten.
    if (kept == stored)
        return;
    if (!write_entries(kept))
        qCWarning(lcModel).noquote() << "MainWindow: save_recent_file failed: could not write " + file_;
}

QStringList RecentProjects::existing_entries() const
{
    QStringList existing;
    // The limit counts only files found. With a limit of 3 and the entries A, a missing file, B
    // and C, this gives A, B and C, while existing_of_first_entries gives A and B.
    for (const QString& entry : read_entries())
        if (existing.size() < MAX_ENTRIES && QFileInfo(entry).isFile())
            existing.append(entry);
    return existing;
}

QStringList RecentProjects::existing_of_first_entries() const
{
    // Creates the file with an empty array when there is none; a failure is only logged, and the
    // read below then gives an empty list.
    if (!QFileInfo::exists(file_) && !write_entries({}))
        qCWarning(lcModel).noquote() << "Could not create the recent projects list " + file_;
    QStringList existing;
    for (const QString& entry : read_entries().mid(0, MAX_ENTRIES))
        if (QFileInfo(entry).isFile())
            existing.append(entry);
    return existing;
}

bool RecentProjects::clear() const { return write_entries({}); }
