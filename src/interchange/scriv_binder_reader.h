// The binder of a writing-tool project package, read from its ".scrivx" index: the tree of items
// with their metadata, and the label, status and keyword tables the items refer to by id.
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// One binder item.
struct ScrivNode {
    QString uuid;
    QString type = QStringLiteral("Text");
    QString title;
    int label_id = 0;
    int status_id = 0;
    bool include_in_compile = true;
    QList<int> keywords;  // keyword ids
    QString file_extension;
    QStringList bookmarks;  // target UUIDs
    QList<ScrivNode> children;

    // Draft, research, trash and plain folders.
    bool is_folder() const;
};

struct ScrivLabel {
    QString name;
    QString color;
};

struct ScrivBinder {
    QList<ScrivNode> roots;
    QHash<int, ScrivLabel> labels;
    QHash<int, QString> statuses;
    QHash<int, QString> keywords;  // id to title
    // Items left out, with everything inside them, because their UUID or file extension could
    // name a place outside the package.
    int refused_items = 0;
};

// A UUID or file extension used as part of a file name inside the package: a plain name
// without separators and without "..".
bool is_safe_package_name(const QString& name);

// Reads the index text. Throws std::runtime_error when it is not XML; a document without a
// binder gives an empty one. Ids that are not whole numbers are skipped.
ScrivBinder parse_scrivx(const QString& text);

// Calls `visit` for every node below `roots`, depth first in binder order.
template <typename Visit>
void for_each_scriv_node(const QList<ScrivNode>& roots, Visit&& visit)
{
    for (const ScrivNode& node : roots) {
        visit(node);
        for_each_scriv_node(node.children, visit);
    }
}
