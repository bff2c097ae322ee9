// An import windows' host that records what the windows ask of it, and refuses when told to, as a
// read-only settings file would.
#pragma once

#include "interchange/importer_host.h"

#include <QStringList>

#include <stdexcept>

class RecordingHost : public ImporterHost {
public:
    QStringList modes;
    int terminology_applied = 0;
    bool refuse = false;

    void apply_writer_mode(const QString& mode) override
    {
        if (refuse)
            throw std::runtime_error("the settings file is read-only");
        modes.append(mode);
    }
    void apply_screenplay_terminology() override
    {
        if (refuse)
            throw std::runtime_error("the settings file is read-only");
        ++terminology_applied;
    }
    MetricsSources screenplay_metrics_sources() const override { return {}; }
};
