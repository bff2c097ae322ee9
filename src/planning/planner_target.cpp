/*
 * Tells which model object a board widget stands for, an empty StoryObject if none, and paints the
 * selection outline.
 */
#include "planning/planner_target.h"

#include <QPainter>
#include <QWidget>

StoryObject planner_target_of(const QWidget* widget)
{
    const auto* target = dynamic_cast<const PlannerTargetWidget*>(widget);
    return target ? target->_planner_target_obj : StoryObject();
}

bool _is_selectable_descendant(const QWidget* widget)
{
    for (; widget; widget = widget->parentWidget())
        if (dynamic_cast<const PlannerTargetWidget*>(widget))
            return true;
    return false;
}

void paint_selection_outline(QWidget& widget)
{
    QPainter painter(&widget);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(SELECTION_COLOUR, SELECTION_WIDTH, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    // Half of the 2-pixel pen falls on each side of the path, so the inset of 1 keeps the stroke
    // inside the widget.
    painter.drawRoundedRect(QRectF(widget.rect()).adjusted(1, 1, -1, -1), 4, 4);
}
