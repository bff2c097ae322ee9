// What the import windows need of the main window: switching the Writer to the mode an import
// lands in. The main window implements it.
#pragma once

#include <QString>

class ImporterHost {
public:
    virtual ~ImporterHost() = default;

    // Shows the Writer in `mode` ("Book" or "Script") and keeps it as the default writer mode in
    // the saved settings. Throws when it cannot.
    virtual void apply_writer_mode(const QString& mode) = 0;
};
