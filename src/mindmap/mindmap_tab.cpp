#include "mindmap/mindmap_tab.h"

#include "model/app_settings.h"
#include "model/card_commands.h"
#include "model/project.h"
#include "model/structure_commands.h"
#include "outline/outline_commands.h"
#include "outline/outliner_model.h"
#include "mindmap/mindmap_commands.h"
#include "mindmap/mindmap_edge.h"
#include "mindmap/mindmap_layout_tools.h"
#include "mindmap/mindmap_records.h"
#include "mindmap/mindmap_style.h"
#include "mindmap/mindmap_toolbar.h"
#include "mindmap/mindmap_animation.h"
#include "mindmap/mindmap_gestures.h"
#include "mindmap/mindmap_node_menu.h"
#include "mindmap/mindmap_sidebar.h"
#include "mindmap/mindmap_structure_edits.h"
#include "mindmap/mindmap_view.h"
#include "planning/planner_window.h"
#include "planning/planning_log.h"
#include "mindmap/structural_inspector_panel.h"
#include "platform/clock.h"
#include "platform/guarded.h"
#include "session/project_session.h"
#include "session/studio_context.h"

#include <QElapsedTimer>
#include <QFuture>
#include <QGraphicsScene>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QShortcut>
#include <QTimer>
#include <QTreeView>
#include <QUndoStack>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace {

// How long one slice of the first build may hold the event loop.
constexpr qint64 BUILD_SLICE_MS = 20;
// Long enough for the writer's input to come first between the slices of a rebuild.
constexpr int REBUILD_SLICE_GAP_MS = 1;
// The share of the map's width and height left as a border on each side when it is fitted.
constexpr double FIT_BORDER_SHARE = 0.04;
const QString DESIGNER_TEMPLATE_BOOK = QStringLiteral("DESIGNER_TEMPLATE");

bool is_paratext_act(const StoryNode& node)
{
    return node.level == QLatin1String("Act")
           && story_name(node.model_obj).trimmed().compare(QLatin1String("paratext"), Qt::CaseInsensitive) == 0;
}

QString tab_style_sheet()
{
    using namespace mindmap_theme;
    return QStringLiteral(
               "QWidget#bubblesSummaryWrap { border-left: 1px solid %1; background: %2; }"
               "QLabel#dockTitle { color: %3; font-size: 14px; font-weight: bold; padding: 4px 2px 6px 2px;"
               " border-bottom: 1px solid %1; background: transparent; }"
               // The sidebar keeps the map's paper colours under the dark theme too.
               "QScrollArea#bubblesSidebarScroll, QWidget#bubblesSidebarContent { background: #f5f4ee; }"
               "QWidget#bubblesSummaryWrap QLabel { color: %4; }"
               "QWidget#bubblesCardTextRow, QToolBar#bubblesCardFormat { background: transparent; border: none; }"
               "QToolBar#bubblesCardFormat QToolButton { color: %4; background: transparent; border: none; }"
               "QToolBar#bubblesCardFormat QToolButton:checked { background: %1; border-radius: 3px; }"
               "QWidget#bubblesSummaryWrap QLineEdit, QTextEdit#bubblesCardEditorText { background: white;"
               " color: %4; border: 1px solid %1; border-radius: 4px; }")
        .arg(border.name(), bg_panel.name(), accent.name(), text.name());
}

}  // namespace

// A new book's layout: the places found for its nodes, as plain geometry, and how far putting
// them on the canvas has got.
struct NewTreePlacing {
    MindmapLayoutTools::CanvasSnapshot tree;
    QFuture<PositionMap> places;
    std::optional<QPointF> offset;  // from the book's bounds, once the places are known
    int next = 0;                   // the next node to put in place
};

