// Ctrl+wheel (Cmd+wheel on macOS) over a viewport as zoom steps. Installed as an event filter;
// the wheel's deltas add up so that a trackpad's many small deltas make one step per notch.
#pragma once

#include <QObject>
#include <QPointF>

#include <functional>

class CtrlWheelZoomFilter : public QObject {
    Q_OBJECT
public:
    // Angle-delta units of one wheel notch.
    static constexpr int NOTCH = 120;

    // `steps` are whole notches, positive away from the user (zoom in); `position` is the
    // pointer in the watched widget's coordinates.
    using Callback = std::function<void(int steps, QPointF position)>;

    explicit CtrlWheelZoomFilter(Callback callback, QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Callback callback_;
    int accumulated_delta_ = 0;
};
