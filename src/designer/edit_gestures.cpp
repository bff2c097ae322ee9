/*
 * Numbers the changes made with the sidebar's controls. The event filter and the editingFinished
 * signals only raise a flag through end(); note() lowers it and decides whether a change carries
 * on the last number or draws a new one.
 */
#include "designer/edit_gestures.h"

#include <QAbstractSpinBox>
#include <QEvent>
#include <QLineEdit>

#include <utility>

namespace {

int next_gesture()
{
    static int last = 0;
    return ++last;
}

}  // namespace

void EditGestures::watch(QWidget& control) { control.installEventFilter(this); }

void EditGestures::watch(QAbstractSpinBox& field)
{
    watch(static_cast<QWidget&>(field));
    connect(&field, &QAbstractSpinBox::editingFinished, this, &EditGestures::end);
}

void EditGestures::watch(QLineEdit& field)
{
    watch(static_cast<QWidget&>(field));
    connect(&field, &QLineEdit::editingFinished, this, &EditGestures::end);
}

int EditGestures::note(const QObject* source)
{
    // Two changes from one slider both get 1; after end(), its next change gets 2.
    if (std::exchange(begun_, false) || source != source_)
        gesture_ = next_gesture();
    source_ = source;
    return gesture_;
}

bool EditGestures::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::FocusIn:
        end();
        break;
    default:
        break;
    }
    // The base class returns false, so the control still receives the event.
    return QObject::eventFilter(watched, event);
}
