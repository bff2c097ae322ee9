/*
 * Builds the board of box widgets from the project's work boxes and turns clicks, keys, menu
 * choices and drops into host calls or undo commands. A refresh signal ends in a rebuild of single
 * boxes or of the board, or only sets stale_ while the board is hidden, and showEvent then catches
 * up. During a box drag, dragMoveEvent keeps the landing place in drop_target_, paintEvent draws
 * its bar, and dropEvent uses it before clearing it.
 */
#include "planning/work_area.h"

#include "model/card_commands.h"
#include "model/mime_types.h"
#include "planning/filter_widget.h"
#include "planning/layout_clearing.h"
#include "planning/planner_drag.h"
#include "planning/planner_host.h"
#include "planning/planner_lookups.h"
#include "planning/planner_target.h"
#include "planning/planning_log.h"
#include "planning/work_box_column_flow_layout.h"
#include "planning/work_box_commands.h"
#include "planning/work_box_widget.h"
#include "platform/prompts.h"

#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QUndoStack>

namespace {

// False for an empty list, so an active filter hides an empty box, while _wants_box_for shows it
// when no filter is active.
bool has_passing_card(const FilterWidget& filter, const QList<std::shared_ptr<Card>>& cards)
{
    return std::any_of(cards.cbegin(), cards.cend(), [&](const auto& card) { return filter.matches(*card); });
}

}  // namespace

WorkArea::WorkArea(PlannerHost& host, FilterWidget& filter, QWidget* parent)
    : QWidget(parent), host_(host), filter_(filter), layout_(new WorkBoxColumnFlowLayout(this))
{
    setAcceptDrops(true);
    setFocusPolicy(Qt::ClickFocus);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &WorkArea::show_context_menu);
    layout_->setSpacing(SPACING);
    layout_->setContentsMargins(MARGIN, MARGIN, MARGIN, MARGIN);
    // Passing this as the context ends the connection with the board, so the lambda cannot run on
    // a destroyed one.
    connect(&host_, &PlannerHost::cards_refreshed_in, this,
            [this](const QList<CardContainer>& containers, const QStringList&) { _follow_refresh(containers); });
    connect(&host_, &PlannerHost::all_cards_refreshed, this, &WorkArea::_follow_full_refresh);
}

void WorkArea::rebuild()
{
    qCDebug(lcPlanning) << "Rebuilding WorkArea";
    // The rebuild reads everything afresh from the project, which settles whatever refreshes were
    // missed.
    stale_ = false;
    clear_layout(*layout_);
    const Project& project = host_.project();
    for (const auto& box : project.work_boxes)
        if (_wants_box_for(box->cards))
            layout_->addWidget(new WorkBoxWidget(box, host_, filter_, this));
    if (_wants_box_for(project.uncategorized_cards))
        layout_->addWidget(new UncategorizedWidget(host_, filter_, this));
    qCDebug(lcPlanning) << "WorkArea rebuild complete";
}

void WorkArea::_rebuild_container(const CardContainer& container)
{
    // boxes() includes the loose cards' widget, as it is a WorkBoxWidget too, so one comparison by
    // container serves both kinds.
    for (WorkBoxWidget* box : boxes())
        if (same_container(box->container(), container))
            box->rebuild();
}

void WorkArea::_follow_refresh(const QList<CardContainer>& containers)
{
    if (_waits_for_show()) {
        stale_ = true;
        return;
    }
    // A stale board has missed refreshes that may have named other containers, so rebuilding only
    // those named now could leave old cards elsewhere. A box that must come or go needs the full
    // rebuild as well, because a box's own rebuild changes only the cards inside an existing
    // widget.
    if (stale_ || _shown_boxes_change(containers)) {
        rebuild();
        return;
    }
    for (const CardContainer& container : containers)
        _rebuild_container(container);
}

void WorkArea::_follow_full_refresh()
{
    if (_waits_for_show())
        stale_ = true;
    else
        rebuild();
}

// Asks whether the board would be visible if its window were, so a window that is not on screen
// yet does not count as hiding it. Only the board or a parent below the window being hidden does.
bool WorkArea::_waits_for_show() const { return !isVisibleTo(window()); }

bool WorkArea::_wants_box_for(const QList<std::shared_ptr<Card>>& cards) const
{
    return !filter_.is_active() || has_passing_card(filter_, cards);
}

