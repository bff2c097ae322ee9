/*
 * Forwards quick capture's requests to the Sources adapter, the window and the compass, adding a
 * decision only for the book inserts.
 */
#include "app/rozodez_adapter.h"

#include "app/gallery_adapter.h"
#include "app/main_window.h"
#include "writer/compass_controller.h"
#include "writer/writer_controller.h"

#include <QTabWidget>

GalleryHost& RozodezAdapter::sources_host() { return sources_; }

QString RozodezAdapter::outliner_current_id() const { return sources_.outliner_current_id(); }

GalleryWidget* RozodezAdapter::built_sources_tab() { return window_.gallery_page(); }

InsertsController* RozodezAdapter::shown_book_inserts()
{
    // Both must hold: the Writer tab is in front and a scene is open. Otherwise the caller gets
    // null.
    if (window_.tabs()->currentWidget() != window_.tab_page(QStringLiteral("writer"))
        || !window_.components().writer.current_scene())
        return nullptr;
    return compass_.book_inserts();  // none outside Book mode
}

void RozodezAdapter::rebuild_compass() { compass_.rebuild(); }
