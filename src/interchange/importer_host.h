// What the import windows need of the main window: the Writer mode an import lands in, the
// screenplay labels of the project's structure, and where screenplay metrics come from. The main
// window implements it.
#pragma once

#include "interchange/screenplay_metrics.h"

#include <QString>

class ImporterHost {
public:
    virtual ~ImporterHost() = default;

    // Shows the Writer in `mode` ("Book" or "Script") and keeps it as the default writer mode in
    // the saved settings. Throws when it cannot.
    virtual void apply_writer_mode(const QString& mode) = 0;
    // Labels the project's structure Screenplay › Act › Sequence › Scene in the saved settings.
    // Throws when it cannot.
    virtual void apply_screenplay_terminology() = 0;
    // The window, project and settings screenplay metrics are resolved from.
    virtual MetricsSources screenplay_metrics_sources() const = 0;
};
