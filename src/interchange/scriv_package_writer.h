// Writes a project as a Scrivener 3 package: the binder is built, the package is written into a
// temporary folder beside the destination and moved into place whole, and a ZIP copy may follow.
// Runs on any thread over a project no one else changes meanwhile (a detached copy).
#pragma once

#include "interchange/scriv_binder_builder.h"
#include "interchange/scriv_interface_state.h"

#include <QDateTime>

namespace scriv {

class ScrivenerExporter {
public:
    // Reads the project's id map; `skeleton` overlays the package when given.
    ScrivenerExporter(const Project& project, ExportOptions options = {}, std::optional<Skeleton> skeleton = {});

    // Writes the package at `dest_path` (".scriv" added when missing) and returns its final path.
    // Whatever was at the destination is replaced only once the new package is complete; a
    // failure leaves it as it was. Throws std::runtime_error.
    QString export_package(const QString& dest_path, const ExportProgress& progress = {});

    const ExportStats& stats() const { return stats_; }
    // The object ids and UUIDs of the last successful export, for the project to keep.
    const IdMap& id_map() const { return given_; }

    // Stamps and UUIDs of the index use this moment (tests fix it).
    void set_now(const QDateTime& utc) { now_ = utc; }

private:
    void _write_package(const QString& package_dir, const QString& title, const QList<BinderItem>& top,
                        const QList<Keyword>& keywords);
    void _write_item_files(const QString& package_dir, const BinderItem& item);

    const Project& project_;
    ExportOptions options_;
    std::optional<Skeleton> skeleton_;
    const IdMap loaded_;  // as the project kept it when the exporter was made
    IdMap given_;
    ExportStats stats_;
    QDateTime now_;
};

// `path` with ".scriv" added unless it ends so in any case.
QString with_scriv_suffix(const QString& path);
// The snapshot's file name: "{stamp}-{n} {title}.rtf" with the characters file systems refuse
// replaced by "_".
QString snapshot_file_name(const QDateTime& utc, int number, const QString& title);
// A ZIP archive of the package at `package_dir` at `zip_path`: every folder and file, named from
// the package's own folder name down. Throws.
void write_package_zip(const QString& package_dir, const QString& zip_path);

}  // namespace scriv
