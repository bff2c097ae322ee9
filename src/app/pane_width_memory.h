// Remembers the width of one pane of a two-pane splitter in the application settings, once,
// a short while after the user stops dragging, and gives the pane that width again.
#pragma once

#include "model/app_settings.h"
#include "platform/clock.h"

#include <QObject>
#include <QPointer>

class QSplitter;

class PaneWidthMemory : public QObject {
    Q_OBJECT
public:
    static constexpr int SAVE_DELAY_MS = 400;

    PaneWidthMemory(QSplitter* splitter, int pane, const PaneWidthRule& rule, AppSettings& settings,
                    QObject* parent = nullptr);

    // Gives the pane its remembered width and the other pane the rest (at least 1 pixel).
    void apply();
    // Stores the pane's current width, unless the pane is collapsed or hidden.
    void record_now();

signals:
    void width_recorded(int width);

private:
    QPointer<QSplitter> splitter_;
    const int pane_;
    const PaneWidthRule rule_;
    AppSettings& settings_;
    ClockTimer save_timer_;
};
