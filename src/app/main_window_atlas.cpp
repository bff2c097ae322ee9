// The Atlas tab in the window: built lazily in slices, told to synchronise after New, Open and
// card edits.
#include "app/atlas_adapter.h"
#include "app/main_window.h"
#include "atlas/inventory_app.h"

InventoryApp* MainWindow::atlas_page() const { return qobject_cast<InventoryApp*>(atlas_tab_); }

InventoryApp* MainWindow::_make_atlas()
{
    return new InventoryApp(*context_, *atlas_adapter_, nullptr, StagedBuildMode::InStages);
}
