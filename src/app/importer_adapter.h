// The import windows' way into the window: the Writer mode and the structure labels an import
// lands in, and where screenplay metrics are read from.
#pragma once

#include "interchange/importer_host.h"

class QObject;
class StudioContext;
class WriterController;

class ImporterAdapter : public ImporterHost {
public:
    // `window` is searched for a live screenplay editor.
    ImporterAdapter(StudioContext& context, WriterController& writer, const QObject& window)
        : context_(context), writer_(writer), window_(window)
    {
    }

    void apply_writer_mode(const QString& mode) override;
    void apply_screenplay_terminology() override;
    MetricsSources screenplay_metrics_sources() const override;

private:
    StudioContext& context_;
    WriterController& writer_;
    const QObject& window_;
};