MindmapTab::MindmapTab(StudioContext& context, PlannerWindow& window, QWidget* parent, StagedBuildMode build)
    : QWidget(parent), context_(context), window_(window), canvas_(new QGraphicsScene(this)),
      view_(new MindmapView(canvas_, *this)), canvas_extent_(*canvas_, *view_),
      layout_tools_(std::make_unique<MindmapLayoutTools>(*this)), rebuild_timer_(new QTimer(this)),
      selection_timer_(new QTimer(this)), edits_(std::make_unique<MindmapStructureEdits>(*this, window)),
      gestures_(std::make_unique<MindmapGestures>(*this))
{
    toolbar_ = new MindmapToolbar(*this);

    body_ = new QHBoxLayout;
    body_->setContentsMargins(0, 0, 0, 0);
    body_->setSpacing(0);
    body_->addWidget(view_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolbar_);
    layout->addLayout(body_, 1);
    setStyleSheet(tab_style_sheet());

    // A layout computed before an edit must not land over it.
    connect(&undo_stack(), &QUndoStack::indexChanged, this, [this] { layout_tools_->runner().map_changed(); });

    rebuild_timer_->setSingleShot(true);
    rebuild_timer_->setInterval(REBUILD_SLICE_GAP_MS);
    connect(rebuild_timer_, &QTimer::timeout, this, &MindmapTab::_build_next_rebuild_slice);

    selection_timer_->setSingleShot(true);
    selection_timer_->setInterval(0);
    connect(selection_timer_, &QTimer::timeout, this, &MindmapTab::_run_selection_update);

    const std::pair<QKeySequence, void (MindmapTab::*)()> SHORTCUTS[]{
        {QKeySequence(QStringLiteral("Ctrl+H")), &MindmapTab::toggle_selected_children},
        {QKeySequence(Qt::Key_Space), &MindmapTab::center_on_selected},
        {QKeySequence(Qt::Key_Tab), &MindmapTab::add_child_to_selected},
        {QKeySequence(QKeySequence::Delete), &MindmapTab::delete_selected},
    };
    for (const auto& [keys, action] : SHORTCUTS) {
        auto* shortcut = new QShortcut(keys, this, this, action);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    }

    _begin_build();
    first_build_open_ = true;
    if (build == StagedBuildMode::Whole)
        while (build_next_stage()) {
        }
}

MindmapTab::~MindmapTab() = default;

bool MindmapTab::event(QEvent* event)
{
    // F2 also switches the window to another tab: on the map, renaming wins.
    if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2
        && static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void MindmapTab::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F2 && event->modifiers() == Qt::NoModifier) {
        rename_selected();
        return;
    }
    QWidget::keyPressEvent(event);
}

QUndoStack& MindmapTab::undo_stack() const { return context_.undo_stack(); }

// ---- building the canvas ----

bool MindmapTab::build_next_stage()
{
    if (!first_build_open_)
        return false;
    if (!sidebar_) {
        _build_sidebar();
        return true;
    }
    const bool was_building = std::exchange(_building, true);
    const auto restore = qScopeGuard([&] { _building = was_building; });
    // Nodes as many as fit in a slice; a new book's layout in slices of its own; the closing
    // steps a slice.
    if (_new_book_awaits_places()) {
        _place_built_book_slice();
        return true;
    }
    if (queue_.nodes.isEmpty() && queue_.books.isEmpty()) {
        // Styled now rather than in the turn that first shows the tab.
        ensurePolished();
        if (!_close_build_slice({{}, view_->mapToScene(view_->viewport()->rect().center()), view_->transform()}))
            return true;
        first_build_open_ = false;
        ClockTimer::single_shot(FIRST_CENTRE_DELAY_MS, this, [this] { center_on_first_root(); });
        return false;
    }
    _build_node_slice();
    return true;
}

void MindmapTab::_build_sidebar()
{
    sidebar_ = new MindmapSidebar(context_, window_);
    connect(sidebar_->inspector(), &StructuralInspectorPanel::edited, this, [this](const QString& id) {
        if (StoryNode* edited = node_by_id_.value(id))
            edited->update();
    });
    body_->addWidget(sidebar_);
}

void MindmapTab::rebuild_from_project()
{
    if (_building)
        return;
    const ViewPlace place = _view_place();
    const QList<std::function<void()>> waiting = _release_held_view();
    {
        _building = true;
        const auto done = qScopeGuard([this] { _building = false; });
        layout_tools_->runner().map_changed();
        _begin_build();
        for (;;) {
            while (_build_next_node()) {
            }
            if (!_new_book_awaits_places())
                break;
            _place_built_book();
        }
        _end_build(place);
    }
    for (const std::function<void()>& step : waiting)
        step();
}

