// One index card of the grid: a child of the shown book, act or chapter, with its title and
// summary for direct editing, a grip to drag it, a way to its outliner row and a delete button.
#pragma once

#include "model/outline_object.h"

#include <QColor>
#include <QWidget>

class ChildItemContainer;
class DragHandle;
class LimitedLineEdit;
class LimitedTextEdit;
class PendingEdit;
class QFrame;
class QToolButton;

// The side of a card on which the drop line is drawn.
enum class DropEdge { left, right };

// A card's background: a scene's by the status of its current version (white for a status
// without a colour of its own); acts and chapters are white.
QColor index_card_background(const OutlineObject& child);

class ChildItemWidget : public QWidget {
    Q_OBJECT
public:
    ChildItemWidget(const OutlineObject& child, ChildItemContainer& container);

    const OutlineObject child_model;
    QFrame* frame = nullptr;
    DragHandle* drag_handle = nullptr;
    QToolButton* goto_button = nullptr;
    LimitedLineEdit* title = nullptr;
    QToolButton* delete_button = nullptr;
    LimitedTextEdit* content = nullptr;
    // Where the last layout pass put the card.
    int grid_row = -1;
    int grid_column = -1;

    // The title as typed becomes the child's name and its outliner row's text.
    void _update_title();
    // Reloads the fields the user is not in, and the colours.
    void update_from_model();
    void update_card_color();
    // The frame as a drop target, with a dashed line on one edge.
    void show_drop_edge(DropEdge edge);
    bool has_field_focus() const;
    void focus_title();
    void focus_summary();

private:
    QLayout* _build_title_row(const QString& label);
    QWidget* _build_summary(const QString& label);
    void _go_to_in_outliner();
    void _on_title_editing_finished();
    void _set_frame_style(const QString& border);
    // The grip, the buttons and the title in colours that read on the card's background.
    void _set_ink(const QColor& background);

    ChildItemContainer& container_;
    QColor marks_colour_;
    PendingEdit* title_pending_ = nullptr;
};
