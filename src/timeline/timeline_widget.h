// The Timeline tab: every scene of the project is a column, in book order; the current timeline's
// strips are rows that show the cards whose tags pass each strip's filter, in their scenes'
// columns, stacked into lanes where they overlap. The tab owns no cards: it reads the project's
// cards and writes their placement back. Timeline and strip edits change the project directly and
// mark it changed; card moves are undo steps (timeline_moves.cpp).
#pragma once

#include "model/card_container.h"
#include "model/outline_object.h"
#include "model/timeline.h"
#include "platform/staged_build.h"
#include "timeline/timeline_lanes.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class PlannerHost;
class QComboBox;
class QMimeData;
class QScrollArea;
class QToolBar;
class QVBoxLayout;
class StripContent;
class StripHeader;
class StudioContext;
class TimeCardWidget;
class TimelineCanvas;
class TimelineHeader;
class TimelineScrollArea;
class TimelineWindow;
class WorkArea;
struct CardPlace;
struct TimeTheme;

// What the strip dialog edits: the name as typed, the colour theme and the filter text.
struct StripValues {
    QString name;
    int theme = 0;
    QString tags;
};

class TimelineWidget : public QWidget, public StagedSteps {
    Q_OBJECT
public:
    static constexpr double BASE_SPACING = 20;
    static constexpr double START_ZOOM = 3.0;
    static constexpr double ZOOM_STEP = 1.2;
    static constexpr double MIN_ZOOM = 0.1;
    static constexpr double MAX_FIT_ZOOM = 10.0;
    static constexpr int CARD_VISIBLE_WIDTH = 176;
    static constexpr int CARD_HEIGHT = 50;
    static constexpr int LANE_TOP = 15;
    static constexpr int LANE_PITCH = 55;
    static constexpr int HEADER_COLUMN_WIDTH = 200;
    static constexpr int RULER_HEIGHT = 50;
    static constexpr int STRIP_GAP = 10;
    static constexpr int WORK_SIDEBAR_WIDTH = 470;
    static constexpr int CANVAS_END_MARGIN = 380;

    TimelineWidget(StudioContext& context, PlannerHost& planner, TimelineWindow& window, QWidget* parent = nullptr);

    TimelineWindow& window() const { return window_; }
    PlannerHost& planner() const { return planner_; }
    Project& project() const;

    // Binds the tab to a project (after New and Open): its timelines, a fresh selector showing the
    // first one, and the columns and strips built from it, at once when shown, else on show.
    void set_project(Project& project);
    // Rebuilds the scene columns and every strip.
    void refresh_from_project();
    // After a planner refresh, full or of some cards' containers: the columns and the strips
    // follow, once at the end of the turn however many refreshes came, and not before the tab
    // shows. The sidebar's work area follows the planner by itself, as every work area does.
    void follow_planner_refresh();
    // Refills the selector with the timeline names, keeping the current one when it still exists.
    void update_timeline_combo();
    void _clear_sticky_lanes();
    void set_work_sidebar_visible(bool visible);
    bool is_work_sidebar_visible() const;
    // Takes the previous content out of the sidebar without deleting it, and shows `widget` there;
    // the content goes with the tab.
    void set_work_sidebar_content(QWidget* widget);
    // The work area inside the sidebar's content, when it has one.
    WorkArea* timeline_work_area() const;

    // Geometry and the pieces' view of the tab.
    double spacing() const { return BASE_SPACING * zoom_factor_; }
    double zoom_factor() const { return zoom_factor_; }
    QString current_timeline_name() const { return current_key_; }
    Timeline* current_timeline() const;
    int column_count() const { return int(flat_scenes.size()); }
    // The 1-based column of a scene, or 0 when it has none.
    int column_of(const Scene* scene) const { return scene_columns_.value(scene, 0); }
    const TimeTheme& strip_theme(const Strip& strip) const;
    StripContent* row_of(const Strip* strip) const;
    QList<TimeCardWidget*> all_card_widgets() const;

    QList<std::shared_ptr<Scene>> flat_scenes;
    QList<int> scene_display_numbers;                 // per column: the scene's place in its chapter
    QList<int> chapter_starts;                        // columns where a chapter's first scene stands
    QList<std::pair<int, QString>> chapter_titles;    // (column, chapter name) for the same columns
    QList<StripHeader*> strip_headers;
    QList<StripContent*> strip_contents;
    StickyLanes sticky_lanes;

    // Laying out.
    void reload_timeline();
    void recompute_strip(const std::shared_ptr<Strip>& strip);
    void recompute_all();
    void _update_canvas_size();
    void repaint_card_widgets();

    // Zoom, and the view following the outliner's current row.
    void zoom_in();
    void zoom_out();
    void set_zoom(double factor);
    void follow_outliner_object(const OutlineObject& object);

