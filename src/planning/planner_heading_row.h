// An act's or a chapter's heading on the planner board: its name with a link to the Writer, and
// for chapters a collapse button and selection by click. Its menu renames, deletes, adds a scene
// and offers Merge and Split.
#pragma once

#include "planning/planner_target.h"

#include <QWidget>

class PlannerHost;
class QToolButton;

class PlannerHeadingRow : public QWidget, public PlannerTargetWidget {
    Q_OBJECT
public:
    // `object` is an act or a chapter.
    PlannerHeadingRow(PlannerHost& host, StoryObject object, const QString& text, QWidget* parent = nullptr);

    const QString _planner_item_type;  // "Act" or "Chapter"

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool _is_chapter() const { return _planner_item_type == QLatin1String("Chapter"); }
    void _toggle_chapter_visibility();

    PlannerHost& host_;
    QToolButton* collapse_button_ = nullptr;
};
