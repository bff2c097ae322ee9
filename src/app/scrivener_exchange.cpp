/*
 * Owns both directions of the Scrivener exchange: import runs on demand, while the exporter is
 * created once with this object.
 */
#include "app/scrivener_exchange.h"

#include "app/main_window.h"
#include "interchange/scriv_export.h"
#include "interchange/scriv_import.h"
#include "session/project_session.h"

// export_host_ is declared before export_, so it is already built when the exporter receives it.
ScrivenerExchange::ScrivenerExchange(MainWindow& window, StudioContext& context, ProjectSession& session)
    : QObject(&window), window_(window), session_(session), import_host_(window, context),
      export_host_(session, window), export_(new ScrivenerExport(export_host_, this))
{
}

void ScrivenerExchange::import_project()
{
    session_.commit_pending_edits();
    import_scrivener(&window_, import_host_);
}
