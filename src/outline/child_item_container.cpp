/*
 * Keeps a grid of card widgets in step with the children of one outline object. Edits never
 * rearrange the cards directly: _change_children runs them on the outliner model, and _populate
 * then matches cards to the resulting children and _update_layout places them by their position in
 * item_widgets. A populate can be spread over several timer turns, so work that relies on the
 * complete card order calls _finish_populating first. During a drag, _drop_slot turns a point into
 * an insertion index, which both the highlight and the drop use.
 */
#include "outline/child_item_container.h"

#include "model/mime_types.h"
#include "outline/drag_handle.h"
#include "outline/index_card_host.h"
#include "outline/limited_text_edits.h"
#include "outline/outliner_model.h"
#include "platform/clock.h"
#include "platform/svg_tint.h"

#include <QContextMenuEvent>
#include <QGridLayout>
#include <QLoggingCategory>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <cstdlib>

Q_LOGGING_CATEGORY(lcIndexCardGrid, "outline.index_cards")

namespace {

// Equals the grid's left and right margins of 10 pixels each, so the column count is worked out
// from the width the cards can use.
constexpr int GRID_SIDE_ALLOWANCE = 20;
constexpr int GRID_EXTRA_HEIGHT = 80;
constexpr int EMPTY_GRID_HEIGHT = 160;
constexpr int EMPTY_GRID_BUTTON_SIDE = 120;
// How far from a card's centre a pointer between cards still finds it.
constexpr int CLOSEST_CARD_COLUMN_REACH = 160;
constexpr int CLOSEST_CARD_ROW_REACH = 175;
// A sliced populate's share of one turn of the event loop, leaving the rest of the turn's 50 ms
// to the window's own work; yet each slice makes at least a row of cards at the usual width, so a
// small grid is whole at once.
constexpr qint64 CARD_SLICE_MS = 12;
constexpr int CARDS_PER_SLICE_AT_LEAST = 4;
const QColor ADD_FIRST_CARD_ICON_COLOR(QStringLiteral("#439274"));

// Any text passes here, so a foreign text drag is accepted while it hovers; dropEvent still
// refuses it unless it names a card of this grid.
bool is_card_drag(const QMimeData* data)
{
    return data && (data->hasFormat(CHILD_ITEM_WIDGET_MIME) || data->hasText());
}

QPushButton* empty_grid_add_button()
{
    auto* button = new QPushButton;
    button->setFixedSize(EMPTY_GRID_BUTTON_SIDE, EMPTY_GRID_BUTTON_SIDE);
    button->setIcon(
        QIcon(tinted_svg_pixmap(QStringLiteral("icons/add-index.svg"), QSize(48, 48), ADD_FIRST_CARD_ICON_COLOR)));
    button->setIconSize(QSize(48, 48));
    button->setCursor(Qt::PointingHandCursor);
    // The sizes again in the sheet: the application's button rules would otherwise shrink it.
    button->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: 2px dashed #cacaca; "
                                         "border-radius: 8px; padding: 0px; min-width: %1px; max-width: %1px; "
                                         "min-height: %1px; max-height: %1px; }"
                                         "QPushButton:hover { border-color: #439274; "
                                         "background: rgba(67, 146, 116, 0.08); }")
                              .arg(EMPTY_GRID_BUTTON_SIDE - 4));
    return button;
}

}  // namespace

ChildItemContainer::ChildItemContainer(IndexCardHost& host, const OutlineObject& parent_object, QWidget* parent)
    : QWidget(parent), host(host), item_model(parent_object), child_type(outline_child_type(parent_object))
{
    setAcceptDrops(true);
    grid = new QGridLayout(this);
    grid->setContentsMargins(10, 10, 10, 10);
    grid->setSpacing(10);
    grid->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    add_button = empty_grid_add_button();
    add_button->setParent(this);
    add_button->hide();
    connect(add_button, &QPushButton::clicked, this, &ChildItemContainer::_add_first_card);
    // Single shot with no delay: each slice runs when control is back in the event loop, and
    // _populate starts the timer again only while cards are owed.
    slice_timer_.setSingleShot(true);
    slice_timer_.setInterval(0);
    connect(&slice_timer_, &QTimer::timeout, this, &ChildItemContainer::populate_widgets_in_slices);
}

QString ChildItemContainer::_child_label() const { return host.get_structure_label(child_type); }

// Matches by the identity of the outline object. The result is nullptr for a child whose card a
// sliced populate has yet to make, as well as for a child not in this grid.
ChildItemWidget* ChildItemContainer::_card_for(const OutlineObject& child) const
{
    const auto found = std::find_if(item_widgets.begin(), item_widgets.end(),
                                    [&](const ChildItemWidget* card) { return same_object(card->child_model, child); });
    return found == item_widgets.end() ? nullptr : *found;
}

