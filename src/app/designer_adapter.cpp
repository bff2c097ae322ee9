/*
 * Answers the designer from the window's present state on every call, so nothing is cached that
 * could go stale.
 */
#include "app/designer_adapter.h"

#include "app/main_window.h"
#include "outline/outliner_model.h"
#include "session/project_session.h"
#include "session/studio_context.h"

#include <QItemSelectionModel>
#include <QTabWidget>

const QList<SourcesClipboardEntry>& DesignerAdapter::sources_clipboard() const { return window_.sources_clipboard(); }

bool DesignerAdapter::designer_tab_current() const
{
    return window_.tabs()->currentWidget() == window_.tab_page(QStringLiteral("designer"));
}

const Project* DesignerAdapter::current_project() const { return &window_.session().project(); }

OutlineObject DesignerAdapter::current_outline_object() const
{
    // With no current row the index is invalid and is passed on as it is.
    return OutlinerModel::object_at(window_.context().outliner_selection().currentIndex());
}

OutlineObject DesignerAdapter::first_selected_outline_object() const
{
    const QModelIndexList rows = window_.context().outliner_selection().selectedRows();
    // The first row in the selection model's order, which need not be the topmost on screen; an
    // empty selection gives a default OutlineObject.
    return rows.isEmpty() ? OutlineObject{} : OutlinerModel::object_at(rows.first());
}
