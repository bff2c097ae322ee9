// How a node paints itself: the bubble's gradient and gloss or the card's body and text, the rings
// of focus, selection and hover, the number and title, and the badge of folded children.
#include "mindmap/story_node.h"

#include "model/card.h"
#include "mindmap/mindmap_card_look.h"
#include "mindmap/mindmap_style.h"
#include "mindmap/mindmap_maths.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QTextDocument>

namespace {

// A soft shadow under every bubble, painted as a radial fade rather than a blur effect: a thousand
// blur effects would make every pan and zoom re-render off screen.
constexpr double SHADOW_BLUR = 18;
constexpr QPointF SHADOW_OFFSET{0, 3};
constexpr int SHADOW_ALPHA = 70;
constexpr double BUBBLE_MARGIN = 6;
constexpr double CARD_MARGIN = 4;
const QColor SELECTED_RING{0xe6, 0xe5, 0x9e};
const QColor PULSE{212, 165, 116};
constexpr qreal SELECTED_LIGHTER = 115;
// Below this many device pixels per canvas unit, titles are too small to read.
constexpr qreal DISTANT_DETAIL = 0.3;

// Full strength up to 9 units inside the rim, then fading to nothing 9 units outside it. For a
// radius of 91 the fade starts at 82 / 100 = 0.82 of the gradient. The clamp to 0 covers radii
// below 9, where the inner stop would be negative.
void paint_shadow(QPainter& painter, double radius)
{
    QRadialGradient fade(SHADOW_OFFSET, radius + SHADOW_BLUR / 2);
    const double inner = (radius - SHADOW_BLUR / 2) / (radius + SHADOW_BLUR / 2);
    fade.setColorAt(0, QColor(0, 0, 0, SHADOW_ALPHA));
    fade.setColorAt(std::max(0.0, inner), QColor(0, 0, 0, SHADOW_ALPHA));
    fade.setColorAt(1, QColor(0, 0, 0, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(fade);
    painter.drawEllipse(SHADOW_OFFSET, radius + SHADOW_BLUR / 2, radius + SHADOW_BLUR / 2);
}

}  // namespace

// Centred on the node's origin, so pos() is the middle of the bubble or card; folding relies on
// this when it gathers nodes at a centre.
QRectF StoryNode::_body_rect() const
{
    if (is_card()) {
        const double height = card_height();
        return {-CARD_W / 2, -height / 2, CARD_W, height};
    }
    const double r = radius();
    return {-r, -r, 2 * r, 2 * r};
}

QRectF StoryNode::boundingRect() const
{
    if (is_card())
        return _body_rect().adjusted(-CARD_MARGIN, -CARD_MARGIN, CARD_MARGIN, CARD_MARGIN);
    // The shadow reaches 9 units past the rim and hangs 3 lower, so 12 is needed and outweighs the
    // margin of 6. Anything painted beyond this rectangle could leave traces when the node moves.
    const double reach = std::max(BUBBLE_MARGIN, SHADOW_BLUR / 2 + SHADOW_OFFSET.y());
    return _body_rect().adjusted(-reach, -reach, reach, reach);
}

// Leaves out the shadow and rings, so clicks and the rubber band meet only the body itself.
QPainterPath StoryNode::shape() const
{
    QPainterPath path;
    if (is_card())
        path.addRoundedRect(_body_rect(), 10, 10);
    else
        path.addEllipse(_body_rect());
    return path;
}

void StoryNode::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*)
{
    painter->setRenderHint(QPainter::Antialiasing);
    const bool selected = isSelected();
    // Tested before any detail is drawn. At a zoom of 0.25 a body 200 units wide covers 50 pixels
    // and gets the plain form, without hover ring, pulse or badge.
    if (option->levelOfDetailFromTransform(painter->worldTransform()) < DISTANT_DETAIL) {
        _paint_distant(*painter, selected);
        return;
    }
    painter->setRenderHint(QPainter::TextAntialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    _paint_body(*painter, selected);
    _paint_ring(*painter, selected);
    // The open editor shows the text itself, and painting it here as well would double it.
    if (!editor_)
        _paint_text(*painter);
    if (_children_hidden && !children.isEmpty())
        _paint_badge(*painter);
}

void StoryNode::_paint_distant(QPainter& painter, bool selected) const
{
    const QColor fill =
        is_card() ? bubble_card_look(card()->theme).bg : bubble_look(level, in_paratext_, scene_status()).bottom;
    // The outline of the body doubles as the selection ring, so one drawing call does for both.
    painter.setPen(selected ? QPen(SELECTED_RING, 4.5) : Qt::NoPen);
    painter.setBrush(fill);
    if (is_card())
        painter.drawRect(_body_rect());
    else
        painter.drawEllipse(_body_rect());
}

void StoryNode::_paint_body(QPainter& painter, bool selected) const
{
    const QRectF body = _body_rect();
    if (const auto held = card()) {
        const MindmapCardLook look = bubble_card_look(held->theme);
        painter.setPen(QPen(look.border, 1));
        painter.setBrush(selected ? look.bg.lighter(SELECTED_LIGHTER) : look.bg);
        painter.drawRoundedRect(body, 8, 8);
        return;
    }
    const double r = radius();
    // Painted first, so that the body covers all but the soft rim.
    paint_shadow(painter, r);
    const BubbleLook look = bubble_look(level, in_paratext_, scene_status());
    const QColor bottom = selected ? look.bottom.lighter(SELECTED_LIGHTER) : look.bottom;
    const QColor top = selected ? look.top.lighter(SELECTED_LIGHTER) : look.top;
    QLinearGradient gradient(0, -r, 0, r);
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawEllipse(body);
    // The gloss spans from -0.67 r to -0.03 r, which keeps it within the upper half of the bubble.
    painter.setBrush(QColor(255, 255, 255, 35));
    painter.drawEllipse(QPointF(0, -0.35 * r), 0.7 * r, 0.32 * r);
}

void StoryNode::_paint_ring(QPainter& painter, bool selected) const
{
    const QRectF body = _body_rect();
    // `grow` moves the middle of the pen's stroke outwards. The selection ring, 4.5 wide and grown
    // by 1.5, runs from 0.75 inside the edge to 3.75 outside it.
    const auto ring = [&](const QPen& pen, double grow, double card_corner) {
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        const QRectF rect = body.adjusted(-grow, -grow, grow, grow);
        if (is_card())
            painter.drawRoundedRect(rect, card_corner, card_corner);
        else
            painter.drawEllipse(rect);
    };
    // The pulse fades through its alpha, 127 at half strength, and lies under the selection or
    // hover ring. Selection wins over hover, so those two are never drawn together.
    if (highlight_ > 0.01) {
        QColor pulse = PULSE;
        pulse.setAlpha(int(255 * highlight_));
        ring(QPen(pulse, 6), 3, 12);
    }
    if (selected)
        ring(QPen(SELECTED_RING, 4.5), 1.5, 9);
    else if (hovered_)
        ring(QPen(QColor(255, 255, 255, 200), 2), 1, 9);
}

void StoryNode::_paint_text(QPainter& painter) const
{
    if (const auto held = card()) {
        const MindmapCardLook look = bubble_card_look(held->theme);
        QTextDocument document;
        // Filled by the same function that card_height measures with, so the text laid out here
        // matches the height of the card.
        fill_card_document(document, *held);
        // The translation and clip must not leak into the badge, which is painted afterwards in
        // the node's own coordinates.
        painter.save();
        const QRectF area = card_text_area();
        painter.translate(area.topLeft());
        const QRectF clip(QPointF(0, 0), area.size());
        painter.setClipRect(clip);
        QAbstractTextDocumentLayout::PaintContext context;
        context.palette.setColor(QPalette::Text, look.text);
        context.clip = clip;
        document.documentLayout()->draw(&painter, context);
        painter.restore();
        return;
    }
    painter.setPen(bubble_look(level, in_paratext_, scene_status()).label);
    for (const BubbleLabel& label : bubble_labels()) {
        painter.setFont(label.font);
        painter.drawText(label.box, label.flags, label.text);
    }
}

QRectF StoryNode::card_text_area() const
{
    const double height = card_height();
    // Takes off the same vertical padding that card_height added, so the area is at least as tall
    // as the measured text.
    return {-CARD_W / 2 + 12, -height / 2 + 11, CARD_W - CARD_PADDING_H, height - CARD_PADDING_V};
}

QList<BubbleLabel> StoryNode::bubble_labels() const
{
    if (is_card())
        return {};
    const double r = radius();
    // A root has no number and shows its level's word instead; a paratext node below it gets an
    // empty heading.
    const QString heading = parent_node ? number_label() : tab_._label_for_level(level);
    // The heading's box ends at -0.25 r and the title's begins at -0.2 r, so the two cannot
    // overlap however the title wraps.
    return {{QRectF(-0.9 * r, -0.6 * r, 1.8 * r, 0.35 * r), Qt::AlignCenter, _app_font(11, QFont::Bold), heading},
            {QRectF(-0.85 * r, -0.2 * r, 1.7 * r, r), Qt::AlignCenter | Qt::TextWordWrap, _app_font(11),
             truncated_bubble_title(title(), r)}};
}

void StoryNode::_paint_badge(QPainter& painter) const
{
    // On a bubble the badge sits to the lower right, about 0.96 r from the centre, so it straddles
    // the rim. On a card it sits near the lower right corner and follows the bottom edge as the
    // height changes.
    const QPointF centre = is_card() ? QPointF(92, card_height() / 2 - 8) : QPointF(0.68 * radius(), 0.68 * radius());
    painter.setPen(QPen(Qt::white, 1.5));
    painter.setBrush(mindmap_theme::highlight);
    painter.drawEllipse(centre, 12, 12);
    painter.setPen(mindmap_theme::text);
    painter.setFont(_app_font(9, QFont::Bold));
    // Counts direct children only, not everything folded away beneath them.
    painter.drawText(QRectF(centre.x() - 12, centre.y() - 12, 24, 24), Qt::AlignCenter,
                     QString::number(children.size()));
}
