/*
 * Stacks the planner's rows in one column and turns mouse, key and drag events on them into edits
 * made through the host and its undo stack. Rows that arrive or leave raise child events, which
 * prepare new headings and queue a rebuild of the summary notes; the notes are extra rows that
 * set_rows() has to step around. Events on headings come in through an event filter, while those
 * on the empty space reach the widget's own handlers. A chapter drag is spread over several events
 * that share `drop_gap_`: moving sets it, painting draws it, and leaving or dropping clears it.
 */
#include "planning/planner_flow.h"

#include "model/mime_types.h"
#include "model/structure_commands.h"
#include "planning/merge_split_menu.h"
#include "planning/planner_drag.h"
#include "planning/planner_heading_row.h"
#include "planning/planner_host.h"
#include "planning/planner_lookups.h"
#include "planning/planner_target.h"
#include "planning/summary_box.h"
#include "planning/chapter_scenes_container.h"
#include "planning/layout_clearing.h"

#include <QAbstractScrollArea>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScopeGuard>
#include <QTimer>
#include <QUndoStack>
#include <QVBoxLayout>

namespace {

// How far up from the widget under an event a heading row is looked for.
constexpr int HEADING_SEARCH_DEPTH = 8;
// Marks the notes the flow puts under headings, which it takes out again on every sync.
constexpr char INJECTED_NOTE_PROPERTY[] = "_planner_summary_box";

// The widget itself counts as the first step, so it and up to seven ancestors are tried. An object
// that is not a widget gives null.
PlannerHeadingRow* heading_at_or_above(QObject* object)
{
    QWidget* widget = qobject_cast<QWidget*>(object);
    for (int depth = 0; widget && depth < HEADING_SEARCH_DEPTH; ++depth, widget = widget->parentWidget())
        if (auto* heading = qobject_cast<PlannerHeadingRow*>(widget))
            return heading;
    return nullptr;
}

// Trimmed, so that a summary of nothing but spaces counts as empty and gets no note. A target that
// is neither act nor chapter has none.
QString heading_summary(const PlannerHeadingRow& heading)
{
    if (const auto* act = std::get_if<std::shared_ptr<Act>>(&heading._planner_target_obj))
        return (*act)->summary.trimmed();
    if (const auto* chapter = std::get_if<std::shared_ptr<Chapter>>(&heading._planner_target_obj))
        return (*chapter)->summary.trimmed();
    return {};
}

}  // namespace

TimelineContentWidget::TimelineContentWidget(PlannerHost& host, QWidget* parent)
    : QWidget(parent), host_(host)
{
    // Made here rather than in the list above: its arrival is a child event, which reads members
    // that are only initialised by then.
    timeline_layout = new QVBoxLayout(this);
    setProperty("class", QStringLiteral("plannerbg"));
    // Without this attribute a QWidget subclass doesn't paint the background its style sheet sets.
    setAttribute(Qt::WA_StyledBackground);
    // A plain QWidget takes no focus by default, and keyPressEvent() needs it to see the Delete
    // key.
    setFocusPolicy(Qt::ClickFocus);
    setAcceptDrops(true);
    timeline_layout->setSpacing(0);
    timeline_layout->setContentsMargins(0, 0, 0, 0);
    timeline_layout->setAlignment(Qt::AlignTop);
}

// ---- Rows ----

QList<QWidget*> TimelineContentWidget::rows() const
{
    // Layout items without a widget are left out, so a position in this list need not be the
    // layout's index. Being a copy, it can be walked while rows are taken out of the layout.
    QList<QWidget*> widgets;
    for (int i = 0; i < timeline_layout->count(); ++i)
        if (QWidget* widget = timeline_layout->itemAt(i)->widget())
            widgets.append(widget);
    return widgets;
}

void TimelineContentWidget::clear_rows() { clear_layout(*timeline_layout); }

// Inserts at a layout index, notes included; a negative index appends. Taking in a row that was
// not yet a child raises the child event that prepares headings and queues the note sync.
void TimelineContentWidget::add_row(QWidget* row, int index)
{
    timeline_layout->insertWidget(index, row);
    // Shown now rather than at the next turn of the event loop, so the flow can be measured at once.
    row->show();
}

