// The planner's work area as far as the board needs it now: every work box and the loose cards,
// each a box of card widgets that takes card drops. Moving, renaming, deleting and filtering the
// boxes belong to the work area's own work and plug in here.
#pragma once

#include "model/card_container.h"

#include <QWidget>

class CardWidget;
class FlowLayout;
class PlannerHost;
class QVBoxLayout;

class WorkBoxWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int BOX_WIDTH = 220;

    // No work box: the box of the project's loose cards.
    WorkBoxWidget(std::shared_ptr<WorkBox> work_box, PlannerHost& host, QWidget* parent = nullptr);

    const std::shared_ptr<WorkBox> work_box;

    CardContainer container() const;
    void rebuild();
    QList<CardWidget*> card_widgets() const;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    PlannerHost& host_;
    QWidget* cards_container_;
    QVBoxLayout* cards_layout_;
};

class WorkArea : public QWidget {
    Q_OBJECT
public:
    explicit WorkArea(PlannerHost& host, QWidget* parent = nullptr);

    // A box per work box in board order, then the loose cards.
    void rebuild();
    // Rebuilds the boxes that show the container (a work box or the loose cards).
    void rebuild_container(const CardContainer& container);
    QList<WorkBoxWidget*> boxes() const;

private:
    PlannerHost& host_;
    FlowLayout* flow_;
};