void ChildItemContainer::populate_widgets() { _populate(std::nullopt); }

// Also the timer's slot, so every turn gets a new deadline of its own.
void ChildItemContainer::populate_widgets_in_slices() { _populate(current_clock().monotonic_ms() + CARD_SLICE_MS); }

void ChildItemContainer::_finish_populating()
{
    if (is_populating())
        populate_widgets();
}

void ChildItemContainer::_populate(std::optional<qint64> deadline_ms)
{
    const QList<OutlineObject> children = items();
    QList<ChildItemWidget*> cards;
    int made = 0;
    bool owes_cards = false;
    for (const OutlineObject& child : children) {
        if (ChildItemWidget* card = _card_for(child)) {
            // The loop goes on after the deadline rather than stopping, because later children may
            // already have cards. Those must reach `cards`, or the clean-up below would discard
            // them. With no cards yet and the time used up, four are made and the rest are left.
            cards.append(card);
        } else if (deadline_ms && made >= CARDS_PER_SLICE_AT_LEAST && current_clock().monotonic_ms() >= *deadline_ms) {
            owes_cards = true;
        } else {
            cards.append(new ChildItemWidget(child, *this));
            ++made;
        }
    }
    for (ChildItemWidget* card : std::as_const(item_widgets))
        if (!cards.contains(card)) {
            grid->removeWidget(card);
            card->hide();
            // Later: the card may be inside its own delete button's click.
            card->deleteLater();
        }
    // Both fields must be set before the layout runs: it places item_widgets but takes the grid's
    // height from child_count_.
    item_widgets = cards;
    child_count_ = children.size();
    _update_layout();
    // The timer is also the state behind is_populating, so a full populate must stop it to cancel
    // a slice still waiting.
    if (owes_cards)
        slice_timer_.start();
    else
        slice_timer_.stop();
}

void ChildItemContainer::_update_layout()
{
    // A width of 980 gives (980 - 20) / 320 = 3 columns; a width of 200 gives 0, which is raised
    // to 1 so the divisions below stay valid.
    max_cols = std::max(1, (width() - GRID_SIDE_ALLOWANCE) / COLUMN_WIDTH);
    // Forgetting the entries is enough, since update_card_color below puts the plain border back
    // on every card.
    highlighted.clear();
    // Only the cards whose cell changes are taken out and put back: placing every card again
    // makes the grid measure all of them anew, which for one card added to a large grid is most
    // of the window's work.
    for (int i = 0; i < item_widgets.size(); ++i) {
        ChildItemWidget* card = item_widgets[i];
        const int row = i / max_cols;
        const int column = i % max_cols;
        // The indexOf test catches a card that is not in the grid yet, whatever cell it has
        // recorded.
        if (card->grid_row != row || card->grid_column != column || grid->indexOf(card) < 0) {
            grid->removeWidget(card);
            card->grid_row = row;
            card->grid_column = column;
            grid->addWidget(card, row, column, Qt::AlignTop | Qt::AlignLeft);
        }
        card->update_card_color();
    }
    // Asks for children, not cards, so the add button stays away while cards are still to come.
    if (child_count_ == 0) {
        if (grid->indexOf(add_button) < 0)
            grid->addWidget(add_button, 0, 0);
        add_button->show();
        setMinimumHeight(EMPTY_GRID_HEIGHT);
        return;
    }
    grid->removeWidget(add_button);
    add_button->hide();
    // Room for every child, so the scroll range stays put while a sliced populate adds cards.
    const int rows = (int(child_count_) + max_cols - 1) / max_cols;
    // Seven children in 3 columns need (7 + 2) / 3 = 3 rows, so 3 * 285 + 80 = 935 pixels.
    setMinimumHeight(rows * ROW_HEIGHT + GRID_EXTRA_HEIGHT);
}

// Compares the child list before and after, so an edit the outliner refuses leaves the project
// unmarked. The populate at the end has no deadline: when this returns, each child has its card,
// which add_item relies on to find the new one.
void ChildItemContainer::_change_children(const std::function<void(OutlinerModel&)>& change)
{
    const QList<OutlineObject> before = items();
    change(host.outliner_model());
    if (items() != before)
        host.mark_project_changed();
    populate_widgets();
}