// Leaves the layout at once but stays a child until the event loop deletes it, hence the hide().
// The late deletion lets a row be removed while one of its own handlers is still running.
void TimelineContentWidget::remove_row(QWidget* row)
{
    timeline_layout->removeWidget(row);
    row->hide();
    row->deleteLater();
}

// Puts the replacement in before the old row goes, with painting off so that the two are not seen
// together. If `row` is not in the layout, the replacement goes to the end.
void TimelineContentWidget::replace_row(QWidget* row, QWidget* replacement)
{
    setUpdatesEnabled(false);
    const int index = timeline_layout->indexOf(row);
    add_row(replacement, index < 0 ? timeline_layout->count() : index);
    remove_row(row);
    setUpdatesEnabled(true);
}

// Makes the flow show `wanted` in that order, keeping the widgets that are already there and
// deleting rows not listed. Notes stay where they are: with A, note, B, C and a wanted order of A,
// C, B, the cursor passes A and the note, C moves from 3 to 2, and B is then found in place at 3.
void TimelineContentWidget::set_rows(const QList<QWidget*>& wanted)
{
    const QSet<QWidget*> kept(wanted.cbegin(), wanted.cend());
    for (QWidget* row : rows())
        if (!is_summary_note(row) && !kept.contains(row))
            remove_row(row);
    bool moved = false;
    int at = 0;
    for (QWidget* row : wanted) {
        while (at < timeline_layout->count() && is_summary_note(timeline_layout->itemAt(at)->widget()))
            ++at;
        // Every row above `at` is in place, so a row of the flow is never above it.
        const int index = timeline_layout->indexOf(row);
        if (index < 0) {
            add_row(row, at);
        } else if (index != at) {
            // The row was below `at`, so taking it out does not shift the slot it goes into.
            timeline_layout->removeWidget(row);
            timeline_layout->insertWidget(at, row);
            moved = true;
        }
        ++at;
    }
    // Rows that come or go bring the notes in line by themselves.
    if (moved)
        _schedule_summary_sync();
}

bool TimelineContentWidget::is_summary_note(const QWidget* row)
{
    return row && row->property(INJECTED_NOTE_PROPERTY).toBool();
}

// ---- Summary notes ----

QList<SummaryBox*> TimelineContentWidget::summary_notes() const
{
    QList<SummaryBox*> notes;
    // The cast rests on the marker property, so that property must be set on nothing but a
    // SummaryBox.
    for (QWidget* row : rows())
        if (is_summary_note(row))
            notes.append(static_cast<SummaryBox*>(row));
    return notes;
}

// Rebuilds the notes from scratch: takes out the old ones, then puts one under each heading whose
// act or chapter has a summary. The running flag matters because inserting a note is itself a
// child event, which would otherwise queue the next sync without end.
void TimelineContentWidget::sync_summary_boxes()
{
    if (summary_sync_running_)
        return;
    summary_sync_running_ = true;
    // Runs on both ways out, also when summaries are switched off. It is declared before `hold`
    // and so destroyed after it, which means the host resizes the content once the layout is
    // released.
    const auto done = qScopeGuard([this] {
        summary_sync_running_ = false;
        host_._resize_timeline_content();
    });
    for (SummaryBox* note : summary_notes()) {
        timeline_layout->removeWidget(note);
        // Unparented at once, so that its later deletion is no child event of the flow.
        note->hide();
        note->setParent(nullptr);
        note->deleteLater();
    }
    if (!host_.window().show_planner_summaries())
        return;
    // Laid out once, when every note is in.
    const LayoutHold hold(timeline_layout);
    // count() is read afresh on each turn because the notes inserted below make the layout longer.
    for (int i = 0; i < timeline_layout->count(); ++i) {
        const auto* heading = qobject_cast<PlannerHeadingRow*>(timeline_layout->itemAt(i)->widget());
        if (!heading)
            continue;
        const QString text = heading_summary(*heading);
        if (text.isEmpty())
            continue;
        const bool act = !heading->is_chapter();
        auto* note = new SummaryBox(heading->_planner_item_type,
                                    act ? ACT_NOTE_INDENT : ChapterScenesContainer::SCENE_LEFT_INDENT);
        note->setProperty(INJECTED_NOTE_PROPERTY, true);
        note->set_text(text);
        // The increment places the note right below its heading and makes the loop step over it: a
        // heading at 2 gets its note at 3, and the search goes on at 4.
        timeline_layout->insertWidget(++i, note);
        note->show();
    }
}

