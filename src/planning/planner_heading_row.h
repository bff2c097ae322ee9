// An act's or a chapter's heading on the planner flow: the name with a link to the Writer, and
// for chapters a collapse button, selection by click, dragging to another place, and renaming in
// place by double-click. Its menu, Alt-click and scene drops are the flow's.
#pragma once

#include "model/story_tree.h"
#include "planning/inline_rename_editor.h"
#include "planning/planner_target.h"

#include <QWidget>

class PlannerHost;
class QLabel;
class QToolButton;

class PlannerHeadingRow : public QWidget, public PlannerTargetWidget {
    Q_OBJECT
public:
    static constexpr int DRAG_PICTURE_MAX_WIDTH = 600;

    // `object` is an act or a chapter.
    PlannerHeadingRow(PlannerHost& host, StoryObject object, const QString& text, QWidget* parent = nullptr);

    const QString _planner_item_type;  // "Act" or "Chapter"

    bool is_chapter() const { return chapter() != nullptr; }
    std::shared_ptr<Chapter> chapter() const;
    // The act of an act heading, or the act that holds the chapter.
    std::shared_ptr<Act> act() const;

    QLabel* title_label() const { return label_; }
    // Whether the row shows this title and, for a chapter, whether it is collapsed, as a row built
    // now would.
    bool shows_same(const QString& text) const;
    QToolButton* collapse_button() const { return collapse_button_; }
    InlineRenameEditor* rename_editor() const { return rename_editor_; }
    void _begin_chapter_inline_rename();
    // The row's height is fixed, so the board's layout never measures the wrapping title at a
    // width: on a large board that measuring outweighed the rest of its layout.
    bool hasHeightForWidth() const override { return false; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QToolButton* _build_collapse_button(const QString& colour);
    void _toggle_collapsed();
    bool _on_tool_button(const QPoint& position) const;
    void _start_drag();
    void _finish_rename(const QString& name, bool cancelled);

    PlannerHost& host_;
    QToolButton* collapse_button_ = nullptr;
    QLabel* label_ = nullptr;
    InlineRenameEditor* rename_editor_ = nullptr;
    std::optional<QPoint> press_pos_;
};
