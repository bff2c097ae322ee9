// The part of a save that needs no window: from a detached copy of the project to the file on
// disk, with the backups beside it. It runs on a worker thread while the writer goes on typing,
// or inline where the program must not go on before the file is written (closing, New, Open).
#pragma once

#include "model/project.h"
#include "model/project_container.h"
#include "platform/json.h"

#include <QString>

#include <memory>
#include <optional>

// Work that belongs beside the writing of the project file (the backups), run on the thread that
// writes it: once the new file is written whole, just before it replaces the one at `path`, and
// just after it did. A save that fails earlier runs neither, so it touches no backup. Its failures
// are its own: it logs them and never throws.
class SaveCompanion {
public:
    virtual ~SaveCompanion() = default;
    virtual void on_save_replacing(const QString& path) = 0;
    virtual void on_save_completed(const QString& path) = 0;
};

// What a save writes, taken on the GUI thread in one step.
struct SaveSnapshot {
    Project project;
    ordered_json ui_state;
    QString path;
    // The file opened damaged: its original is kept aside before it is written over.
    bool keep_damaged_original = false;
    std::shared_ptr<SaveCompanion> companion;
    // What the file's parts may hold: what the reader takes back.
    ContainerLimits limits;
    // The record the save writes, made from `project`, beside the records `project` shares with
    // the open project (its shared_records()). Kept with the snapshot rather than freed
    // before the save reports back: freeing a large project's record takes milliseconds.
    ordered_json record;
    // The scenes the record holds as stand-ins, unchanged since the last save.
    std::shared_ptr<StoryReuse> story;
};

struct SaveOutcome {
    // The text of the "Save Failed" box; none when the file was written whole.
    std::optional<QString> failure;
    qint64 book_words = 0;
    bool damaged_original_kept = false;

    bool written() const { return !failure; }
};

// Writes the snapshot's project to its path, whole or not at all. Never throws.
SaveOutcome write_snapshot(SaveSnapshot& snapshot);

// The "Save Failed" text of an error nobody foresaw; logged too.
QString unexpected_save_failure(const std::exception& error);