bool WorkArea::_shown_boxes_change(const QList<CardContainer>& containers) const
{
    const QList<WorkBoxWidget*> shown = boxes();
    const Project& project = host_.project();
    return std::any_of(containers.cbegin(), containers.cend(), [&](const CardContainer& container) {
        // Null for the loose cards, which therefore skip the membership test and are compared like
        // a box.
        const auto* box = std::get_if<std::shared_ptr<WorkBox>>(&container);
        // A box no longer on the board leaves it with the full refresh that took it off.
        if (std::holds_alternative<std::shared_ptr<Scene>>(container) || (box && !project.work_boxes.contains(*box)))
            return false;
        const bool has_box = std::any_of(shown.cbegin(), shown.cend(), [&](const WorkBoxWidget* widget) {
            return same_container(widget->container(), container);
        });
        // Example: under an active filter the last passing card leaves a shown box. has_box is
        // true and the filter wants none, so the board must be rebuilt. When both are true or both
        // false, the set of boxes stays as it is.
        return has_box != _wants_box_for(card_list(project, container));
    });
}

void WorkArea::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Picks up the refreshes that _follow_refresh and _follow_full_refresh only noted while the
    // board was hidden.
    if (stale_)
        rebuild();
}

QList<WorkBoxWidget*> WorkArea::boxes() const
{
    QList<WorkBoxWidget*> list;
    for (int i = 0; i < layout_->count(); ++i)
        if (auto* box = qobject_cast<WorkBoxWidget*>(layout_->itemAt(i)->widget()))
            list.append(box);
    return list;
}

// ---- Menu, clicks and keys ----

void WorkArea::show_context_menu(const QPoint& position)
{
    // Only the board's own background: boxes and cards have menus of their own.
    if (childAt(position))
        return;
    QMenu menu(this);
    fill_context_menu(menu);
    menu.exec(mapToGlobal(position));
}

void WorkArea::fill_context_menu(QMenu& menu)
{
    QAction* add = menu.addAction(tr("Add Card"), this, [this] { host_.add_card(LOOSE_CARDS); });
    // host_.add_card is a callable that may be unset; a disabled entry keeps the lambda above from
    // calling an empty one.
    add->setEnabled(bool(host_.add_card));
    menu.addAction(tr("Add Box"), this, &WorkArea::add_box);
    menu.addAction(tr("Add Stack"), this, [this] { host_.add_stack(); });
}

void WorkArea::add_box()
{
    const std::optional<QString> name =
        prompts().text_input(host_.window().planner_dialog_parent(), tr("Add Box"), tr("Name:"), tr("New Box"));
    // No value means no name was given, and a blank one is refused too. Trimming serves only this
    // test: the name goes to the box as typed.
    if (!name || name->trimmed().isEmpty())
        return;
    // Pushing runs the command's redo at once, so the project has the box when push returns.
    host_.undo_stack().push(new AddWorkBoxCommand(host_.commands(), std::make_shared<WorkBox>(*name)));
}

void WorkArea::mousePressEvent(QMouseEvent* event)
{
    // Other buttons leave the selection alone, so a right click for a menu does not lose it.
    if (event->button() == Qt::LeftButton && !_is_selectable_descendant(childAt(event->position().toPoint())))
        host_.planner_clear_selection();
    QWidget::mousePressEvent(event);
}

void WorkArea::keyPressEvent(QKeyEvent* event)
{
    const bool delete_key = event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace;
    // The level check must come first: std::get below throws when a selected item is not a card.
    // Other keys and levels go to the base class.
    if (!delete_key || host_.planner_selection_level() != PlannerLevel::Card) {
        QWidget::keyPressEvent(event);
        return;
    }
    QList<std::shared_ptr<Card>> cards;
    for (const StoryObject& item : host_.planner_selection_items())
        cards.append(std::get<std::shared_ptr<Card>>(item));
    host_.delete_cards_by_objects(cards);
    event->accept();
}

// ---- Box drags ----

QList<BoardColumn> WorkArea::_board_columns() const
{
    QList<BoardColumn> columns;
    // Numbers run on from column to column: columns of two and one widgets get 0, 1 and 2. They
    // agree with the indexes in boxes(), which _drop_work_box relies on.
    int number = 0;
    for (const QList<QLayoutItem*>& column : layout_->columns()) {
        BoardColumn board_column;
        for (QLayoutItem* item : column) {
            board_column.numbers.append(number++);
            board_column.rects.append(item->geometry());
            if (qobject_cast<UncategorizedWidget*>(item->widget()))
                board_column.accepts_stacking = false;
        }
        columns.append(board_column);
    }
    return columns;
}

std::optional<WorkBoxTarget> WorkArea::_wb_target_for_pos(const QPoint& position) const
{
    // The leading :: picks the free function; without it the name would find this member, which
    // takes only a point.
    return ::_wb_target_for_pos(_board_columns(), position);
}