void MindmapTab::rebuild_in_stages()
{
    if (_building)
        return;
    if (first_build_open_) {
        _begin_build();  // the first build's own stages go on from the story as it is now
        return;
    }
    if (!held_view_) {
        held_view_ = HeldView{_view_place()};
        // The old map stays on screen, out of reach, until the new one replaces it whole.
        view_->viewport()->setUpdatesEnabled(false);
        view_->setInteractive(false);
    }
    held_view_->step = HeldView::Step::Begin;
    layout_tools_->runner().map_changed();
    rebuild_timer_->start();
}

void MindmapTab::_build_next_rebuild_slice()
{
    if (!held_view_)
        return;
    HeldView& held = *held_view_;
    if (held.step == HeldView::Step::Show) {
        // The repaint of the whole map is a turn of its own.
        for (const std::function<void()>& step : _release_held_view())
            step();
        return;
    }
    // Clearing the old map, each slice of nodes, a new book's layout and the closing steps take
    // a turn each.
    const bool built = guarded(lcPlanning(), "Rebuilding the mind map failed", [&] {
        const bool was_building = std::exchange(_building, true);
        const auto restore = qScopeGuard([&] { _building = was_building; });
        if (std::exchange(held.step, HeldView::Step::Build) == HeldView::Step::Begin) {
            _begin_build();
        } else if (_new_book_awaits_places()) {
            _place_built_book_slice();
        } else if (!queue_.nodes.isEmpty() || !queue_.books.isEmpty()) {
            _build_node_slice();
        } else if (_close_build_slice(held.place)) {
            held.step = HeldView::Step::Show;
        }
    });
    if (built)
        rebuild_timer_->start();
    else
        _release_held_view();  // what was built stays, within reach
}

MindmapTab::ViewPlace MindmapTab::_view_place() const
{
    if (held_view_)
        return held_view_->place;
    ViewPlace place{{}, view_->mapToScene(view_->viewport()->rect().center()), view_->transform()};
    for (StoryNode* node : selected_nodes())
        place.selected_ids.append(node->model_id);
    return place;
}

QList<std::function<void()>> MindmapTab::_release_held_view()
{
    if (!held_view_)
        return {};
    rebuild_timer_->stop();
    view_->setInteractive(true);
    view_->viewport()->setUpdatesEnabled(true);  // paints the new map
    return std::exchange(held_view_, std::nullopt)->waiting;
}

void MindmapTab::after_rebuild(std::function<void()> step)
{
    if (held_view_)
        held_view_->waiting.append(std::move(step));
    else
        step();
}

void MindmapTab::_begin_build()
{
    current_node_.clear();
    pending_node_.clear();
    canvas_->clear();
    // Another project's map: its canvas grows from the starting square again.
    if (_needs_view_restore)
        canvas_extent_.reset();
    node_by_id_.clear();
    roots_.clear();
    placement_.begin_build();
    queue_ = {};
    Project& project = context_.session().project();
    for (const std::shared_ptr<Book>& book : std::as_const(project.books))
        if (book->name != DESIGNER_TEMPLATE_BOOK)
            queue_.books.append(book);
    if (queue_.books.isEmpty()) {
        // Not an undo step: a map always has somewhere to start from.
        auto book = std::make_shared<Book>(QStringLiteral("Untitled Book"));
        project.books.append(book);
        queue_.books.append(book);
    }
}

bool MindmapTab::_build_next_node()
{
    if (queue_.nodes.isEmpty()) {
        if (_new_book_awaits_places() || queue_.books.isEmpty())
            return false;
        const std::shared_ptr<Book> book = queue_.books.takeFirst();
        queue_.book_is_new = !_tree_has_stored_place(book);
        queue_.nodes.append({book, nullptr});
    }
    const auto [object, parent] = queue_.nodes.takeLast();
    StoryNode* node = _make_node(object, parent, !queue_.book_is_new);
    if (!parent) {
        queue_.book = node;
        roots_.append(node);
    }
    const QList<StoryObject> children = _children_attr_of(object);
    for (auto child = children.crbegin(); child != children.crend(); ++child)
        queue_.nodes.append({*child, node});
    return true;
}