ChildItemWidget* ChildItemContainer::add_item(std::optional<int> after_index)
{
    const OutlineObject child = new_outline_object(child_type, tr("New %1").arg(_child_label()));
    _change_children([&](OutlinerModel& outliner) {
        outliner.add_child(item_model, child);
        QList<OutlineObject> order = items();
        const qsizetype added_at = order.indexOf(child);
        // Nothing to move when no place was asked for, when the outliner did not take the child,
        // or when it already stands there. With five children and after_index 1, the new child
        // arrives at 5 and moves to 2; with after_index 4 it is already at 5.
        if (!after_index || *after_index < 0 || added_at < 0 || *after_index + 1 >= added_at)
            return;
        order.move(added_at, *after_index + 1);
        outliner.reorder_children(item_model, order);
    });
    return _card_for(child);
}

void ChildItemContainer::remove_item(ChildItemWidget* card)
{
    // Takes its own copy of the child, because the edit ends by hiding the card and queueing it
    // for deletion.
    const OutlineObject child = card->child_model;
    _change_children([&](OutlinerModel& outliner) { outliner.remove_child(item_model, child); });
}

// Waits for the event loop so the key press or click under way ends before focus moves. The card
// is the timer's context, so a card deleted meanwhile is never called; a null card is ignored.
void ChildItemContainer::_focus_title_later(ChildItemWidget* card)
{
    if (card)
        QTimer::singleShot(0, card, &ChildItemWidget::focus_title);
}

void ChildItemContainer::_add_first_card() { _focus_title_later(add_item()); }

// Forward goes from title to summary, then to the next card's title, and past the last summary
// adds a card. Backward goes the opposite way and stays put at the first title. Unfinished cards
// are made first, or the last card made so far would pass for the end and Tab would add an
// unwanted child.
void ChildItemContainer::focus_next_field(ChildItemWidget* card, CardField field, bool backward)
{
    _finish_populating();
    const qsizetype index = item_widgets.indexOf(card);
    if (index < 0)
        return;
    if (!backward) {
        if (field == CardField::title)
            card->focus_summary();
        else if (index + 1 < item_widgets.size())
            item_widgets[index + 1]->focus_title();
        else
            _focus_title_later(add_item());
        return;
    }
    if (field == CardField::summary)
        card->focus_title();
    else if (index > 0)
        item_widgets[index - 1]->focus_summary();
}

// childAt gives the innermost widget, such as a text field, so the search climbs through the
// parents until it meets a card or this container.
ChildItemWidget* ChildItemContainer::get_card_at_pos(const QPoint& point) const
{
    for (QWidget* widget = childAt(point); widget && widget != this; widget = widget->parentWidget())
        if (auto* card = qobject_cast<ChildItemWidget*>(widget))
            return item_widgets.contains(card) ? card : nullptr;
    return nullptr;
}

// Cards too far to the side are skipped, then the smallest vertical distance wins, the earlier
// card on a tie. A best distance of 175 still counts and 176 does not; with no candidate the
// distance stays INT_MAX and the result is nullptr.
ChildItemWidget* ChildItemContainer::_find_closest_card(const QPoint& point) const
{
    ChildItemWidget* closest = nullptr;
    int closest_distance = INT_MAX;
    for (ChildItemWidget* card : item_widgets) {
        const QPoint centre = card->geometry().center();
        if (std::abs(centre.x() - point.x()) > CLOSEST_CARD_COLUMN_REACH)
            continue;
        if (const int distance = std::abs(centre.y() - point.y()); distance < closest_distance) {
            closest_distance = distance;
            closest = card;
        }
    }
    return closest_distance <= CLOSEST_CARD_ROW_REACH ? closest : nullptr;
}

QMenu* ChildItemContainer::create_context_menu(const QPoint& point)
{
    _finish_populating();
    auto* menu = new QMenu(this);
    const QString label = _child_label();
    // Guarded because the menu stays open after this method returns and the card may be deleted
    // before an entry is chosen. "Add" then finds no index and appends at the end; "Delete" does
    // nothing.
    const QPointer<ChildItemWidget> card = get_card_at_pos(point);
    connect(menu->addAction(tr("Add %1").arg(label)), &QAction::triggered, this, [this, card] {
        const qsizetype index = item_widgets.indexOf(card.data());
        add_item(index >= 0 ? std::optional<int>(int(index)) : std::nullopt);
    });
    if (card)
        connect(menu->addAction(tr("Delete %1").arg(label)), &QAction::triggered, this, [this, card] {
            if (card)
                remove_item(card);
        });
    return menu;
}

void ChildItemContainer::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = create_context_menu(event->pos());
    // popup returns at once, so the menu has to delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

