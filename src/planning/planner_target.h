// Board widgets that stand for one model object (heading rows, scene boxes, card widgets): how
// the planner finds them to repaint a changed selection, and the selection outline they draw.
#pragma once

#include "model/story_object.h"

#include <QColor>

class QWidget;

inline const QColor SELECTION_COLOUR{QStringLiteral("#86a29c")};
inline constexpr int SELECTION_WIDTH = 2;
// The drop indicator of the planner's flows and work area.
inline const QColor DROP_LINE_COLOUR{QStringLiteral("#377f5d")};
inline constexpr int DROP_LINE_WIDTH = 2;

class PlannerTargetWidget {
public:
    explicit PlannerTargetWidget(StoryObject object) : _planner_target_obj(std::move(object)) {}
    virtual ~PlannerTargetWidget() = default;

    const StoryObject _planner_target_obj;
};

// The object a widget stands for, or none.
StoryObject planner_target_of(const QWidget* widget);
// True when the widget or one of its ancestors stands for an object: a click there is not a
// click into empty space.
bool _is_selectable_descendant(const QWidget* widget);
// The dashed outline of a selected object, drawn over the widget after its own painting.
void paint_selection_outline(QWidget& widget);
