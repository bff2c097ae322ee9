// The index-card view as the window serves it: the outliner rows it navigates to, and the
// refreshes that reach the view shown in the Writer's editor area.
#include "app/main_window.h"

#include "outline/child_item_container.h"
#include "outline/index_card_view.h"
#include "outline/outliner_model.h"
#include "outline/outliner_tree_view.h"
#include "platform/guarded.h"

#include <QLoggingCategory>
#include <QSplitter>

// Finds the index-card view now shown in the editor area and passes refreshes of differing depth
// to it: a refresh from the model, a repopulated container, or new text in the cards already
// there. Each of them looks the view up afresh and does nothing to the cards when none is shown,
// so callers need not check first.
Q_LOGGING_CATEGORY(lcIndexCardHost, "app.index_cards")

QModelIndex MainWindow::_outliner_index_for_obj(const OutlineObject& object) const
{
    return outliner_model->_find_index(object);
}

IndexCardView* MainWindow::_shown_index_card_view() const
{
    if (!editor_area)
        return nullptr;
    // Several views can be children at once, since a replaced one is hidden before its deferred
    // deletion. isHidden() is true only for an explicit hide, so a view still counts while its tab
    // is in the background.
    for (IndexCardView* view : editor_area->findChildren<IndexCardView*>())
        if (!view->isHidden())
            return view;
    return nullptr;
}

void MainWindow::refresh_current_index_cards()
{
    if (!outliner)
        return;
    const QString type = outline_type_name(OutlinerModel::object_at(outliner->currentIndex()));
    if (type != QLatin1String("Book") && type != QLatin1String("Act") && type != QLatin1String("Chapter"))
        return;
    if (IndexCardView* view = _shown_index_card_view())
        view->_refresh_from_model(false);
    else
        qCDebug(lcIndexCardHost) << "No index-card view shown; nothing to refresh";
}

void MainWindow::_refresh_index_cards_if_visible()
{
    guarded(lcIndexCardHost(), "Could not refresh index cards:", [this] {
        if (IndexCardView* view = _shown_index_card_view()) {
            view->items_container->populate_widgets();
            view->update();
        }
    });
}

void MainWindow::_sync_index_cards_text(const OutlineObject& object)
{
    IndexCardView* view = _shown_index_card_view();
    if (!view)
        return;
    guarded(lcIndexCardHost(), "Could not reload the index-card header:", [view] { view->reload_header(); });
    // An object without an identity matches every card; otherwise only cards for that same object
    // reload. Each is guarded separately, so one failure does not stop the rest.
    for (ChildItemWidget* card : std::as_const(view->items_container->item_widgets))
        if (identity(object) == nullptr || same_object(card->child_model, object))
            guarded(lcIndexCardHost(), "Could not reload an index card:", [card] { card->update_from_model(); });
}

void MainWindow::_commit_index_card_titles()
{
    if (IndexCardView* view = _shown_index_card_view())
        view->commit_pending_titles();
}
