// The Bubbles tab: the mind map over the project's story tree. It builds the canvas from the
// project, keeps each node's place, folded state and the view in the project, keeps the canvas
// selection and the outliner's current row in step without echo, and holds the toolbar, the view,
// the sidebar and the folding commands. Its first build puts the story on the canvas a slice at a
// time, so a large map never holds the window for long.
#pragma once

#include "model/story_object.h"
#include "mindmap/canvas_extent.h"
#include "mindmap/mindmap_placement.h"
#include "mindmap/mindmap_canvas.h"
#include "mindmap/story_node.h"
#include "platform/staged_build.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class BubbleEntries;
class MindmapLayoutTools;
struct NewTreePlacing;
class MindmapToolbar;
class MindmapGestures;
class MindmapSidebar;
class MindmapStructureEdits;
class MindmapView;
class PlannerWindow;
class QGraphicsScene;
class QHBoxLayout;
class QTimer;
class QUndoStack;
class StudioContext;

class MindmapTab : public QWidget, public MindmapCanvas, public StoryNodeHost, public StagedBuild {
    Q_OBJECT
public:
    // The view's first centring on the first book waits this long after the tab is built.
    static constexpr int FIRST_CENTRE_DELAY_MS = 50;

    // Built in stages, the constructor makes the frame and build_next_stage puts the story on the
    // canvas.
    MindmapTab(StudioContext& context, PlannerWindow& window, QWidget* parent = nullptr,
               StagedBuildMode build = StagedBuildMode::Whole);
    ~MindmapTab() override;

    // The next rebuild applies the project's saved view (set after a project load).
    bool _needs_view_restore = true;
    // The selection change comes from the outliner and is not sent back to it.
    bool _syncing_selection = false;
    // A rebuild is running, or rebuilds are held back while a gesture rearranges the tree.
    bool _building = false;

    // ---- for the main window ----
    // The first build of the canvas: a slice of about one event-loop turn per call.
    bool build_next_stage() override;
    void rebuild_from_project();
    // The same rebuild a slice of about one event-loop turn at a time, for a large map: the
    // writer's view stays as it was, held still, until the new map is whole. Asked again
    // meanwhile, it starts over from the project as it is then; a rebuild at once finishes it.
    void rebuild_in_stages();
    bool rebuilding_in_stages() const { return held_view_.has_value(); }
    // Runs `step` on the whole map: now, or once a staged rebuild under way is done.
    void after_rebuild(std::function<void()> step);
    void focus_model_obj(const StoryObject& object);
    void set_sidebar_visible(bool visible);
    void save_view_state_to_project();
    void prune_orphan_positions();

    // ---- for the canvas and its tools ----
    void status_message(const QString& text, int milliseconds = 3000);
    QString _label_for_level(const QString& level) const override;
    ordered_json& _bubbles_data();
    std::optional<QPointF> _read_position(const QString& model_id) const;
    void _write_position(const QString& model_id, QPointF position) override;
    bool _read_hidden_state(const QString& model_id) const;
    void _write_hidden_state(const QString& model_id, bool hidden) override;
    void _schedule_selection_update(StoryNode* node) override;
    void _node_moved(StoryNode& node) override;
    void _on_node_selected(StoryNode* node);
    void _rename_node(StoryNode& node, const QString& old_text, const QString& new_text) override;
    void _apply_child_order(const StoryObject& parent, const QString& child_level,
                            const QList<StoryObject>& order) override;
    QList<StoryNode*> _all_descendants(StoryNode* node) const;
    StoryNode* selected_node() const;
    QList<StoryNode*> selected_nodes() const;
    ordered_json capture_view_state() const;
    void apply_view_state(const ordered_json& state);
    void center_on_first_root();
    void center_on_selected();
    // Zooms and centres the view so that every bubble and card shown is in it.
    void fit_whole_map();

    bool has_node(const QString& model_id) const override { return node_by_id_.contains(model_id); }
    void place_node(const QString& model_id, QPointF position) override;
    void set_children_hidden(const QString& model_id, bool hidden, bool animate) override;

    // ---- actions ----
    void toggle_selected_children();
    void batch_toggle_hide_level(const QString& child_level);
    void rename_selected();
    void add_child_to_selected();
    void delete_selected();
    // Adds a book at the canvas point (or beside the rightmost book) and opens its name for editing.
    void add_new_book(std::optional<QPointF> point = std::nullopt);
    void commit_open_editors();
    MindmapStructureEdits& edits() const { return *edits_; }
    MindmapGestures& _gestures() override { return *gestures_; }
    PendingEdits& pending_edits() override;
    void _show_node_menu(StoryNode& node, QPoint screen_pos) override;

