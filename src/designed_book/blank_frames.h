// Step 2b of a Designed Book run: the frames that skip blank pages learn, from the live designer,
// for which scenes of the book they show anything. Reads designer items, so it runs on the GUI
// thread; the run's worker waits for it.
#pragma once

#include <QString>

class QGraphicsScene;

// Rewrites the compile directory's "master_settings.json" with `non_blank_context_ids` for every
// frame whose `ignore_blanks` is on (an empty list for a frame name the design has no frame of).
// Whatever cannot be done (no file, no designer, no book, no writing) is logged and leaves the file
// as it was. Returns the number of frames enriched.
int enrich_blank_frames(const QGraphicsScene* designer_scene, const QString& compile_dir,
                        const QString& staged_project);
