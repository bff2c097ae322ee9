// The window's side of the Sources tab: its page, built on demand, following the outliner, and
// quick capture.
#include "app/main_window.h"

#include "app/gallery_adapter.h"
#include "app/rozodez_adapter.h"
#include "atlas/atlas_log.h"
#include "atlas/gallery_widget.h"
#include "atlas/rozodez_dialog.h"
#include "outline/outliner_tree_view.h"
#include "platform/guarded.h"
#include "platform/prompts.h"

#include <QItemSelectionModel>
#include <QLoggingCategory>
#include <QTabWidget>

// Builds the Sources gallery, ties it to the outliner's selection, and opens single items or the
// import dialog on request. The gallery's pointer may hold another kind of widget until the page
// is built, so gallery_page casts it and callers must expect null.
Q_LOGGING_CATEGORY(lcWindowSources, "app.sources")

GalleryWidget* MainWindow::gallery_page() const { return qobject_cast<GalleryWidget*>(gallery_widget_); }

const QList<SourcesClipboardEntry>& MainWindow::sources_clipboard() const
{
    return gallery_adapter_->sources_clipboard();
}

GalleryWidget* MainWindow::_make_sources()
{
    auto* gallery = new GalleryWidget(*gallery_adapter_, nullptr, StagedBuildMode::InStages);
    // The gallery is the connection's context, so the link ends with it. It is tied to the
    // selection model of this moment; giving the outliner another model would replace that and
    // need a new connection.
    connect(outliner_->selectionModel(), &QItemSelectionModel::selectionChanged, gallery, [gallery] {
        guarded(lcAtlas(), "Gallery: outliner selection change failed", [gallery] {
            gallery->on_outliner_selection_changed();
        });
    });
    return gallery;
}

void MainWindow::open_source_item(const QString& album, const QString& item_id)
{
    // The tab has to be shown and built first, as an unbuilt page has no gallery to select in.
    if (!show_built_tab(QStringLiteral("sources")))
        return;
    if (GalleryWidget* gallery = gallery_page(); gallery && !gallery->select_source_item(album, item_id))
        qCDebug(lcWindowSources) << "The Sources tab holds no item" << item_id << "in" << album;
}

void MainWindow::open_rozodez()
{
    // Declared outside the guarded call so the dialog outlives it: only the construction is
    // guarded, and a failure there ends the method before anything is run.
    std::unique_ptr<RozodezDialog> dialog;
    if (!guarded(lcAtlas(), "Rozodez: import failed",
                 [&] { dialog = std::make_unique<RozodezDialog>(*rozodez_adapter_, this); }))
        return;
    prompts().exec_dialog(*dialog);
}
