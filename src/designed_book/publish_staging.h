// The files a Designed Book run keeps in its compile directory besides the pipeline's own steps:
// the staged copy of the saved project (its unpublished scenes left out), the run's user settings,
// and the clean-up that removes what a run wrote and nothing else. Files only: the run's worker
// thread calls these.
#pragma once

#include "platform/json.h"

#include <QString>
#include <QStringList>

inline const QString USER_SETTINGS_FILE_NAME = QStringLiteral("user_settings.json");

// What a run makes: the whole book, one chapter, or only the book's one-off designer pages.
enum class RunKind { WholeBook, Section, OneOff };

// Removes from a project record every scene whose `publish` is exactly false, then every chapter
// left without scenes, then every act left without chapters; books always stay. Returns how many
// scenes went.
int _strip_unpublished_scenes(ordered_json& project);

// Where the staged copy of `project_path` goes in `compile_dir`: under the project's own name,
// unless that is the project file itself (the compile directory is the project's folder), then as
// "<stem>.staged<extension>".
QString staged_project_path(const QString& project_path, const QString& compile_dir);

// Writes the staged copy of the saved project; when that fails, a plain copy of the file (unless
// the copy would be the file itself). Returns the file the run reads from now on: the staged
// copy, the plain copy, or the project file itself when neither could be written.
QString stage_project(const QString& project_path, const QString& compile_dir);

// The form's settings with the overrides of the run kind.
ordered_json run_user_settings(const ordered_json& form_settings, RunKind kind);
// Writes "user_settings.json" (4-space indent, non-ASCII escaped) into `compile_dir`; throws when
// it cannot.
void write_user_settings(const ordered_json& settings, const QString& compile_dir);

// What a run left in its compile directory that the clean-up may remove.
struct RunFiles {
    QString compile_dir;
    QString staged_project;    // the file the run read; never removed when it is the protected one
    QString protected_path;    // the user's project file, resolved
    QStringList content_pdfs;  // the names step 3 of this run wrote
};
// Deletes the run's own entries in its compile directory and nothing else; a failure on one entry
// is logged and the others go on.
void _clean_compile_dir(const RunFiles& run);

// A chosen save path with ".pdf" appended unless it ends so, in any case.
QString with_pdf_extension(const QString& path);