std::optional<ChildItemContainer::DropSlot> ChildItemContainer::_drop_slot(const QPoint& point) const
{
    ChildItemWidget* target = get_card_at_pos(point);
    if (!target)
        target = _find_closest_card(point);
    if (!target)
        return std::nullopt;
    const QRect area = target->geometry();
    // The clamp matters for a point outside the nearest card: left of it counts as 0, right of it
    // as the full width. On a card 300 wide, offset 149 is the left half and 150 the right. For
    // the card at index 2 these give slots 2 and 3.
    const bool left_half = std::clamp(point.x() - area.x(), 0, area.width()) < area.width() / 2;
    return DropSlot{target, int(item_widgets.indexOf(target)) + (left_half ? 0 : 1), left_half};
}

void ChildItemContainer::_show_drop_highlight(const DropSlot& slot)
{
    const int count = int(item_widgets.size());
    // At either end of the order only one card borders the slot; everywhere else both index - 1
    // and index are valid cards.
    if (slot.index == 0 || slot.index == count) {
        highlighted = {{slot.target, slot.index == 0 ? DropEdge::left : DropEdge::right}};
    } else {
        ChildItemWidget* before = item_widgets[slot.index - 1];
        ChildItemWidget* after = item_widgets[slot.index];
        // Cards side by side share one line across the gap; across a row break the line stays
        // on the card the pointer is over.
        if (before->grid_row == after->grid_row && before->grid_column + 1 == after->grid_column)
            highlighted = {{before, DropEdge::right}, {after, DropEdge::left}};
        else
            highlighted = {{slot.target, slot.left_half ? DropEdge::left : DropEdge::right}};
    }
    for (const auto& [card, edge] : std::as_const(highlighted))
        card->show_drop_edge(edge);
}

// Resets every card, not just the highlighted ones; a card whose style is already plain skips the
// restyling.
void ChildItemContainer::_clear_drop_highlight()
{
    for (ChildItemWidget* card : std::as_const(item_widgets))
        card->update_card_color();
    highlighted.clear();
}

void ChildItemContainer::dragEnterEvent(QDragEnterEvent* event)
{
    // Makes the owed cards at the start of the drag, so the moves that follow measure against the
    // full grid.
    _finish_populating();
    if (!is_card_drag(event->mimeData())) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void ChildItemContainer::dragMoveEvent(QDragMoveEvent* event)
{
    if (!is_card_drag(event->mimeData())) {
        event->ignore();
        return;
    }
    // The old line goes first, so a pointer that has moved out of reach of all cards leaves no
    // highlight behind.
    _clear_drop_highlight();
    if (const std::optional<DropSlot> slot = _drop_slot(event->position().toPoint()))
        _show_drop_highlight(*slot);
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void ChildItemContainer::dragLeaveEvent(QDragLeaveEvent* event)
{
    _clear_drop_highlight();
    QWidget::dragLeaveEvent(event);
}

void ChildItemContainer::dropEvent(QDropEvent* event)
{
    _finish_populating();
    _clear_drop_highlight();
    // The identity is only compared with the addresses of this grid's cards, never followed as a
    // pointer. A drag without one, or from another grid, matches nothing and is ignored.
    const std::optional<quintptr> identity = child_item_drag_identity(event->mimeData());
    const auto dragged = std::find_if(item_widgets.begin(), item_widgets.end(),
                                      [&](const ChildItemWidget* card) { return identity == quintptr(card); });
    if (dragged == item_widgets.end()) {
        event->ignore();
        return;
    }
    const int from = int(dragged - item_widgets.begin());
    const std::optional<DropSlot> slot = _drop_slot(event->position().toPoint());
    // A drop with no card within reach goes to the end.
    const int drop_index = slot ? slot->index : int(item_widgets.size());
    event->setDropAction(Qt::MoveAction);
    event->accept();
    // For the card at 2, slot 2 is its own left side and slot 3 its own right side; neither
    // changes the order.
    if (drop_index == from || drop_index == from + 1) {
        qCDebug(lcIndexCardGrid) << "Card dropped on its own place; order unchanged";
        return;
    }
    QList<OutlineObject> order;
    for (const ChildItemWidget* card : std::as_const(item_widgets))
        order.append(card->child_model);
    // The slot was counted with the dragged card still in place, so moving it later in the order
    // shifts the target down by one: from 1 to slot 4 is move(1, 3), while from 3 to slot 1 is
    // move(3, 1).
    order.move(from, drop_index > from ? drop_index - 1 : drop_index);
    _change_children([&](OutlinerModel& outliner) { outliner.reorder_children(item_model, order); });
}

void ChildItemContainer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // With no width the layout would fall back to one column and move the cards for nothing.
    if (width() > 0)
        _update_layout();
}

#include "moc_child_item_container.cpp"
