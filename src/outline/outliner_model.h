// The outliner's item model: one column mirroring the project's books, acts, chapters and
// scenes, each item holding its model object in Qt::UserRole.
#pragma once

#include "model/outline_object.h"
#include "model/project.h"

#include <QStandardItemModel>

class OutlinerModel : public QStandardItemModel {
    Q_OBJECT
public:
    explicit OutlinerModel(Project* project, QObject* parent = nullptr);

    // The project shown; re-point it and call build_tree when the project is replaced.
    Project* project = nullptr;

    // Rebuilds every item from the project, in list order.
    void build_tree();
    QStandardItem* create_item(const OutlineObject& object) const;
    // The first index (pre-order) whose object is `object`, or an invalid index.
    QModelIndex _find_index(const OutlineObject& object, const QModelIndex& parent = {}) const;

    static OutlineObject object_at(const QModelIndex& index);
};
