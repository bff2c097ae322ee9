/*
 * Animates one property of an object, or sets its end value at once when animations are off or the
 * duration is not positive; `done` then runs before animate_property returns.
 */
#include "planning/mindmap_animation.h"

#include <QPointer>
#include <QPropertyAnimation>

namespace {

bool animations_enabled = true;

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
    auto* animation = new QPropertyAnimation(target, property, target);
    animation->setDuration(duration);
    animation->setStartValue(start);
    animation->setEndValue(end);
    animation->setEasingCurve(curve);
    // The target owns the animation and is this connection's context, so if it is destroyed midway
    // `done` is not called.
    if (done)
        QObject::connect(animation, &QPropertyAnimation::finished, target, done);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}