// Folds a burst of requests into one sync: the first sets the flag and starts the timer, and later
// ones return until it fires. Requests made while a sync is running are dropped, since they come
// from the sync's own inserts. With `this` as context, the timer does not fire after the widget is
// gone.
void TimelineContentWidget::_schedule_summary_sync()
{
    if (summary_sync_running_ || std::exchange(summary_sync_scheduled_, true))
        return;
    QTimer::singleShot(0, this, [this] {
        summary_sync_scheduled_ = false;
        sync_summary_boxes();
    });
}

// ---- Heading rows ----

void TimelineContentWidget::childEvent(QChildEvent* event)
{
    QWidget::childEvent(event);
    // A child built with this widget as its parent is not yet a PlannerHeadingRow when ChildAdded
    // arrives, so the cast fails then; ChildPolished comes once it is complete. A finished row
    // that is reparented here is caught by ChildAdded already.
    switch (event->type()) {
    case QEvent::ChildAdded:
    case QEvent::ChildPolished:
        _prepare_heading(event->child());
        if (event->type() == QEvent::ChildAdded)
            _schedule_summary_sync();
        break;
    case QEvent::ChildRemoved:
        // The child may be half destroyed by now, so its pointer serves as a key and nothing more.
        // If it stayed in the set, a later heading at the same address would be taken for a
        // prepared one.
        prepared_headings_.remove(event->child());
        _schedule_summary_sync();
        break;
    default:
        break;
    }
}

// The parent may be given after construction, so the viewport's filter is installed on showing.
// Both install steps skip what they have done before, so showing the widget again is harmless.
void TimelineContentWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    _ensure_alt_filters_installed();
    _install_viewport_filter();
    _schedule_summary_sync();
}

void TimelineContentWidget::_ensure_alt_filters_installed()
{
    for (QObject* child : children())
        _prepare_heading(child);
}

void TimelineContentWidget::_prepare_heading(QObject* child)
{
    auto* heading = qobject_cast<PlannerHeadingRow*>(child);
    if (!heading || prepared_headings_.contains(heading))
        return;
    // Entered first, so that the repeated calls from child events and showEvent() set a heading up
    // once.
    prepared_headings_.insert(heading);
    heading->installEventFilter(this);
    // Scenes can be dropped on chapter headings but not on act headings.
    if (heading->is_chapter())
        heading->setAcceptDrops(true);
    // Spare height gathers below the last row instead of between the chapters.
    QSizePolicy policy = heading->sizePolicy();
    policy.setVerticalPolicy(QSizePolicy::Fixed);
    heading->setSizePolicy(policy);
}

// Watches the parent widget too, because a right-click beside or below the rows lands there and
// not on the flow.
void TimelineContentWidget::_install_viewport_filter()
{
    QWidget* viewport = parentWidget();
    if (!viewport || filtered_viewport_ == viewport)
        return;
    filtered_viewport_ = viewport;
    viewport->installEventFilter(this);
}

bool TimelineContentWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == filtered_viewport_ && event->type() == QEvent::ContextMenu) {
        const auto* menu_event = static_cast<QContextMenuEvent*>(event);
        // geometry() and the event's position are both in the viewport's coordinates. A click
        // inside the flow has been to contextMenuEvent() already, which passes it up when it hit a
        // selectable row; returning false keeps the empty-space menu from opening for it here.
        if (geometry().contains(menu_event->pos()))
            return false;
        _show_empty_space_menu(mapFromParent(menu_event->pos()), menu_event->globalPos());
        return true;
    }
    if (PlannerHeadingRow* heading = heading_at_or_above(watched); heading && watched != filtered_viewport_)
        return _filter_heading_event(*heading, event);
    return QWidget::eventFilter(watched, event);
}

