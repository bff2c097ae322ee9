// Files chosen for Sources are imported on a worker, one after another, so a large picture, text,
// table or document never holds up the window; the outcomes wait in the order the files were chosen until
// they are taken. While files are in hand the pointer shows that work goes on.
#pragma once

#include "atlas/note_import.h"
#include "atlas/source_import.h"

#include <QObject>
#include <QThreadPool>

#include <deque>
#include <optional>

// What one chosen file became: the item for `folder`, or why there is none.
struct SourceFileOutcome {
    QString folder;
    QString file_name;
    ordered_json item;         // null when the file is not imported
    std::optional<NotesDocument> notes_document;  // a Word or RTF file read for the notes import
    bool unsupported = false;  // a file of a kind Sources does not take
    QString refusal;           // why an importable file was refused
};

class SourceFileImports : public QObject {
    Q_OBJECT
public:
    explicit SourceFileImports(QObject* parent = nullptr);
    // Drops the files still queued and waits for the one in hand.
    ~SourceFileImports() override;

    // Imports the file at `path` for `folder` after those queued before it; `arrived` follows.
    void start(const QString& folder, const QString& path, const SourceImportLimits& limits);
    // The first outcome not yet taken, handed over whole: an item may hold megabytes.
    std::optional<SourceFileOutcome> take_arrived();
    // Forgets every file queued, in hand or arrived, when the folders they were meant for are gone.
    void cancel();
    bool busy() const { return waiting_ > 0; }
    // Blocks until the files in hand are imported and have arrived (tests, benchmarks).
    void wait_for_pending();

signals:
    void arrived();

private:
    void _deliver(quint64 generation, SourceFileOutcome&& outcome);
    void _set_waiting(int waiting);

    QThreadPool pool_;
    quint64 generation_ = 0;  // outcomes of an older generation were cancelled
    int waiting_ = 0;
    std::deque<SourceFileOutcome> arrived_;  // moved in and out: an item may hold megabytes
};
