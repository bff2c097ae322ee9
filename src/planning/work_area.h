// The work area beside the planner flow: the work boxes in columns (a box may be stacked under
// the one before it) and last the box of the loose cards. Boxes dragged over the board land in a
// new column or under a box, as a bar shows; cards dropped on free space join the loose cards.
// The same board serves the Timeline tab's sidebar with that tab's own filter row.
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
    // Rebuilds the cards of the boxes that show the container (a work box or the loose cards).
    void rebuild_container(const CardContainer& container);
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

private:
    QList<BoardColumn> _board_columns() const;
    void _set_drop_target(std::optional<WorkBoxTarget> target);
    void _drop_work_box(const QString& box_id);

    PlannerHost& host_;
    FilterWidget& filter_;
    WorkBoxColumnFlowLayout* layout_;
    std::optional<WorkBoxTarget> drop_target_;
};
