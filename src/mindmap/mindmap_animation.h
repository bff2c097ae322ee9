// The mind map's animations share one switch: tests and benchmarks turn them off, and every
// animation then ends at once, with its end state set and its follow-up run.
#pragma once

#include <QEasingCurve>
#include <QVariant>

#include <functional>

class QObject;

// Whether the map animates; on by default.
void set_mindmap_animations_enabled(bool enabled);
// The duration an animation of nominal length `ms` runs for now: 0 while animations are off.
int mindmap_animation_ms(int ms);

// Animates `property` of `target` to `end` and runs `done` when it arrives; with no duration the
// property is set and `done` runs before this returns. The animation deletes itself.
void animate_property(QObject* target, const QByteArray& property, const QVariant& start, const QVariant& end,
                      int nominal_ms, QEasingCurve::Type curve, const std::function<void()>& done = {});

// Stops the running animations of `property` of `target` where they stand, without their
// follow-ups: whoever sets the property now has the last word.
void stop_property_animations(QObject* target, const QByteArray& property);
// Brings every running animation to its end at once, each follow-up run, so that a new layout
// starts from where the last one was going.
void finish_running_animations();