    // Timelines (timeline_edits.cpp).
    void select_timeline(const QString& name);
    void add_timeline();
    void rename_timeline();
    void delete_timeline();
    // Strips (timeline_edits.cpp).
    void add_strip();
    void edit_strip(const std::shared_ptr<Strip>& strip);
    void remove_strip(const std::shared_ptr<Strip>& strip);
    void move_strip_up(const std::shared_ptr<Strip>& strip);
    void move_strip_down(const std::shared_ptr<Strip>& strip);
    void toggle_strip_collapsed(const std::shared_ptr<Strip>& strip);
    // Whether a card dialog is plugged in to add cards with.
    bool can_add_cards() const;
    // Adds a card to the column's scene through the card dialog, offering the tags that show it in
    // the strip, and leaves it in `lane` of the strip.
    void add_card_at(const std::shared_ptr<Strip>& strip, int column, int lane);
    // Asks for a strip's values, starting from `start`; no value when cancelled. The strip dialog
    // by default; tests answer instead.
    std::function<std::optional<StripValues>(const StripValues& start)> ask_strip_values;

    // Card moves (timeline_moves.cpp).
    void start_drag(TimeCardWidget* card_widget);
    void update_drag_extras_positions();
    // Ends the drag with the cursor at `global_cursor`.
    void end_drag(const QPoint& global_cursor);
    bool is_dragging() const { return drag_.active; }
    bool lane_hints_visible() const { return drag_.lane_hints; }
    TimeCardWidget* drag_primary() const;
    // Places the cards a drag names in the row under `pos_in_canvas`; true when one was placed.
    bool handle_external_drop(const QMimeData& mime, const QPoint& pos_in_canvas);
    TimelineCanvas* canvas() const { return canvas_; }
    TimelineScrollArea* canvas_scroll() const { return canvas_scroll_; }
    TimelineHeader* ruler() const { return ruler_; }
    QComboBox* timeline_combo() const { return timeline_combo_; }
    QToolBar* toolbar() const { return toolbar_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct DragState {
        bool active = false;
        bool lane_hints = false;
        QPointer<TimeCardWidget> primary;
        QList<QPointer<TimeCardWidget>> extras;
        QList<QPoint> extra_offsets;
    };
    void _build_toolbar();
    // The tool bar's icons in the colours that read on the current theme's tool bar.
    void _follow_chrome_theme();
    void _build_body();
    void _on_outliner_current_changed(const QModelIndex& current);
    void _fill_columns();
    void _layout_strip(int index, const QList<std::shared_ptr<Card>>& cards);
    void _repack_sticky_lanes();
    void _changed();
    void _refresh_soon();
    bool _strip_name_taken(const QString& name, const Strip* except) const;
    std::optional<StripValues> _ask_unique_strip_values(StripValues values, const Strip* editing);
    void _register_filter_tags(const QString& filter);
    int _index_of_strip(const Strip* strip) const;
    void _move_strip_by(const std::shared_ptr<Strip>& strip, int step);

    // Moves (timeline_moves.cpp).
    QList<TimeCardWidget*> _selected_card_widgets() const;
    StripContent* _row_at(int canvas_y) const;
    int _column_at(double x) const;
    int _landing_lane_in(StripContent* row, int column, double drop_height, const QSet<QString>& excluded,
                         const QList<std::pair<int, int>>& placed) const;
    bool _move_into_sidebar(const std::shared_ptr<Card>& card, const QPoint& global_cursor);
    void _push_moves(const QList<std::shared_ptr<Card>>& moved, const QHash<QString, CardPlace>& before,
                     const StickyLanes& sticky_before);
    void _watch_sidebar(QWidget* widget);
    void _schedule_sidebar_repaint();

    PlannerHost& planner_;
    TimelineWindow& window_;
    Project* project_ = nullptr;
    QString current_key_;
    double zoom_factor_ = START_ZOOM;
    QHash<const Scene*, int> scene_columns_;
    bool filling_combo_ = false;
    bool stale_ = false;  // the columns and strips show an older project
    bool refresh_queued_ = false;
    DragState drag_;

    QToolBar* toolbar_ = nullptr;
    QComboBox* timeline_combo_ = nullptr;
    QScrollArea* header_scroll_ = nullptr;
    QWidget* header_column_ = nullptr;
    QVBoxLayout* header_layout_ = nullptr;
    TimelineScrollArea* canvas_scroll_ = nullptr;
    TimelineCanvas* canvas_ = nullptr;
    QVBoxLayout* canvas_layout_ = nullptr;
    TimelineHeader* ruler_ = nullptr;
    QWidget* work_sidebar_ = nullptr;
    QPointer<QWidget> sidebar_content_;
    bool sidebar_repaint_scheduled_ = false;
};