void MindmapTab::_build_node_slice()
{
    QElapsedTimer slice;
    slice.start();
    while (slice.elapsed() < BUILD_SLICE_MS && _build_next_node()) {
    }
}

bool MindmapTab::_new_book_awaits_places() const { return queue_.nodes.isEmpty() && queue_.book && queue_.book_is_new; }

void MindmapTab::_place_built_book()
{
    // A book the map has never shown (a new or imported project) is laid out as a whole, the way
    // Auto-Arrange lays it out: placed one bubble at a time, a large tree crowds round its book.
    NewTreePlacing placing{MindmapLayoutTools::snapshot_of({queue_.book}), {}, {}, 0};
    placing.places = QtFuture::makeReadyFuture(first_places(placing.tree.map));
    _put_in_place(placing, std::nullopt);
    queue_.book = nullptr;
}

bool MindmapTab::_place_built_book_slice()
{
    if (!queue_.placing) {
        auto placing = std::make_shared<NewTreePlacing>();
        placing->tree = MindmapLayoutTools::snapshot_of({queue_.book});
        // A large book's layout takes longer than many turns; the worker has its own copy of the
        // geometry, and a rebuild meanwhile drops the placing with the queue, result and all.
        placing->places = QtConcurrent::run(first_places, placing->tree.map);
        queue_.placing = std::move(placing);
        return true;
    }
    if (!queue_.placing->places.isFinished())
        return true;
    if (_put_in_place(*queue_.placing, QDeadlineTimer(BUILD_SLICE_MS)))
        return true;
    queue_.placing.reset();
    queue_.book = nullptr;
    return false;
}

bool MindmapTab::_put_in_place(NewTreePlacing& placing, const std::optional<QDeadlineTimer>& deadline)
{
    const MapSnapshot& map = placing.tree.map;
    const PositionMap& places = placing.places.result();
    if (!placing.offset) {
        QRectF bounds;
        for (int index = 0; index < map.size(); ++index)
            if (places[index])
                bounds |= map.obstacle_rect(index, *places[index]);
        placing.offset = placement_.new_tree_offset(bounds);
    }
    BubbleEntries entries(_bubbles_data());
    // Depth first, so a node the layout left without a place finds one beside its placed parent.
    for (; placing.next < map.size(); ++placing.next) {
        if (deadline && deadline->hasExpired())
            return true;
        StoryNode* node = placing.tree.nodes[placing.next];
        const std::optional<QPointF>& place = places[placing.next];
        const QPointF position = place ? *place + *placing.offset : placement_.initial_position(*node);
        node->setPos(position);
        set_bubble_entry_position(entries.entry_for(node->model_id), position, _parent_scene_id_of(node->model_id));
        placement_.note_built(*node);
    }
    return false;
}

QList<std::function<void()>> MindmapTab::_closing_steps(const ViewPlace& place)
{
    return {
        [this] {
            const BubbleEntries entries(_bubbles_data());
            for (StoryNode* root : std::as_const(roots_))
                _fold_stored(root, entries);
        },
        [this, selected_ids = place.selected_ids] {
            _renumber();
            for (const QString& id : selected_ids)
                if (StoryNode* node = node_by_id_.value(id))
                    node->setSelected(true);
        },
        [this] {
            guarded(lcPlanning(), "Bubbles: _reseat_orphaned_cards failed",
                    [this] { layout_tools_->_reseat_orphaned_cards(); });
        },
        [this] {
            guarded(lcPlanning(), "Bubbles: parent_scene_id backfill failed", [this] { _backfill_parent_scene_ids(); });
        },
        [this, centre = place.centre, transform = place.transform] { _restore_view(centre, transform); },
    };
}

void MindmapTab::_end_build(const ViewPlace& place)
{
    first_build_open_ = false;
    for (const std::function<void()>& step : _closing_steps(place))
        step();
}

