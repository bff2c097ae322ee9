// File > Import and File > Export > Scrivener Project: the Scrivener exchange with the adapters it
// reaches the window through, kept together so the window holds one member for both directions.
#pragma once

#include "app/scriv_export_adapter.h"
#include "app/scriv_import_adapter.h"

#include <QObject>

class MainWindow;
class ProjectSession;
class ScrivenerExport;
class StudioContext;

class ScrivenerExchange : public QObject {
    Q_OBJECT
public:
    ScrivenerExchange(MainWindow& window, StudioContext& context, ProjectSession& session);

    // The import wizard on the project as it stands, waiting edits included.
    void import_project();
    // The export, which keeps its latest run alive.
    ScrivenerExport& exporter() const { return *export_; }

private:
    MainWindow& window_;
    ProjectSession& session_;
    ScrivImportAdapter import_host_;
    ScrivExportAdapter export_host_;
    ScrivenerExport* export_;  // a child of this object
};
