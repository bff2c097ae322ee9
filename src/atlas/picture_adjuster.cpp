/*
 * Runs an adjust mode on a picture label: an event filter turns left-button drags into offsets and
 * wheel turns into zoom steps. start() notes the entity's key and a copy of its placement; drags
 * and zooms then write straight into the live placement and redraw. finish() leaves it as it
 * stands, cancel() writes the copy back, and both end in _end(), which reports through
 * entities_.finished.
 */
#include "atlas/picture_adjuster.h"

#include "atlas/atlas_pictures.h"

#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QWheelEvent>

namespace {

constexpr QSize ADJUST_BUTTON_SIZE(60, 28);

// 60 by 28, wider when the interface font needs the room for the text.
QPushButton* adjust_button(const QString& text)
{
    auto* button = new QPushButton(text);
    button->setFixedHeight(ADJUST_BUTTON_SIZE.height());
    button->setMinimumWidth(ADJUST_BUTTON_SIZE.width());
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    button->hide();
    return button;
}

}  // namespace

PictureAdjuster::PictureAdjuster(QLabel& picture, Entities entities, bool menu_names_exit, QObject* parent)
    : QObject(parent), picture_(picture), entities_(std::move(entities)), menu_names_exit_(menu_names_exit),
      ok_(adjust_button(tr("OK"))), cancel_(adjust_button(tr("Cancel")))
{
    // Without this policy the label would not emit customContextMenuRequested.
    picture_.setContextMenuPolicy(Qt::CustomContextMenu);
    picture_.installEventFilter(this);
    connect(&picture_, &QLabel::customContextMenuRequested, this, &PictureAdjuster::_show_menu);
    connect(ok_, &QPushButton::clicked, this, &PictureAdjuster::finish);
    connect(cancel_, &QPushButton::clicked, this, &PictureAdjuster::cancel);
}

void PictureAdjuster::start()
{
    const QString key = entities_.shown();
    const PicturePlacement* placement = key.isEmpty() ? nullptr : entities_.placement(key);
    if (!placement || !entities_.has_picture(key))
        return;
    // The key is kept because another entity may be shown before the adjusting ends.
    key_ = key;
    remembered_ = *placement;
    adjusting_ = true;
    ok_->show();
    cancel_->show();
    picture_.setCursor(Qt::OpenHandCursor);
}

void PictureAdjuster::finish()
{
    if (adjusting_)
        _end();
}

void PictureAdjuster::cancel()
{
    if (!adjusting_)
        return;
    // The entity may be gone by now; then there is nothing to put back, but the mode still ends.
    if (PicturePlacement* placement = entities_.placement(key_))
        *placement = remembered_;
    _end();
}

void PictureAdjuster::_end()
{
    adjusting_ = false;
    dragging_ = false;
    ok_->hide();
    cancel_->hide();
    picture_.setCursor(Qt::ArrowCursor);
    // key_ is emptied before the owner's callbacks run. The redraw is skipped when another entity
    // is shown by now, while finished is still told which one was adjusted.
    const QString key = std::exchange(key_, {});
    if (key == entities_.shown())
        entities_.redraw();
    entities_.finished(key);
}

QString PictureAdjuster::menu_entry_text() const
{
    const QString key = entities_.shown();
    if (key.isEmpty() || !entities_.has_picture(key))
        return {};
    return adjusting_ && menu_names_exit_ ? tr("Exit adjust mode") : tr("Adjust");
}

void PictureAdjuster::_show_menu(QPoint position)
{
    const QString text = menu_entry_text();
    if (text.isEmpty())
        return;
    QMenu menu;
    // Decided when the entry is picked, so the same entry starts or finishes the mode.
    menu.addAction(text, this, [this] { adjusting_ ? finish() : start(); });
    menu.exec(picture_.mapToGlobal(position));
}

bool PictureAdjuster::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != &picture_ || !adjusting_)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* press = static_cast<QMouseEvent*>(event);
        // Left unhandled, so a right click still reaches the label and its menu.
        if (press->button() != Qt::LeftButton)
            return false;
        dragging_ = true;
        last_position_ = press->position().toPoint();
        picture_.setCursor(Qt::ClosedHandCursor);
        return true;
    }
    case QEvent::MouseMove: {
        if (!dragging_)
            return false;
        const QPoint position = static_cast<QMouseEvent*>(event)->position().toPoint();
        // Moves by the step since the last event: from (10, 10) to (13, 9) adds 3 and -1, and (13,
        // 9) becomes the next start.
        _move_by(position - std::exchange(last_position_, position));
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (!dragging_)
            return false;
        dragging_ = false;
        picture_.setCursor(Qt::OpenHandCursor);
        return true;
    case QEvent::Wheel: {
        const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
        // Just the direction counts, one step per event whatever the delta's size. A sideways turn
        // gives 0 and zooms nothing, but is still swallowed.
        if (delta != 0)
            _zoom(delta > 0 ? 1 : -1);
        return true;
    }
    default:
        return false;
    }
}

void PictureAdjuster::_move_by(QPoint delta)
{
    PicturePlacement* placement = entities_.placement(key_);
    if (!placement || delta.isNull())
        return;
    placement->offset_x += delta.x();
    placement->offset_y += delta.y();
    entities_.redraw();
}

void PictureAdjuster::_zoom(int steps)
{
    PicturePlacement* placement = entities_.placement(key_);
    if (!placement)
        return;
    *placement = zoomed_about_centre(*placement, steps);
    entities_.redraw();
}

#include "moc_picture_adjuster.cpp"
