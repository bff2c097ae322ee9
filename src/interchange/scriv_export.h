// File > Export > Scrivener Project…: the options, the destination, a question before anything
// that exists there is replaced, then the package written on the thread pool from a copy of the
// project under a progress dialog, and the writer told how it went. The ids the objects were
// exported under are kept in the project for the next export.
#pragma once

#include "interchange/scriv_export_options.h"

#include <QObject>
#include <QPointer>

#include <memory>

class Project;
class QProgressDialog;
class ScrivExportJob;

// What the export needs of the main window.
class ScrivenerExportHost {
public:
    virtual ~ScrivenerExportHost() = default;
    // The open project; none when there is none.
    virtual Project* scrivener_project() = 0;
    virtual void commit_pending_edits() = 0;
    // The project changed outside the undo stack (its export ids).
    virtual void mark_project_changed() = 0;
    virtual QWidget* dialog_parent() = 0;
    // Folders that may hold a skeleton package, in order of preference.
    virtual QStringList skeleton_candidates() const = 0;
};

class ScrivenerExport : public QObject {
    Q_OBJECT
public:
    explicit ScrivenerExport(ScrivenerExportHost& host, QObject* parent = nullptr);
    ~ScrivenerExport() override;

    // The whole flow, from the options dialog on.
    void export_scrivener();
    // From the destination on, with `options` (the dialog's answer).
    void export_with_options(const scriv::ExportOptions& options);
    // Writes the project to `dest` (".scriv" added when missing) in the background, asking before
    // anything at the destination is replaced.
    void export_to(const QString& dest, const scriv::ExportOptions& options);

    bool running() const { return job_ != nullptr; }
    // The progress dialog of the export under way; none between exports.
    QProgressDialog* progress_dialog() const;

signals:
    // After the writer was told the outcome: the package's path, empty when nothing was written.
    void finished(const QString& path);

private:
    QString _ask_destination();
    bool _may_replace(const QString& dest);
    void _on_progress(int done, int total);
    void _on_written(const QString& path);
    void _on_failed(const QString& error);
    void _close_progress();

    ScrivenerExportHost& host_;
    std::shared_ptr<ScrivExportJob> job_;
    QPointer<QProgressDialog> progress_;
    quint64 project_serial_ = 0;  // the project the running export copied
};
