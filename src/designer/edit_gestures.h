// The gestures of the sidebar's controls: the changes the writer makes with one control in one go
// share a number, so that the undo steps they make can merge into one.
#pragma once

#include <QObject>

class QAbstractSpinBox;
class QLineEdit;
class QWidget;

// A gesture is a drag on a slider or the colour square, a spin button held, or the characters and
// steps typed into one field until the writer leaves it or presses Return. A press on a watched
// control, its release, or the focus coming to it begins a new gesture, and so does a change from
// another control or one begun in code. Numbers are unique across every set of controls.
class EditGestures : public QObject {
public:
    explicit EditGestures(QObject* parent = nullptr) : QObject(parent) {}

    void watch(QWidget& control);
    // Leaving the field or pressing Return ends its gesture too.
    void watch(QAbstractSpinBox& field);
    void watch(QLineEdit& field);
    // The next change begins a gesture of its own.
    void end() { begun_ = true; }
    // The gesture a change from `source` belongs to; a change made in code passes none.
    int note(const QObject* source);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int gesture_ = 0;
    const QObject* source_ = nullptr;
    bool begun_ = true;
};