// Returning true ends the event here; false hands it on to the heading. A left press without Alt
// therefore passes through, as does an Alt press when the selection is not of the level this
// heading can take.
bool TimelineContentWidget::_filter_heading_event(PlannerHeadingRow& heading, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ContextMenu: {
        QMenu menu(this);
        fill_heading_menu(menu, heading);
        menu.exec(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
    case QEvent::MouseButtonPress: {
        const auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() != Qt::LeftButton || !(press->modifiers() & Qt::AltModifier))
            return false;
        if (const auto chapter = heading.chapter())
            return _alt_drop_selection_into_chapter(chapter);
        return _alt_drop_selection_into_act(heading.act());
    }
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // One cast serves both cases because QDragEnterEvent derives from QDragMoveEvent. A drag
        // must be accepted here for the drop to arrive later.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (!heading.is_chapter() || !drag->mimeData()->hasFormat(SCENE_MIME))
            return false;
        drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (!heading.is_chapter() || !drop->mimeData()->hasFormat(SCENE_MIME))
            return false;
        _drop_scene_on_heading(heading.chapter(), dragged_id(*drop->mimeData(), SCENE_MIME));
        drop->acceptProposedAction();
        return true;
    }
    default:
        return false;
    }
}

void TimelineContentWidget::fill_heading_menu(QMenu& menu, PlannerHeadingRow& heading)
{
    // The actions capture this copy and not the heading, so they don't depend on the row still
    // being there when they run.
    const StoryObject object = heading._planner_target_obj;
    const QString label = host_.label(heading._planner_item_type);
    menu.addAction(tr("Rename %1").arg(label), this, [this, object] { host_.planner_rename_obj(object); });
    menu.addAction(tr("Delete %1").arg(label), this, [this, object] { host_.planner_delete_obj(object, true); });
    if (const auto chapter = heading.chapter()) {
        menu.addSeparator();
        menu.addAction(tr("Add %1").arg(host_.label(QStringLiteral("Scene"))), this,
                       [this, chapter] { host_.planner_add_scene_to_chapter(chapter); });
    }
    _planner_append_merge_split(menu, host_, object, this);
}

// A drop on the heading puts the scene first in the chapter. Nothing is pushed when the id finds
// no scene or the scene is already first there.
void TimelineContentWidget::_drop_scene_on_heading(const std::shared_ptr<Chapter>& chapter, const QString& scene_id)
{
    const auto [scene, source] = _find_scene_and_chapter(host_.project(), scene_id);
    if (!scene || (source == chapter && chapter->scenes.indexOf(scene) == 0))
        return;
    host_.undo_stack().push(new MoveSceneCommand(host_.commands(), scene, source, chapter, 0));
}

namespace {

// Moves each selected child to the end of `target` in one undo step, skipping those that are
// gone from the project or already last there.
template <typename Command, typename Child, typename Parent, typename FindParent>
void move_selection_to_end(PlannerHost& host, const std::shared_ptr<Parent>& target,
                           QList<std::shared_ptr<Child>> Parent::*children_of, const QString& title,
                           FindParent find_parent)
{
    // Selected items of another type are left out. The shared pointers keep the children alive
    // while they change parents.
    QList<std::shared_ptr<Child>> children;
    for (const StoryObject& item : host.planner_selection_items())
        if (const auto* child = std::get_if<std::shared_ptr<Child>>(&item))
            children.append(*child);
    {
        const auto scope = host.commands().planner_refresh().suspend_planner_refresh();
        bool macro_open = false;
        for (const auto& child : children) {
            const std::shared_ptr<Parent> source = find_parent(child);
            // A reference to the live list, not a copy: each push moves its child at once, so the
            // size grows as the loop runs. Two scenes from elsewhere dropped on a chapter of two
            // go to slots 2 and 3 and keep the order of the selection.
            const QList<std::shared_ptr<Child>>& siblings = (*target).*children_of;
            if (!source || (source == target && siblings.indexOf(child) == siblings.size() - 1))
                continue;
            // The macro is opened at the first real move, so a selection with nothing to move
            // leaves no empty step on the undo stack.
            if (!std::exchange(macro_open, true))
                host.undo_stack().beginMacro(title);
            host.undo_stack().push(new Command(host.commands(), child, source, target, int(siblings.size())));
        }
        if (macro_open)
            host.undo_stack().endMacro();
    }
    host.planner_clear_selection();
}

}  // namespace

