/*
 * Passes the export's requests to the session and builds the skeleton's possible paths.
 */
#include "app/scriv_export_adapter.h"

#include "interchange/scriv_interface_state.h"
#include "model/asset_folders.h"
#include "session/project_session.h"

#include <QDir>

Project* ScrivExportAdapter::scrivener_project() { return &session_.project(); }

void ScrivExportAdapter::commit_pending_edits() { session_.commit_pending_edits(); }

void ScrivExportAdapter::mark_project_changed() { session_.mark_project_changed(); }

QStringList ScrivExportAdapter::skeleton_candidates() const
{
    // The resource folder's path comes first, then the app folder's; neither is checked for
    // existence here.
    return {QDir(_resource_dir()).filePath(scriv::SKELETON_FOLDER_NAME),
            QDir(_app_dir()).filePath(scriv::SKELETON_FOLDER_NAME)};
}