bool MindmapTab::_close_build_slice(const ViewPlace& place)
{
    if (!queue_.closing)
        queue_.closing = _closing_steps(place);
    queue_.closing->takeFirst()();
    return queue_.closing->isEmpty();
}

StoryNode* MindmapTab::_make_node(const StoryObject& object, StoryNode* parent, bool placed)
{
    auto* node = new StoryNode(object, *this);
    node->parent_node = parent;
    canvas_->addItem(node);
    node_by_id_.insert(node->model_id, node);
    if (placed) {
        std::optional<QPointF> position = _read_position(node->model_id);
        if (!position) {
            position = placement_.initial_position(*node);
            _write_position(node->model_id, *position);
        }
        node->setPos(*position);
        placement_.note_built(*node);
    }
    // Measured now, a slice at a time, rather than all at once by the first layout or paint.
    if (node->is_card())
        node->card_height();
    if (parent) {
        node->edge = new MindmapEdge(parent, node);
        canvas_->addItem(node->edge);
        parent->children.append(node);
    }
    return node;
}

bool MindmapTab::_tree_has_stored_place(const StoryObject& object) const
{
    if (_read_position(story_id(object)))
        return true;
    const QList<StoryObject> children = _children_attr_of(object);
    return std::any_of(children.cbegin(), children.cend(),
                       [this](const StoryObject& child) { return _tree_has_stored_place(child); });
}

void MindmapTab::_fold_stored(StoryNode* node, const BubbleEntries& entries)
{
    if (!node->children.isEmpty() && bubble_entry_hidden(entries.find(node->model_id))) {
        node->_hide_children_visually(false);
        return;
    }
    for (StoryNode* child : std::as_const(node->children))
        _fold_stored(child, entries);
}

void MindmapTab::_backfill_parent_scene_ids()
{
    const BubbleEntries entries(_bubbles_data());
    for (StoryNode* node : std::as_const(node_by_id_))
        if (node->is_card() && node->parent_node)
            if (ordered_json* entry = entries.find(node->model_id))
                stamp_bubble_entry_scene(*entry, node->parent_node->model_id);
}

void MindmapTab::_renumber()
{
    // Scenes count within their chapter; every other level counts on across its whole book.
    std::function<void(StoryNode*, bool, QHash<QString, int>&)> visit = [&](StoryNode* node, bool paratext,
                                                                            QHash<QString, int>& counters) {
        const bool in_paratext = paratext || is_paratext_act(*node);
        int scene_number = 0;
        for (StoryNode* child : std::as_const(node->children)) {
            const bool child_paratext = in_paratext || is_paratext_act(*child);
            if (child_paratext)
                child->set_numbering(0, true);
            else if (child->level == QLatin1String("Scene"))
                child->set_numbering(++scene_number, false);
            else
                child->set_numbering(++counters[child->level], false);
            visit(child, in_paratext, counters);
        }
    };
    for (StoryNode* root : std::as_const(roots_)) {
        QHash<QString, int> counters;
        root->set_numbering(0, false);
        visit(root, false, counters);
    }
}

void MindmapTab::_restore_view(QPointF centre, const QTransform& transform)
{
    if (std::exchange(_needs_view_restore, false)) {
        const ordered_json& stored = context_.session().project().bubbles_view_state;
        if (stored.is_object() && !stored.empty()) {
            apply_view_state(stored);
        } else {
            view_->resetTransform();
            center_on_first_root();
        }
        return;
    }
    // A rebuild caused by an edit elsewhere never moves the writer's view.
    view_->setTransform(transform);
    view_->centerOn(centre);
}

// ---- records ----

ordered_json& MindmapTab::_bubbles_data()
{
    ordered_json& data = context_.session().project().bubbles_data;
    if (!data.is_object())
        data = ordered_json::object();
    return data;
}

std::optional<QPointF> MindmapTab::_read_position(const QString& model_id) const
{
    return read_bubble_position(context_.session().project().bubbles_data, model_id);
}

std::optional<QString> MindmapTab::_parent_scene_id_of(const QString& model_id) const
{
    const StoryNode* node = node_by_id_.value(model_id);
    if (node && node->is_card() && node->parent_node && node->parent_node->level == QLatin1String("Scene"))
        return node->parent_node->model_id;
    return std::nullopt;
}