    StoryNode* node(const QString& model_id) const { return node_by_id_.value(model_id); }
    const QList<StoryNode*>& roots() const { return roots_; }
    MindmapView* view() const { return view_; }
    QGraphicsScene* canvas() const { return canvas_; }
    QString sidebar_title() const;
    MindmapSidebar* sidebar() const { return sidebar_; }
    QUndoStack& undo_stack() const;
    // Auto-Arrange, Tidy, the card grids and the Relax tools.
    MindmapLayoutTools& layout_tools() const { return *layout_tools_; }
    StudioContext& context() const { return context_; }
    PlannerWindow& window() const { return window_; }

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The first stage of the first build: the sidebar, the heaviest part of the tab's frame.
    void _build_sidebar();
    void _begin_build();
    // Builds one more node; false when a new book has been built and awaits its places, or the
    // whole story is on the canvas.
    bool _build_next_node();
    // Builds nodes for one slice of about one event-loop turn.
    void _build_node_slice();
    bool _new_book_awaits_places() const;
    // Lays out the new book whole, in this turn.
    void _place_built_book();
    // One slice of the new book's layout: its arithmetic goes to a worker, then each call puts
    // nodes in place until the slice's time is up; false once every node has its place.
    bool _place_built_book_slice();
    struct ViewPlace;
    // The steps that end a build, each a walk over every node: a turn each in the staged builds.
    QList<std::function<void()>> _closing_steps(const ViewPlace& place);
    void _end_build(const ViewPlace& place);
    // One closing step of a staged build; true once the last has run.
    bool _close_build_slice(const ViewPlace& place);
    // With `placed` false the node gets its place from the new book's layout once the book is built.
    StoryNode* _make_node(const StoryObject& object, StoryNode* parent, bool placed);
    bool _tree_has_stored_place(const StoryObject& object) const;
    // Puts the new book's nodes at the places its layout found, until `deadline` (none: all).
    // False once every node has its place.
    bool _put_in_place(NewTreePlacing& placing, const std::optional<QDeadlineTimer>& deadline);
    void _fold_stored(StoryNode* node, const BubbleEntries& entries);
    void _backfill_parent_scene_ids();
    void _renumber();
    void _restore_view(QPointF centre, const QTransform& transform);
    // Where the writer's view is: during a staged rebuild, where it was when the rebuild began.
    struct ViewPlace {
        QStringList selected_ids;
        QPointF centre;
        QTransform transform;
    };
    ViewPlace _view_place() const;
    void _build_next_rebuild_slice();
    // Ends a staged rebuild's hold on the view; returns the steps that waited for it.
    QList<std::function<void()>> _release_held_view();
    void _run_selection_update();
    void _show_sidebar_for(StoryNode* node);
    void _mirror_in_outliner(StoryNode* node);
    void _push_fold_macro(const QList<StoryNode*>& parents, bool hide, const QString& text);
    std::optional<QString> _parent_scene_id_of(const QString& model_id) const;

    StudioContext& context_;
    PlannerWindow& window_;
    QGraphicsScene* canvas_;
    MindmapView* view_;
    CanvasExtent canvas_extent_;
    MindmapToolbar* toolbar_;
    QHBoxLayout* body_;  // the view and the sidebar
    MindmapSidebar* sidebar_ = nullptr;
    QHash<QString, StoryNode*> node_by_id_;
    QList<StoryNode*> roots_;
    // What a build has still to make: the books, then the nodes of the book under way, depth
    // first (the next one last).
    struct BuildQueue {
        QList<std::shared_ptr<Book>> books;
        QList<std::pair<StoryObject, StoryNode*>> nodes;
        StoryNode* book = nullptr;
        bool book_is_new = false;  // laid out as a whole once built
        // The new book's layout under way; dropped with the queue when a rebuild starts over.
        std::shared_ptr<NewTreePlacing> placing;
        std::optional<QList<std::function<void()>>> closing;  // once every node is built
    };
    BuildQueue queue_;
    bool first_build_open_ = false;
    MindmapPlacement placement_;
    std::unique_ptr<MindmapLayoutTools> layout_tools_;
    QPointer<StoryNode> current_node_;
    // A staged rebuild under way: the view as it was, the steps waiting for the whole map, and
    // what the next slice does: clear the old map, build, or show the new map.
    struct HeldView {
        enum class Step { Begin, Build, Show };
        ViewPlace place;
        QList<std::function<void()>> waiting;
        Step step = Step::Begin;
    };
    std::optional<HeldView> held_view_;
    QTimer* rebuild_timer_;
    QTimer* selection_timer_;
    QPointer<StoryNode> pending_node_;
    bool pending_from_sync_ = false;
    std::unique_ptr<MindmapStructureEdits> edits_;
    std::unique_ptr<MindmapGestures> gestures_;
};
