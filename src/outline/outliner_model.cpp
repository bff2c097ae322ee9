#include "outline/outliner_model.h"

namespace {

QString name_of(const OutlineObject& object)
{
    return std::visit(
        [](const auto& held) -> QString {
            if constexpr (std::is_same_v<std::decay_t<decltype(held)>, std::monostate>)
                return {};
            else
                return held->name;
        },
        object);
}

}  // namespace

OutlinerModel::OutlinerModel(Project* project, QObject* parent) : QStandardItemModel(parent), project(project)
{
    build_tree();
}

QStandardItem* OutlinerModel::create_item(const OutlineObject& object) const
{
    auto* item = new QStandardItem(name_of(object));
    item->setData(QVariant::fromValue(object), Qt::UserRole);
    item->setEditable(true);
    return item;
}

void OutlinerModel::build_tree()
{
    clear();
    setHorizontalHeaderLabels({tr("Outliner")});
    if (!project)
        return;
    for (const auto& book : project->books) {
        QStandardItem* book_item = create_item(book);
        for (const auto& act : book->acts) {
            QStandardItem* act_item = create_item(act);
            for (const auto& chapter : act->chapters) {
                QStandardItem* chapter_item = create_item(chapter);
                for (const auto& scene : chapter->scenes)
                    chapter_item->appendRow(create_item(scene));
                act_item->appendRow(chapter_item);
            }
            book_item->appendRow(act_item);
        }
        appendRow(book_item);
    }
}

OutlineObject OutlinerModel::object_at(const QModelIndex& index)
{
    return index.data(Qt::UserRole).value<OutlineObject>();
}

QModelIndex OutlinerModel::_find_index(const OutlineObject& object, const QModelIndex& parent) const
{
    for (int row = 0; row < rowCount(parent); ++row) {
        const QModelIndex child = index(row, 0, parent);
        if (same_object(object_at(child), object))
            return child;
        if (const QModelIndex found = _find_index(object, child); found.isValid())
            return found;
    }
    return {};
}