void MindmapTab::_write_position(const QString& model_id, QPointF position)
{
    write_bubble_position(_bubbles_data(), model_id, position, _parent_scene_id_of(model_id));
}

bool MindmapTab::_read_hidden_state(const QString& model_id) const
{
    return read_bubble_hidden(context_.session().project().bubbles_data, model_id);
}

void MindmapTab::_write_hidden_state(const QString& model_id, bool hidden)
{
    write_bubble_hidden(_bubbles_data(), model_id, hidden);
}

void MindmapTab::prune_orphan_positions() { ::prune_orphan_positions(context_.session().project()); }

// ---- view state ----

ordered_json MindmapTab::capture_view_state() const
{
    ordered_json state = ordered_json::object();
    guarded(lcPlanning(), "Bubbles: capture_view_state failed", [&] {
        const ViewPlace place = _view_place();
        const double zoom = (place.transform.m11() + place.transform.m22()) / 2;
        state = view_state_record(zoom, place.centre);
    });
    return state;
}

void MindmapTab::apply_view_state(const ordered_json& state)
{
    guarded(lcPlanning(), "Bubbles: apply_view_state failed", [&] {
        if (!state.is_object())
            return;
        const MindmapViewState view_state = read_view_state(state).value_or(MindmapViewState{});
        view_->resetTransform();
        view_->scale(view_state.zoom, view_state.zoom);
        if (view_state.centre)
            view_->centerOn(*view_state.centre);
        else
            center_on_first_root();
    });
}

void MindmapTab::save_view_state_to_project()
{
    // A map being rebuilt for a project just opened has yet to take that project's own view.
    if (held_view_ && _needs_view_restore)
        return;
    guarded(lcPlanning(), "Bubbles: couldn't write view state to project", [this] {
        ordered_json state = capture_view_state();
        if (!state.empty())
            context_.session().project().bubbles_view_state = std::move(state);
    });
}

void MindmapTab::center_on_first_root()
{
    if (!roots_.isEmpty())
        view_->centerOn(roots_.first());
}

void MindmapTab::center_on_selected()
{
    if (StoryNode* node = selected_node()) {
        view_->centerOn(node);
        node->pulse_focus();
    }
}

void MindmapTab::fit_whole_map()
{
    QRectF map;
    for (const StoryNode* node : std::as_const(node_by_id_))
        if (node->isVisible())
            map |= node->sceneBoundingRect();
    if (map.isEmpty())
        return;
    // A little paper around the map, in proportion, since the zoom is not known yet.
    const double dx = map.width() * FIT_BORDER_SHARE;
    const double dy = map.height() * FIT_BORDER_SHARE;
    view_->fitInView(map.adjusted(-dx, -dy, dx, dy), Qt::KeepAspectRatio);
}

// ---- selection ----

QList<StoryNode*> MindmapTab::selected_nodes() const
{
    QList<StoryNode*> nodes;
    for (QGraphicsItem* item : canvas_->selectedItems())
        if (auto* node = dynamic_cast<StoryNode*>(item))
            nodes.append(node);
    return nodes;
}

StoryNode* MindmapTab::selected_node() const
{
    const QList<StoryNode*> nodes = selected_nodes();
    return nodes.isEmpty() ? nullptr : nodes.first();
}

QList<StoryNode*> MindmapTab::_all_descendants(StoryNode* node) const
{
    QList<StoryNode*> found;
    for (StoryNode* child : std::as_const(node->children)) {
        found.append(child);
        found += _all_descendants(child);
    }
    return found;
}

void MindmapTab::_schedule_selection_update(StoryNode* node)
{
    pending_node_ = node;
    pending_from_sync_ = _syncing_selection;
    selection_timer_->start();
}

void MindmapTab::_run_selection_update()
{
    const QList<StoryNode*> selected = selected_nodes();
    if (selected.size() >= 2) {
        current_node_.clear();
        sidebar_->show_count(selected.size());
        return;
    }
    StoryNode* node = selected.isEmpty() ? nullptr : selected.first();
    const bool was_syncing = std::exchange(_syncing_selection, _syncing_selection || pending_from_sync_);
    _on_node_selected(node);
    _syncing_selection = was_syncing;
}

