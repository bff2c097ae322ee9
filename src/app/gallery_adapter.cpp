/*
 * Looks up the project, settings and outliner selection afresh at each call, so nothing here has
 * to follow a change of selection.
 */
#include "app/gallery_adapter.h"

#include "model/app_settings.h"
#include "outline/outline_editor.h"
#include "outline/outliner_model.h"
#include "session/project_session.h"
#include "session/studio_context.h"
#include "writer/writer_controller.h"

SharedRecord& GalleryAdapter::gallery_albums() { return context_.session().project().gallery_albums; }

// Runs from the selected object up to its outermost ancestor, skipping objects with an empty id: A
// inside B inside C, where B has none, gives [A, C]. No selection gives an empty list.
QStringList GalleryAdapter::outliner_current_ids() const
{
    QStringList ids;
    // The object is read from column 0, whichever column the index is in.
    for (QModelIndex index = outline_editor_.selected_index(); index.isValid(); index = index.parent())
        if (const QString id = outline_id(OutlinerModel::object_at(index.siblingAtColumn(0))); !id.isEmpty())
            ids.append(id);
    return ids;
}

QString GalleryAdapter::outliner_current_id() const
{
    const QModelIndex index = outline_editor_.selected_index();
    return index.isValid() ? outline_id(OutlinerModel::object_at(index.siblingAtColumn(0))) : QString();
}

const ordered_json& GalleryAdapter::settings_values() const { return context_.settings().values; }

void GalleryAdapter::mark_sources_changed() { context_.session().mark_project_changed(); }

PendingEdits& GalleryAdapter::pending_edits() { return context_.session().pending_edits(); }

WriterHost* GalleryAdapter::note_editor_host() { return &writer_; }
