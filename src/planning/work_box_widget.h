// One box of the work area: its name over its cards. Cards dropped on it land between the shown
// cards under the pointer; the box itself can be dragged to another place of the board; its menu
// adds, empties or deletes cards, renames the box and deletes it. The loose cards have a box of
// their own that cannot be moved, renamed or deleted.
#pragma once

#include "model/card_container.h"

#include <QWidget>

class CardWidget;
class FilterWidget;
class PlannerHost;
class QLabel;
class QMenu;
class QVBoxLayout;

class WorkBoxWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int BOX_WIDTH = 220;

    // `filter` is the filter row of the work area the box sits in.
    WorkBoxWidget(std::shared_ptr<WorkBox> work_box, PlannerHost& host, const FilterWidget& filter,
                  QWidget* parent = nullptr);

    // None for the loose cards' box.
    const std::shared_ptr<WorkBox> work_box;

    CardContainer container() const { return work_box ? CardContainer(work_box) : LOOSE_CARDS; }
    // The card widgets again, for the cards that pass the active filter.
    void rebuild();
    QList<CardWidget*> card_widgets() const;
    QLabel* title_label() const { return title_; }
    const FilterWidget& _active_filter() const { return filter_; }

    virtual void fill_context_menu(QMenu& menu);
    void show_context_menu(const QPoint& position);
    void empty_cards();
    void delete_cards();
    void rename_box();
    void delete_box();

protected:
    WorkBoxWidget(std::shared_ptr<WorkBox> work_box, const QString& title, PlannerHost& host,
                  const FilterWidget& filter, QWidget* parent);

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

    PlannerHost& host_;

private:
    const FilterWidget& filter_;
    QLabel* title_;
    QWidget* cards_container_;
    QVBoxLayout* cards_layout_;
    std::optional<QPoint> press_pos_;
};

// The box of the project's loose cards, always last on the board and never stacked.
class UncategorizedWidget final : public WorkBoxWidget {
    Q_OBJECT
public:
    static inline const QString TITLE = QStringLiteral("⌫  Uncategorised");

    UncategorizedWidget(PlannerHost& host, const FilterWidget& filter, QWidget* parent = nullptr);

    void fill_context_menu(QMenu& menu) override;

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
};