// Applies to a selection of scenes; with any other, false lets the press reach the heading as an
// ordinary click. True is returned even if each scene was already in place, as the selection has
// been used up.
bool TimelineContentWidget::_alt_drop_selection_into_chapter(const std::shared_ptr<Chapter>& chapter)
{
    if (host_.planner_selection_level() != PlannerLevel::Scene || !chapter)
        return false;
    const Project& project = host_.project();
    move_selection_to_end<MoveSceneCommand>(
        host_, chapter, &Chapter::scenes, tr("Move scenes to %1").arg(host_.label(QStringLiteral("Chapter"))),
        [&project](const std::shared_ptr<Scene>& scene) { return _find_scene_and_chapter(project, scene->id).second; });
    return true;
}

// The same for selected chapters and an act, the source act being looked up again for each
// chapter.
bool TimelineContentWidget::_alt_drop_selection_into_act(const std::shared_ptr<Act>& act)
{
    if (host_.planner_selection_level() != PlannerLevel::Chapter || !act)
        return false;
    const Project& project = host_.project();
    move_selection_to_end<MoveChapterCommand>(host_, act, &Act::chapters,
                                              tr("Move chapters to %1").arg(host_.label(QStringLiteral("Act"))),
                                              [&project](const std::shared_ptr<Chapter>& chapter) {
                                                  return _find_chapter_and_act(project, chapter->id).second;
                                              });
    return true;
}

// ---- Empty space, keys ----

void TimelineContentWidget::keyPressEvent(QKeyEvent* event)
{
    // Delete and Backspace act alike, and other keys or an empty selection go to the base class.
    // Cards are deleted without a question, scenes and chapters after one.
    const bool delete_key = event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace;
    const std::optional<PlannerLevel> level = host_.planner_selection_level();
    const QList<StoryObject> items = host_.planner_selection_items();
    if (!delete_key || !level || items.isEmpty()) {
        QWidget::keyPressEvent(event);
        return;
    }
    if (*level == PlannerLevel::Card) {
        QList<std::shared_ptr<Card>> cards;
        // std::get throws on another type, so a selection at card level must hold nothing but
        // cards.
        for (const StoryObject& item : items)
            cards.append(std::get<std::shared_ptr<Card>>(item));
        host_.delete_cards_by_objects(cards);
    } else {
        host_.planner_delete_objs(items, true);
    }
    event->accept();
}

void TimelineContentWidget::mousePressEvent(QMouseEvent* event)
{
    // A left press outside the selectable rows clears the selection; a right press keeps it.
    if (event->button() == Qt::LeftButton && !_is_selectable_descendant(childAt(event->position().toPoint())))
        host_.planner_clear_selection();
    QWidget::mousePressEvent(event);
}

void TimelineContentWidget::contextMenuEvent(QContextMenuEvent* event)
{
    // QWidget's handler ignores the event, so over a selectable row it travels on to the parent.
    if (_is_selectable_descendant(childAt(event->pos()))) {
        QWidget::contextMenuEvent(event);
        return;
    }
    _show_empty_space_menu(event->pos(), event->globalPos());
}

void TimelineContentWidget::_show_empty_space_menu(const QPoint& position, const QPoint& global_position)
{
    QMenu menu(this);
    fill_empty_space_menu(menu, position);
    menu.exec(global_position);
}

void TimelineContentWidget::fill_empty_space_menu(QMenu& menu, const QPoint& position)
{
    // The gap is worked out while the menu is being filled and captured by value, so the chapter
    // goes where the click was. Without a gap, it is added at the end of the default act.
    const std::optional<ChapterGap> gap = _best_candidate(_gap_candidates(), position.y());
    menu.addAction(tr("Add %1").arg(host_.label(QStringLiteral("Chapter"))), this, [this, gap] {
        if (gap)
            host_.planner_add_chapter_to_act(gap->act, {}, gap->slot);
        else if (const auto act = host_.planner_default_act_for_new_chapter())
            host_.planner_add_chapter_to_act(act);
    });
    menu.addAction(tr("Add %1").arg(host_.label(QStringLiteral("Scene"))), this, [this] {
        // The position plays no part for scenes: a new one goes to the default chapter, and
        // nothing happens when there is none.
        if (const auto chapter = host_.planner_default_chapter_for_new_scene())
            host_.planner_add_scene_to_chapter(chapter);
    });
}

