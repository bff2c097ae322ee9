// The planner flow, the left pane of the Planner tab: act and chapter heading rows with the
// chapters' scene flows under them, top down, and the act and chapter summaries as notes right
// under their headings. It takes over the heading rows' menus, their Alt-clicks (bring the
// selected scenes or chapters here) and scene drops on chapter headings, offers the gaps between
// chapters to chapter drags, adds chapters and scenes from its empty space, deletes the
// selection on Delete and clears it on a click into empty space.
#pragma once

#include "planning/chapter_gaps.h"

#include <QPointer>
#include <QSet>
#include <QWidget>

class PlannerHeadingRow;
class PlannerHost;
class QMenu;
class QVBoxLayout;
class SummaryBox;

class TimelineContentWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int ACT_NOTE_INDENT = 12;
    static constexpr int GAP_BAR_INSET = 8;

    explicit TimelineContentWidget(PlannerHost& host, QWidget* parent = nullptr);

    QVBoxLayout* timeline_layout;

    // The rows of the layout, top down: headings, scene flows and notes.
    QList<QWidget*> rows() const;
    // Takes every row out and deletes it once the current event is over.
    void clear_rows();
    // Puts the row at `index` of the rows (-1: after the last) and shows it.
    void add_row(QWidget* row, int index = -1);
    // Takes the row out and deletes it once the current event is over.
    void remove_row(QWidget* row);
    // Puts `replacement` where `row` is and deletes `row` once the current event is over.
    void replace_row(QWidget* row, QWidget* replacement);
    // Makes these the rows, top down: rows of the flow are moved where needed, new ones join it,
    // and the others are taken out and deleted once the current event is over. The notes follow
    // their headings at the next sync of the notes.
    void set_rows(const QList<QWidget*>& wanted);
    // Whether the row is one of the summary notes the flow puts under headings itself.
    static bool is_summary_note(const QWidget* row);

    // Rebuilds the act and chapter notes now; the "Show summaries" switch calls it.
    void sync_summary_boxes();
    // One deferred rebuild of the notes, however often it is asked for meanwhile.
    void _schedule_summary_sync();
    QList<SummaryBox*> summary_notes() const;

    // The chapter gaps of the rows as they are shown now.
    QList<ChapterGap> _gap_candidates() const;
    std::optional<ChapterGap> drop_gap() const { return drop_gap_; }

    // The menus, filled for a heading and for a point of empty space (flow coordinates).
    void fill_heading_menu(QMenu& menu, PlannerHeadingRow& heading);
    void fill_empty_space_menu(QMenu& menu, const QPoint& position);

    // The Alt-click on a heading: the selected scenes (or chapters) move to the end of the
    // chapter (or act) in one undo step. False when the selection holds nothing to bring.
    bool _alt_drop_selection_into_chapter(const std::shared_ptr<Chapter>& chapter);
    bool _alt_drop_selection_into_act(const std::shared_ptr<Act>& act);

    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void childEvent(QChildEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void _ensure_alt_filters_installed();
    void _prepare_heading(QObject* child);
    void _install_viewport_filter();
    bool _filter_heading_event(PlannerHeadingRow& heading, QEvent* event);
    void _drop_scene_on_heading(const std::shared_ptr<Chapter>& chapter, const QString& scene_id);
    void _show_empty_space_menu(const QPoint& position, const QPoint& global_position);
    void _set_drop_gap(std::optional<ChapterGap> gap);

    PlannerHost& host_;
    std::optional<ChapterGap> drop_gap_;
    QSet<QObject*> prepared_headings_;
    bool summary_sync_running_ = false;
    bool summary_sync_scheduled_ = false;
    QPointer<QWidget> filtered_viewport_;
};
