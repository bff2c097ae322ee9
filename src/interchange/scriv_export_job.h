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

// What an export reads of `project`, sharing no object with it: the books down to their cards, the
// Atlas, the Sources and the ids of the last export. Made on the GUI thread in a few milliseconds
// (a whole detached copy takes several times as long).
Project export_snapshot(const Project& project);

class ScrivExportJob : public QObject, public std::enable_shared_from_this<ScrivExportJob> {
    Q_OBJECT
public:
    // `copy` is an export_snapshot of the project.
    static std::shared_ptr<ScrivExportJob> create(Project copy, scriv::ExportOptions options,
                                                  std::optional<scriv::Skeleton> skeleton, QString dest);
    void start();

    // Once `written` has come: the ids given, made ready for the project on the pool thread, and
    // the counts.
    ordered_json take_id_map() { return std::move(ids_); }
    const scriv::ExportStats& stats() const { return stats_; }

signals:
    void progress(int done, int total);
    void written(const QString& path);
    void failed(const QString& error);

private:
    ScrivExportJob(Project copy, scriv::ExportOptions options, std::optional<scriv::Skeleton> skeleton, QString dest);
    void run();

    std::optional<Project> project_;  // let go on the pool thread once written
    const scriv::ExportOptions options_;
    const std::optional<scriv::Skeleton> skeleton_;
    const QString dest_;
    ordered_json ids_;  // written by the work before `written` is sent, read after it arrives
    scriv::ExportStats stats_;
};