void MindmapTab::_on_node_selected(StoryNode* node)
{
    current_node_ = node;
    if (!_syncing_selection) {
        _syncing_selection = true;
        _mirror_in_outliner(node);
        _syncing_selection = false;
    }
    _show_sidebar_for(node);
}

void MindmapTab::_show_sidebar_for(StoryNode* node) { sidebar_->show_node(node); }

QString MindmapTab::sidebar_title() const { return sidebar_->title(); }

void MindmapTab::_mirror_in_outliner(StoryNode* node)
{
    if (!node || node->is_card())
        return;
    guarded(lcPlanning(), "Bubbles → outliner sync failed", [&] {
        QTreeView* outliner = window_.outliner_view();
        if (!outliner)
            return;
        const QModelIndex index = context_.outliner_model()._find_index(outline_object_from(node->model_obj));
        if (!index.isValid())
            return;
        outliner->setCurrentIndex(index);
        outliner->scrollTo(index);
    });
}

void MindmapTab::focus_model_obj(const StoryObject& object)
{
    if (held_view_) {
        after_rebuild([this, object] { focus_model_obj(object); });
        return;
    }
    StoryNode* node = node_by_id_.value(story_id(object));
    if (!is_story_object(object) || !node || _syncing_selection)
        return;
    _syncing_selection = true;
    const auto done = qScopeGuard([this] { _syncing_selection = false; });
    const QList<StoryNode*> selected = selected_nodes();
    if (selected.size() == 1 && selected.first() == node) {
        _show_sidebar_for(node);
        return;
    }
    canvas_->clearSelection();
    node->setSelected(true);
    view_->centerOn(node);
    node->pulse_focus();
}

void MindmapTab::set_sidebar_visible(bool visible) { sidebar_->setVisible(visible); }

void MindmapTab::status_message(const QString& text, int milliseconds)
{
    window_.show_status_message(text, milliseconds);
}

QString MindmapTab::_label_for_level(const QString& level) const
{
    if (level == QLatin1String("Card"))
        return level;
    return context_.settings().get_structure_label(level);
}

// ---- what the commands do to nodes ----

void MindmapTab::place_node(const QString& model_id, QPointF position)
{
    if (StoryNode* node = node_by_id_.value(model_id)) {
        // An undo during a layout's animation lands the node here for good.
        stop_property_animations(node, "pos");
        node->setPos(position);  // the node redraws its connectors as it moves
    }
}

void MindmapTab::_node_moved(StoryNode& node) { canvas_extent_.take_in(node.sceneBoundingRect()); }

void MindmapTab::set_children_hidden(const QString& model_id, bool hidden, bool animate)
{
    StoryNode* node = node_by_id_.value(model_id);
    if (!node)
        return;
    if (hidden)
        node->_hide_children_visually(animate);
    else
        node->_show_children_visually(animate);
}

void MindmapTab::_apply_child_order(const StoryObject& parent, const QString& child_level,
                                    const QList<StoryObject>& order)
{
    Q_UNUSED(child_level);
    set_children_of(parent, order);
    refresh_story_views(window_.command_host(), QStringLiteral("Set order"), true);
    _renumber();
}

// ---- folding ----

void MindmapTab::_push_fold_macro(const QList<StoryNode*>& parents, bool hide, const QString& text)
{
    QUndoStack& stack = undo_stack();
    stack.beginMacro(text);
    for (StoryNode* parent : parents)
        if (parent->_children_hidden != hide)
            stack.push(new ToggleChildrenHiddenCmd(*this, parent->model_id, hide));
    stack.endMacro();
}

