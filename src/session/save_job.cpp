/*
 * Turns a project snapshot into the file on disk and returns the result as a value, failures
 * included. write_snapshot has record_of build the record first, then keeps a damaged original
 * aside if asked, and then passes the record, the shared records and the story to the file writer.
 * The outcome gathers the word count, the kept-original flag and any failure text along the way.
 */
#include "session/save_job.h"

#include "model/embedded_styles.h"
#include "model/project_file.h"
#include "model/scene_text_cache.h"
#include "platform/guarded.h"
#include "session/scene_word_counts.h"

#include <QCoreApplication>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcSaveJob, "session.save")

namespace {

ordered_json record_of(SaveSnapshot& snapshot, SaveOutcome& outcome)
{
    Project& project = snapshot.project;
    // Counted before to_save_dict runs, so the usage data already holds this save's total when the
    // record is built.
    outcome.book_words = SceneWordCounts::instance().total(SceneWordCounts::texts_of(project.get_flat_scenes()));
    if (project.user_usage)
        project.user_usage->book_words = outcome.book_words;
    // Replaced only when collecting succeeds; a failure leaves the empty object in the record.
    ordered_json embedded_styles = ordered_json::object();
    guarded(lcSaveJob(), "Collecting the embedded styles failed:", [&] {
        embedded_styles = _collect_embedded_styles_for_save(project);
    });
    // The images stay in the records the snapshot shares with the open project.
    snapshot.story = SceneTextCache::instance().begin_save();
    ordered_json record = project.to_save_dict(snapshot.story.get());
    record["ui_state"] = snapshot.ui_state;
    record["embedded_styles"] = std::move(embedded_styles);
    return record;
}

}  // namespace

SaveOutcome write_snapshot(SaveSnapshot& snapshot)
{
    SaveOutcome outcome;
    try {
        snapshot.record = record_of(snapshot, outcome);
        // Must come before the write, which replaces the file at this path. If keeping the
        // original throws, the write is skipped. Once set, the flag stays true even when the write
        // then fails.
        if (snapshot.keep_damaged_original) {
            const QString kept = keep_damaged_original(snapshot.path);
            qCWarning(lcSaveJob).noquote() << "Kept the damaged original as" << kept;
            outcome.damaged_original_kept = true;
        }
        write_project_file(snapshot.path, {snapshot.record, snapshot.project.shared_records(), snapshot.story},
                           snapshot.limits, [&] {
                               if (snapshot.companion)
                                   snapshot.companion->on_save_replacing(snapshot.path);
                           });
        qCDebug(lcSaveJob).noquote() << "Successfully saved project to: " + snapshot.path;
        // Reached only when the write did not throw.
        if (snapshot.companion)
            snapshot.companion->on_save_completed(snapshot.path);
    } catch (const SaveError& e) {
        qCWarning(lcSaveJob).noquote() << "Save failed:" << e.what();
        outcome.failure = QString::fromUtf8(e.what());
    } catch (const std::exception& e) {
        outcome.failure = unexpected_save_failure(e);
    }
    return outcome;
}

QString unexpected_save_failure(const std::exception& error)
{
    const QString what = QString::fromUtf8(error.what());
    qCWarning(lcSaveJob).noquote() << "Unexpected error in _save_to_file: " + what;
    return QCoreApplication::translate("ProjectSession", "Unexpected error:") + '\n' + what;
}
