// The work area beside the planner flow: the work boxes in columns (a box may be stacked under
// the one before it) and last the box of the loose cards. Boxes dragged over the board land in a
// new column or under a box, as a bar shows; cards dropped on free space join the loose cards.
// The same board serves the Timeline tab's sidebar with that tab's own filter row. Every work
// area follows the planner's refreshes by itself: a targeted one rebuilds the boxes it names, a
// full one the whole board, and a board the window does not show catches up when shown.
#pragma once

#include "model/card_container.h"
#include "planning/work_box_targets.h"

#include <QWidget>

class FilterWidget;
class PlannerHost;
class QMenu;
class WorkBoxColumnFlowLayout;
class WorkBoxWidget;

class WorkArea : public QWidget {
    Q_OBJECT
public:
    static constexpr int SPACING = 5;
    static constexpr int MARGIN = 10;

    // `filter` decides which boxes and cards the board shows.
    WorkArea(PlannerHost& host, FilterWidget& filter, QWidget* parent = nullptr);

    // A box per work box in board order, then the loose cards, each when a card of it passes an
    // active filter.
    void rebuild();
    QList<WorkBoxWidget*> boxes() const;
    const FilterWidget& _active_filter() const { return filter_; }

    // The place under a point for a dragged box, and where in the project's list that is.
    std::optional<WorkBoxTarget> _wb_target_for_pos(const QPoint& position) const;
    std::pair<int, bool> _flat_index_for_target(const WorkBoxTarget& target) const;
    std::optional<WorkBoxTarget> drop_target() const { return drop_target_; }

    void fill_context_menu(QMenu& menu);
    void show_context_menu(const QPoint& position);
    // Asks for a name and puts a new box at the end of the board.
    void add_box();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // The cards of these containers changed (scenes among them are none of the board's): their
    // boxes are rebuilt, or the board when a filter makes a box come or go.
    void _follow_refresh(const QList<CardContainer>& containers);
    // The project changed more widely: the board is rebuilt.
    void _follow_full_refresh();
    // Rebuilds the cards of the boxes that show the container (a work box or the loose cards).
    void _rebuild_container(const CardContainer& container);
    // Hidden with its tab or sidebar: refreshes only mark the board stale.
    bool _waits_for_show() const;
    // Whether the board has a box for cards like these, under the active filter.
    bool _wants_box_for(const QList<std::shared_ptr<Card>>& cards) const;
    // Whether a box of the containers is shown while the filter wants none, or the other way round.
    bool _shown_boxes_change(const QList<CardContainer>& containers) const;
    QList<BoardColumn> _board_columns() const;
    void _set_drop_target(std::optional<WorkBoxTarget> target);
    void _drop_work_box(const QString& box_id);

    PlannerHost& host_;
    FilterWidget& filter_;
    WorkBoxColumnFlowLayout* layout_;
    std::optional<WorkBoxTarget> drop_target_;
    bool stale_ = false;
};
