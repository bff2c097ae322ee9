// The window's side of asset packs: the warning, the file choice, one import per pack and the
// one box that reports them all.
#include "app/main_window.h"

#include "model/asset_folders.h"
#include "model/asset_pack_import.h"
#include "platform/dialog_folders.h"
#include "platform/prompts.h"

#include <QFileInfo>
#include <QLoggingCategory>

#include <exception>

// Asks for consent, then for files, and turns each chosen path into one entry of the totals that
// the closing summary is made from. Declining the warning or choosing no file ends the run before
// a folder is remembered or anything is imported. The packs are imported one after another in the
// order of the paths, each by an importer of its own.
Q_LOGGING_CATEGORY(lcAssetPacks, "app.asset_packs")

void MainWindow::launch_tvla_importer()
{
    const QString title = tr("Import Torvel Assets");
    if (!prompts().warning_proceed(this, title, tr("Only import asset packs from trusted sources."),
                                   tr("I understand — choose files")))
        return;
    const QStringList paths = prompts().open_file_names(this, title, dialog_start_folder(dialog_kind::ASSET_PACKS),
                                                        tr("Torvel Asset Pack (*.tvla);;All Files (*)"));
    if (paths.isEmpty())
        return;
    remember_dialog_folder(dialog_kind::ASSET_PACKS, paths.first());
    AssetPackTotals totals;
    for (const QString& path : paths) {
        const QString name = QFileInfo(path).fileName();
        // The try sits inside the loop, so a pack that throws costs only its own import and the
        // next path still gets its turn.
        try {
            totals.add(name, _import_tvla(path));
        } catch (const std::exception& e) {
            qCWarning(lcAssetPacks).noquote() << QStringLiteral("Asset pack %1 failed: %2").arg(path, e.what());
            // The log holds the full path; the totals get the bare file name and the error as that
            // pack's result, so the summary counts it too.
            totals.add(name, {QStringLiteral("unexpected error: %1").arg(QString::fromUtf8(e.what()))});
        }
    }
    _show_tvla_import_summary(paths, totals);
}

AssetPackResult MainWindow::_import_tvla(const QString& path)
{
    return AssetPackImporter(_data_dir()).import_pack(path);
}

void MainWindow::_show_tvla_import_summary(const QStringList& paths, const AssetPackTotals& totals)
{
    const AssetPackSummary summary = tvla_import_summary(paths, totals);
    if (summary.warning)
        prompts().warning(this, summary.title, summary.text);
    else
        prompts().information(this, summary.title, summary.text);
}
