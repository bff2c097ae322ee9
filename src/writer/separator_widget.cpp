/*
 * Sizes and paints the rule from one source: height_for() and paintEvent() both read look_of(), so
 * the fixed height always fits the pen. Hiding the lines shrinks the widget without removing it.
 * The context menu does not depend on the lines and still opens on the thin strip.
 */
#include "writer/separator_widget.h"

#include "writer/aggregate_scope.h"
#include "writer/aggregate_view.h"

#include <QContextMenuEvent>
#include <QPainter>

SeparatorWidget::Look SeparatorWidget::look_of(const QString& kind)
{
    if (kind == SEP_ACT)
        return {4, Qt::SolidLine, QColor(0x6e, 0x6e, 0x6e), 28};
    if (kind == SEP_CHAPTER)
        return {3, Qt::DotLine, QColor(0x9a, 0x9a, 0x9a), 20};
    return {2, Qt::DashLine, QColor(0xd9, 0xd9, 0xd9), 14};
}

int SeparatorWidget::height_for(const QString& kind, bool lines_visible)
{
    if (!lines_visible)
        return HIDDEN_HEIGHT;
    const Look look = look_of(kind);
    // An act gives 2 * 28 + 4 = 60 px, a chapter 43 and a scene 30.
    return 2 * look.padding + look.pen_width;
}

SeparatorWidget::SeparatorWidget(const QString& kind, bool lines_visible, AggregateView* view,
                                 std::shared_ptr<Scene> before_scene, std::shared_ptr<Scene> after_scene,
                                 QWidget* parent)
    : QWidget(parent), kind(kind == SEP_ACT || kind == SEP_CHAPTER ? kind : SEP_SCENE),
      before_scene(std::move(before_scene)), after_scene(std::move(after_scene)), view_(view),
      lines_visible_(lines_visible)
{
    setObjectName(QStringLiteral("aggSeparator"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::SplitVCursor);
    // Takes the member, where an unknown kind has already become SEP_SCENE, not the parameter that
    // hides it.
    setFixedHeight(height_for(this->kind, lines_visible_));
}

void SeparatorWidget::set_lines_visible(bool visible)
{
    lines_visible_ = visible;
    setFixedHeight(height_for(kind, visible));
    update();
}

void SeparatorWidget::paintEvent(QPaintEvent*)
{
    if (!lines_visible_)
        return;
    const Look look = look_of(kind);
    QPainter painter(this);
    QPen pen(look.colour, look.pen_width, look.pen_style);
    painter.setPen(pen);
    const int y = height() / 2;
    painter.drawLine(LINE_INSET, y, width() - LINE_INSET, y);
}

void SeparatorWidget::contextMenuEvent(QContextMenuEvent* event)
{
    // The menu needs a scene on both sides and a view that still exists; otherwise the base class
    // ignores the event, which then goes on to the parent widget.
    if (view_ && before_scene && after_scene) {
        view_->show_separator_menu(this, event->globalPos());
        event->accept();
        return;
    }
    QWidget::contextMenuEvent(event);
}

#include "moc_separator_widget.cpp"
