// One Scrivener export on the application's thread pool, over a copy of the project that nothing
// else touches. It lives on the GUI thread and reports only through queued signals; the flow and
// the running work share it, and it is deleted on the GUI thread once both have let it go.
#pragma once

#include "interchange/scriv_export_options.h"
#include "interchange/scriv_idmap.h"
#include "interchange/scriv_interface_state.h"
#include "interchange/scriv_binder_builder.h"
#include "model/project.h"

#include <QObject>

#include <memory>

class ScrivExportJob : public QObject, public std::enable_shared_from_this<ScrivExportJob> {
    Q_OBJECT
public:
    static std::shared_ptr<ScrivExportJob> create(Project copy, scriv::ExportOptions options,
                                                  std::optional<scriv::Skeleton> skeleton, QString dest);
    void start();

    // Once `written` has come: the ids given and the counts.
    const scriv::IdMap& id_map() const { return ids_; }
    const scriv::ExportStats& stats() const { return stats_; }

signals:
    void progress(int done, int total);
    void written(const QString& path);
    void failed(const QString& error);

private:
    ScrivExportJob(Project copy, scriv::ExportOptions options, std::optional<scriv::Skeleton> skeleton, QString dest);
    void run();

    const Project project_;
    const scriv::ExportOptions options_;
    const std::optional<scriv::Skeleton> skeleton_;
    const QString dest_;
    scriv::IdMap ids_;  // written by the work before `written` is sent, read after it arrives
    scriv::ExportStats stats_;
};
