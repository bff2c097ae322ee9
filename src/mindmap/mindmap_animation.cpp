/*
 * Changes object properties through self-deleting Qt animations, or sets them directly when the
 * duration is not positive. Each started animation is noted in a shared list of guarded pointers,
 * which finish_running_animations empties; stop_property_animations looks among the target's
 * children instead.
 */
#include "mindmap/mindmap_animation.h"

#include <QPointer>
#include <QPropertyAnimation>

#include <utility>

namespace {

bool animations_enabled = true;

// The animations started and not yet deleted; they delete themselves when they stop.
QList<QPointer<QPropertyAnimation>>& running_animations()
{
    static QList<QPointer<QPropertyAnimation>> running;
    return running;
}

}  // namespace

void set_mindmap_animations_enabled(bool enabled) { animations_enabled = enabled; }

int mindmap_animation_ms(int ms) { return animations_enabled ? ms : 0; }

void animate_property(QObject* target, const QByteArray& property, const QVariant& start, const QVariant& end,
                      int nominal_ms, QEasingCurve::Type curve, const std::function<void()>& done)
{
    const int duration = mindmap_animation_ms(nominal_ms);
    if (duration <= 0) {
        target->setProperty(property.constData(), end);
        if (done)
            done();
        return;
    }
    // The target is also the parent, so the animation dies with it and can be found among its
    // direct children.
    auto* animation = new QPropertyAnimation(target, property, target);
    animation->setDuration(duration);
    animation->setStartValue(start);
    animation->setEndValue(end);
    animation->setEasingCurve(curve);
    if (done)
        QObject::connect(animation, &QPropertyAnimation::finished, target, done);
    QList<QPointer<QPropertyAnimation>>& running = running_animations();
    // Deleted animations leave null pointers behind; dropping them at each start keeps the list
    // from growing.
    running.removeIf([](const QPointer<QPropertyAnimation>& old) { return old.isNull(); });
    running.append(animation);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void stop_property_animations(QObject* target, const QByteArray& property)
{
    // A stopped animation is deleted later by the event loop, so the pointers in this list outlast
    // the loop.
    const auto animations = target->findChildren<QPropertyAnimation*>(Qt::FindDirectChildrenOnly);
    for (QPropertyAnimation* animation : animations)
        if (animation->propertyName() == property)
            animation->stop();
}

void finish_running_animations()
{
    // A follow-up may start new animations or delete nodes with theirs, so the list is taken first
    // and each entry checked again before it is finished.
    const QList<QPointer<QPropertyAnimation>> running = std::exchange(running_animations(), {});
    for (const QPointer<QPropertyAnimation>& animation : running)
        if (animation && animation->state() == QAbstractAnimation::Running)
            animation->setCurrentTime(animation->totalDuration());
}
