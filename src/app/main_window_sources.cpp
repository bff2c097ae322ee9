// The window's side of the Sources tab: its page, the project folders and outliner state it reads,
// and the sources clipboard its Copy fills.
#include "app/main_window.h"

#include "atlas/atlas_log.h"
#include "atlas/gallery_widget.h"
#include "outline/outline_editor.h"
#include "outline/outliner_model.h"
#include "outline/outliner_tree_view.h"
#include "session/project_session.h"
#include "writer/writer_controller.h"

#include <QItemSelectionModel>

GalleryWidget* MainWindow::gallery_page() const { return qobject_cast<GalleryWidget*>(gallery_widget_); }

GalleryWidget* MainWindow::_make_sources()
{
    auto* gallery = new GalleryWidget(*this, nullptr, StagedBuildMode::InStages);
    connect(outliner_->selectionModel(), &QItemSelectionModel::selectionChanged, gallery, [gallery] {
        guarded(lcAtlas(), "Gallery: outliner selection change failed", [gallery] {
            gallery->on_outliner_selection_changed();
        });
    });
    return gallery;
}

ordered_json& MainWindow::gallery_albums() { return session_->project().gallery_albums; }

QStringList MainWindow::outliner_current_ids() const
{
    QStringList ids;
    for (QModelIndex index = outline_editor_->selected_index(); index.isValid(); index = index.parent())
        if (const QString id = outline_id(OutlinerModel::object_at(index.siblingAtColumn(0))); !id.isEmpty())
            ids.append(id);
    return ids;
}

WriterHost* MainWindow::note_editor_host() { return writer_; }