// ---- Chapter drags ----

QList<ChapterGap> TimelineContentWidget::_gap_candidates() const
{
    using Kind = FlowRowGeometry::Kind;
    // Reduces the visible rows to kind and vertical extent, top to bottom, so that the search for
    // gaps works on plain data. Act headings carry their act; other rows, notes included, carry
    // null.
    QList<FlowRowGeometry> geometry;
    for (QWidget* row : rows()) {
        if (row->isHidden())
            continue;  // a collapsed chapter's scenes take no room
        // QRect::bottom() is the last pixel inside the row: a row at 40 with a height of 20 ends
        // at 59.
        FlowRowGeometry entry{Kind::Other, row->geometry().top(), row->geometry().bottom(), nullptr};
        if (const auto* heading = qobject_cast<PlannerHeadingRow*>(row)) {
            entry.kind = heading->is_chapter() ? Kind::ChapterHeading : Kind::ActHeading;
            if (!heading->is_chapter())
                entry.act = heading->act();
        }
        geometry.append(entry);
    }
    // The leading :: is needed because this method hides the free function of the same name.
    return ::_gap_candidates(geometry);
}

// Move events come in a stream, so a repaint is asked for only when the gap differs from the one
// shown.
void TimelineContentWidget::_set_drop_gap(std::optional<ChapterGap> gap)
{
    if (drop_gap_ == gap)
        return;
    drop_gap_ = std::move(gap);
    update();
}

void TimelineContentWidget::dragEnterEvent(QDragEnterEvent* event)
{
    // No gap is chosen yet; accepting the entry is what makes the move events follow, and they
    // pick it.
    if (event->mimeData()->hasFormat(CHAPTER_MIME))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TimelineContentWidget::dragMoveEvent(QDragMoveEvent* event)
{
    if (!event->mimeData()->hasFormat(CHAPTER_MIME)) {
        event->ignore();
        return;
    }
    const std::optional<ChapterGap> gap = _best_candidate(_gap_candidates(), event->position().toPoint().y());
    if (!gap) {
        event->ignore();
        return;
    }
    _set_drop_gap(gap);
    event->acceptProposedAction();
}

void TimelineContentWidget::dragLeaveEvent(QDragLeaveEvent* event)
{
    // Takes the bar away when the drag leaves without a drop.
    _set_drop_gap(std::nullopt);
    QWidget::dragLeaveEvent(event);
}

void TimelineContentWidget::dropEvent(QDropEvent* event)
{
    // Uses the gap the last move stored, not the drop's own position, so the chapter lands where
    // the bar was drawn. Taking it out here also clears the bar on the paths that ignore the drop.
    const std::optional<ChapterGap> target = std::exchange(drop_gap_, std::nullopt);
    update();
    if (!target || !event->mimeData()->hasFormat(CHAPTER_MIME)) {
        event->ignore();
        return;
    }
    const auto [chapter, source] = _find_chapter_and_act(host_.project(), dragged_id(*event->mimeData(), CHAPTER_MIME));
    if (!chapter) {
        event->ignore();
        return;
    }
    // Slots are counted with the chapter still in its place: for one at position 2, slots 2 and 3
    // both touch it, while slot 4 puts it behind the next chapter.
    const qsizetype position = source->chapters.indexOf(chapter);
    // Into the gap right before or after itself: nothing moves and no undo step is made.
    if (target->act != source || (target->slot != position && target->slot != position + 1))
        host_.undo_stack().push(new MoveChapterCommand(host_.commands(), chapter, source, target->act, target->slot));
    event->acceptProposedAction();
}

void TimelineContentWidget::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    if (!drop_gap_)
        return;
    QPainter painter(this);
    // The bar starts one pixel above the gap's y. In a flow narrower than both insets together its
    // width is held at 0 instead of going negative.
    painter.fillRect(QRect(GAP_BAR_INSET, drop_gap_->y - 1, std::max(0, width() - 2 * GAP_BAR_INSET), DROP_LINE_WIDTH),
                     DROP_LINE_COLOUR);
}

#include "moc_planner_flow.cpp"
