// The asset packs chosen at once, imported one after another on the application's thread pool,
// so that a pack of many entries never stops the window. The job lives on the GUI thread and
// speaks only through queued signals. The window and the running work share it, and it is
// deleted on the GUI thread once both have let it go, so a window closed meanwhile leaves
// nothing behind.
#pragma once

#include "model/asset_pack_import.h"

#include <QObject>
#include <QStringList>

#include <atomic>
#include <memory>

class AssetPackImportJob : public QObject, public std::enable_shared_from_this<AssetPackImportJob> {
    Q_OBJECT
public:
    // Connect to the signals, then start.
    static std::shared_ptr<AssetPackImportJob> create(QString data_dir, QStringList paths);
    void start();
    // The pack being read stops at its next entry and writes nothing, the packs after it are not
    // read, and the job reports nothing more.
    void cancel() { cancelled_ = true; }

signals:
    // How much of all the packs' entries is done, in whole percent; each value once, rising.
    void progressed(int percent);
    void finished(const AssetPackTotals& totals);

private:
    AssetPackImportJob(QString data_dir, QStringList paths);
    void run();
    void report_progress(qsizetype pack, qsizetype done, qsizetype entries);

    const QString data_dir_;
    const QStringList paths_;
    std::atomic<bool> cancelled_ = false;
    int percent_shown_ = -1;  // touched by the work only
};
