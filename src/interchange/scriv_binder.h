// The binder of a Scrivener package as the export builds it in memory before writing: items with
// their metadata, files, snapshots and bookmarks.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <map>
#include <optional>

namespace scriv {

struct BinderMeta {
    std::optional<bool> include_in_compile;
    int status_id = 0;
    int label_id = 0;
    QList<int> keywords;  // keyword ids
    QString file_extension;
};

struct Snapshot {
    QString title;
    QString rtf;
};

struct Bookmark {
    QString uuid;
    QString title;
};

struct BinderItem {
    QString uuid;
    QString type;
    QString title;
    QList<BinderItem> children;
    std::optional<BinderMeta> meta;       // none for the draft and trash folders
    std::map<QString, QByteArray> files;  // file name -> bytes (text as UTF-8)
    QList<Snapshot> snapshots;
    QList<Bookmark> bookmarks;

    bool is_folder_like() const;
};

// A keyword used by the export, in order of first use.
struct Keyword {
    int id = 0;
    QString title;
};

// Which items the binder opens expanded and which one it selects.
struct InterfaceTargets {
    QStringList expanded;
    std::optional<QString> selected;
};

// Folder-like items and items with children open expanded; the first text document met depth
// first is selected.
InterfaceTargets interface_targets(const QList<BinderItem>& top);

}  // namespace scriv
