// Waiting for a long text to be in place: it is made ready on a worker, then shown and laid out
// in steps between events. A load is timed until the last of those steps.
#pragma once

#include "writer/layout_progress.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTextEdit>

// Turns the event loop until `arrived` holds and the editor's text is laid out to its end.
template <typename Arrived>
void until_laid_out(const QTextEdit& editor, Arrived arrived)
{
    while (!arrived() || !layout_finished(*editor.document()))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}
