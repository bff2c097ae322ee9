// The Planner tab's page: the planner flow of act and chapter headings with their scenes in a
// scroll area, beside the work area of card boxes. The flow is sized to its viewport by hand,
// because its height follows its width.
#pragma once

#include <QWidget>

class PlannerHost;
class QScrollArea;
class WorkArea;
class QSplitter;
class QVBoxLayout;

// The planner flow: act and chapter heading rows and the chapters' scene containers, top down.
// A click into empty space clears the selection, Delete deletes it, and the empty-space menu adds
// a chapter or a scene.
class TimelineContentWidget : public QWidget {
    Q_OBJECT
public:
    explicit TimelineContentWidget(PlannerHost& host, QWidget* parent = nullptr);

    QVBoxLayout* timeline_layout;

    // Takes every row out and deletes it once the current event is over.
    void clear_rows();
    void add_row(QWidget* row);
    // Puts `replacement` where `row` is and deletes `row` once the current event is over.
    void replace_row(QWidget* row, QWidget* replacement);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    PlannerHost& host_;
};

class PlannerTab : public QWidget {
    Q_OBJECT
public:
    explicit PlannerTab(PlannerHost& host, QWidget* parent = nullptr);

    QSplitter* planner_splitter;
    QScrollArea* timeline_scroll;
    TimelineContentWidget* timeline_content;
    QWidget* work_container;
    QScrollArea* work_scroll;
    WorkArea* work_area;

    QSplitter* splitter() const { return planner_splitter; }
    // The work area beside the flow, shown and hidden by the window's Sidebar button.
    void set_sidebar_visible(bool visible);
    bool is_sidebar_visible() const;

    // Sizes the flow once the current burst of resize and layout events is over.
    void schedule_resize();
    void _resize_timeline_content();
    // Gives the work area its remembered width once the splitter has a real size; after that the
    // user's dragging decides. Forced, it applies the width again.
    void _apply_planner_splitter_sizes(bool force = false);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool resize_scheduled_ = false;
    const int saved_work_width_;
    bool splitter_sized_ = false;
};
