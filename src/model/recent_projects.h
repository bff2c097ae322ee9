// The list of recently used project files ("~/.fernwright_recent.json"): at most five real
// paths, the most recent first. The welcome dialog reads the same file.
#pragma once

#include <QString>
#include <QStringList>

class RecentProjects {
public:
    static constexpr int MAX_ENTRIES = 5;

    // The file in the user's home folder.
    static QString default_file();

    explicit RecentProjects(QString file = default_file());

    // Puts `path` first; entries whose files are gone, and repeats, are dropped. Failures are
    // logged and never reach the user.
    void add(const QString& path) const;
    // The entries that name existing files, at most five, most recent first.
    QStringList existing_entries() const;
    // Of the first five entries, those whose files exist, in order (the welcome dialog's list). A
    // missing list file is created empty.
    QStringList existing_of_first_entries() const;
    // Empties the list; false when the file could not be written.
    bool clear() const;

private:
    QStringList read_entries() const;
    bool write_entries(const QStringList& entries) const;

    QString file_;
};