std::pair<int, bool> WorkArea::_flat_index_for_target(const WorkBoxTarget& target) const
{
    const QList<std::shared_ptr<WorkBox>>& work_boxes = host_.project().work_boxes;
    // List positions of the shown boxes only; the loose cards' widget has a null work_box and is
    // left out. If the filter hides the second of three boxes, this is {0, 2}, and a target before
    // the second shown widget becomes position 2.
    QList<int> shown_positions;
    for (const WorkBoxWidget* box : boxes())
        if (box->work_box)
            shown_positions.append(int(work_boxes.indexOf(box->work_box)));
    return {work_box_position_for_flat_index(target.flat_index, shown_positions), target.stacked};
}

void WorkArea::_set_drop_target(std::optional<WorkBoxTarget> target)
{
    // Move events come in quick succession, and most stay within one target; a repaint is needed
    // only when the place or its bar changes.
    if (drop_target_ == target)
        return;
    drop_target_ = std::move(target);
    update();
}

void WorkArea::dragEnterEvent(QDragEnterEvent* event)
{
    const QMimeData& mime = *event->mimeData();
    if (mime.hasFormat(WORKBOX_MIME) || accepts_card_drag(mime))
        event->acceptProposedAction();
    else
        event->ignore();
}

void WorkArea::dragMoveEvent(QDragMoveEvent* event)
{
    const QMimeData& mime = *event->mimeData();
    if (mime.hasFormat(WORKBOX_MIME)) {
        _set_drop_target(_wb_target_for_pos(event->position().toPoint()));
        event->acceptProposedAction();
    } else if (accepts_card_drag(mime)) {
        // Cards get no bar, as the point of the drop makes no difference on free space.
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void WorkArea::dragLeaveEvent(QDragLeaveEvent* event)
{
    _set_drop_target(std::nullopt);
    QWidget::dragLeaveEvent(event);
}

void WorkArea::dropEvent(QDropEvent* event)
{
    const QMimeData& mime = *event->mimeData();
    if (mime.hasFormat(WORKBOX_MIME)) {
        // Must run before the target is cleared: _drop_work_box reads drop_target_ and without one
        // would put the box after the last shown widget.
        _drop_work_box(dragged_id(mime, WORKBOX_MIME));
        _set_drop_target(std::nullopt);
        event->acceptProposedAction();
        return;
    }
    _set_drop_target(std::nullopt);
    // Free space: the cards join the end of the loose cards.
    settle_drop(*event, host_.drop_cards(mime, LOOSE_CARDS, int(host_.project().uncategorized_cards.size())));
}

void WorkArea::_drop_work_box(const QString& box_id)
{
    const auto box = find_workbox_by_id(host_.project(), box_id);
    // An id that belongs to no box of this project is ignored.
    if (!box)
        return;
    const QList<BoardColumn> columns = _board_columns();
    std::optional<WorkBoxTarget> target = drop_target_;
    // Without a target the box goes to the end, in a column of its own: if the last widget shown
    // has number 4, the flat index is 5.
    if (!target && !columns.isEmpty())
        target = WorkBoxTarget{columns.last().numbers.last() + 1, false, {}};
    if (!target)
        return;
    // A stacked target carries the number of the box above it plus one. For a dragged box at shown
    // index 2, a target under itself is therefore 3, which the test below looks for.
    const QList<WorkBoxWidget*> shown = boxes();
    const auto own_widget =
        std::find_if(shown.cbegin(), shown.cend(), [&](const auto* widget) { return widget->work_box == box; });
    // Under itself is no place to go.
    if (target->stacked && own_widget != shown.cend() && target->flat_index == own_widget - shown.cbegin() + 1)
        return;
    const auto [position, stacked] = _flat_index_for_target(*target);
    // Positions are gaps counted with the box still in the list, so the gaps on both sides of it
    // mean no move: for a box at 2 these are 2 and 3. A different stack flag alone still makes a
    // command.
    const int from = int(host_.project().work_boxes.indexOf(box));
    // Dropped where it already is: nothing moves and no undo step is made.
    if ((position == from || position == from + 1) && stacked == box->stack_with_previous)
        return;
    host_.undo_stack().push(new MoveWorkBoxCommand(host_.commands(), from, position, stacked));
}

void WorkArea::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    if (!drop_target_)
        return;
    QPainter painter(this);
    // Child widgets paint over their parent, so a box can cover any part of the bar that reaches
    // under it.
    painter.fillRect(drop_target_->indicator, DROP_LINE_COLOUR);
}

#include "moc_work_area.cpp"