void MindmapTab::toggle_selected_children()
{
    const QList<StoryNode*> selected = selected_nodes();
    QList<StoryNode*> parents;
    for (StoryNode* node : selected)
        if (!node->children.isEmpty())
            parents.append(node);
    if (parents.isEmpty()) {
        if (selected.isEmpty())
            status_message(tr("Select a bubble first, then Ctrl+H to hide/show its children."), 3500);
        else
            status_message(tr("Selected bubble(s) have no children to hide."), 3000);
        return;
    }
    const bool hide = std::any_of(parents.cbegin(), parents.cend(), [](StoryNode* p) { return !p->_children_hidden; });
    _push_fold_macro(
        parents, hide,
        (hide ? tr("Hide children of %1 bubble(s)") : tr("Show children of %1 bubble(s)")).arg(parents.size()));
}

void MindmapTab::batch_toggle_hide_level(const QString& child_level)
{
    const int child_index = int(LEVELS.indexOf(child_level));
    if (child_index <= 0) {
        status_message(tr("Can't batch-hide %1 — no parent level.").arg(child_level), 3500);
        return;
    }
    const QString parent_level = LEVELS[child_index - 1];
    QList<StoryNode*> parents;
    for (StoryNode* root : std::as_const(roots_))
        for (StoryNode* node : root->iter_level(parent_level))
            if (!node->children.isEmpty())
                parents.append(node);
    const QString label = _label_for_level(child_level).toLower();
    if (parents.isEmpty()) {
        status_message(tr("No %1s in the project yet.").arg(label), 3000);
        return;
    }
    const bool hide = std::any_of(parents.cbegin(), parents.cend(), [](StoryNode* p) { return !p->_children_hidden; });
    const QString verb = hide ? tr("Hide") : tr("Show");
    _push_fold_macro(parents, hide, tr("%1 all %2s").arg(verb, label));
    status_message(tr("%1d all %2s (Ctrl+Z to revert)").arg(verb, label), 3500);
}

// ---- editing ----

void MindmapTab::rename_selected()
{
    if (StoryNode* node = selected_node())
        node->start_inline_edit();
}

void MindmapTab::add_child_to_selected() { edits_->add_child_to_selected(); }

void MindmapTab::delete_selected() { edits_->delete_selected(); }

PendingEdits& MindmapTab::pending_edits() { return context_.session().pending_edits(); }

void MindmapTab::commit_open_editors()
{
    for (StoryNode* node : std::as_const(node_by_id_))
        if (node->inline_editor_open())
            node->finish_inline_edit(true);
}

void MindmapTab::_rename_node(StoryNode& node, const QString& old_text, const QString& new_text)
{
    Q_UNUSED(old_text);
    CommandHost& host = window_.command_host();
    const QString id = node.model_id;
    if (const std::shared_ptr<Card> card = node.card()) {
        undo_stack().push(new EditCardCommand(host, card, new_text, card->tags, card->theme, card->icon,
                                              card->image_b64, card->image_name, card->thumb_b64));
        return;
    }
    undo_stack().push(new RenameModelObjCommand(host, outline_object_from(node.model_obj), new_text));
    // The push may have rebuilt the canvas: the node is found again by id.
    if (StoryNode* renamed = node_by_id_.value(id)) {
        _renumber();
        renamed->update();
        for (StoryNode* child : _all_descendants(renamed))
            child->update();
        if (renamed == current_node_)
            _show_sidebar_for(renamed);
    }
}

void MindmapTab::add_new_book(std::optional<QPointF> point)
{
    if (!point) {
        point = QPointF(0, 0);
        const auto rightmost = std::max_element(roots_.cbegin(), roots_.cend(),
                                                [](StoryNode* a, StoryNode* b) { return a->x() < b->x(); });
        if (rightmost != roots_.cend())
            point = (*rightmost)->pos() + QPointF(700, 0);
    }
    auto* command = new AddItemCommand(context_.outliner_model(), {}, QStringLiteral("Book"), QStringLiteral("Untitled Book"),
                                       OutlineSync::PerRow);
    const QString id = story_id(story_object_from(command->obj));
    _write_position(id, *point);
    undo_stack().push(command);
    edits_->edit_after_rebuild(id, true);
}

void MindmapTab::_show_node_menu(StoryNode& node, QPoint screen_pos)
{
    QMenu menu(this);
    fill_node_menu(menu, *this, node);
    menu.exec(screen_pos);
}

#include "moc_mindmap_tab.cpp"
