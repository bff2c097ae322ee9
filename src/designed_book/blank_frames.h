// Step 2b of a Designed Book run: the frames that skip blank pages learn, from the live designer,
// for which scenes of the book they show anything. The files are read and written on the run's
// worker thread; only the look at the designer's items runs on the GUI thread, which the worker
// waits for, and only when a frame asks for it.
#pragma once

#include "platform/json.h"

#include <QString>

#include <optional>

class QGraphicsScene;

class BlankFrameDetection {
public:
    // The compile directory's "master_settings.json" and the book of the staged project it
    // names; none (logged) when either cannot be read or the book is not there.
    static std::optional<BlankFrameDetection> read(const QString& compile_dir, const QString& staged_project);

    // Whether any frame's `ignore_blanks` is on: without one the designer is never asked.
    bool needs_designer() const { return needs_designer_; }

    // Sets `non_blank_context_ids` of every frame whose `ignore_blanks` is on (an empty list for a
    // frame name the design has no frame of). GUI thread. Without a designer scene (not built) it
    // logs and changes nothing.
    void detect(const QGraphicsScene* designer_scene);

    // Rewrites "master_settings.json" with the frames detect() enriched; their number, 0 when it
    // never ran or the file cannot be written (logged), which leaves the file as it was.
    int write(const QString& compile_dir) const;

private:
    BlankFrameDetection(ordered_json master, ordered_json book);

    ordered_json master_;
    ordered_json book_;
    bool needs_designer_ = false;
    int enriched_ = 0;
};
