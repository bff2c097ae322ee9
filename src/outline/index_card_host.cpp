#include "outline/index_card_host.h"

#include "outline/outliner_model.h"

#include <QTreeView>

void rename_from_index_card(IndexCardHost& host, const OutlineObject& object, const QString& name)
{
    if (outline_name(object) != name) {
        set_outline_name(object, name);
        host.mark_project_changed();
    }
    host.index_card_outliner().update_item_name(object);
    if (QTreeView* view = host.outliner_view())
        view->viewport()->update();
}

void write_summary_from_index_card(IndexCardHost& host, const OutlineObject& object, const QString& summary)
{
    if (outline_summary(object) == summary)
        return;
    set_outline_summary(object, summary);
    host.mark_project_changed();
}
