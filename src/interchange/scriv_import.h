// Applying an import plan of a writing-tool package to the open project: each book as one undo
// step, the Sources items filed into their folders, and the package's bookmarks between scenes
// and sources as source links. Building the books and reading the pictures needs no window, so
// it can run on a worker; only adding them runs on the GUI thread.
#pragma once

#include "interchange/scriv_plan.h"
#include "model/story_tree.h"
#include "platform/json.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QWidget;

// What the import needs of the main window.
class ScrivImportHost {
public:
    virtual ~ScrivImportHost() = default;

    // Adds the book to the project as one undo step named `undo_text`.
    virtual void add_imported_book(std::shared_ptr<Book> book, const QString& undo_text) = 0;
    // The project's Sources folders, for a change.
    virtual ordered_json& gallery_albums_for_edit() = 0;
    // The Sources tab shows the folders again.
    virtual void load_gallery() = 0;
    // Where the folder chooser starts, as the project dialogs do.
    virtual QString dialog_start_folder() const = 0;
    // The user's word for a level of the story tree ("Book", "Act", "Chapter", "Scene").
    virtual QString get_structure_label(const QString& internal_name) const = 0;
};

struct ScrivImportCounts {
    int books = 0;
    int scenes = 0;
    int sources = 0;
    int words = 0;         // of the texts imported
    QStringList warnings;  // what the import left out or could not read
    bool operator==(const ScrivImportCounts&) const = default;
};

// One Sources item ready to be filed, with what links it to scenes.
struct BuiltSourceItem {
    ordered_json item;
    QString uuid;  // the binder item's
    QStringList bookmarks;
};

struct BuiltAlbum {
    QString name;
    QList<BuiltSourceItem> items;
};

// The plan turned into project objects, not yet part of the project; the Sources items already
// link the scenes their bookmarks join them to.
struct BuiltImport {
    QList<std::shared_ptr<Book>> books;
    QList<BuiltAlbum> albums;
    int words = 0;
    QStringList warnings;
};

// A package opened for the wizard: its binder and texts read and the roles proposed.
struct ScrivWizardStart {
    std::shared_ptr<ScrivPackage> package;
    RoleProposal proposal;
};
// Throws when the package has no binder or the binder is not XML. `progress(done, total)` follows
// each item whose text is read, and may throw to stop.
ScrivWizardStart load_for_wizard(const QString& path, const std::function<void(int done, int total)>& progress = {});

inline const QString SCRIV_UNDO_TEXT = QStringLiteral("Import Scrivener Project");

// The books and Sources items of the plan; pictures and PDFs are read from the package, and
// those missing are left out. Safe on any thread.
BuiltImport build_import(const ImportPlan& plan, ScrivPackage& package);
// Adds what was built: the books one undo step each, then the Sources (a failure there is logged
// and what was added stands) with their links, then reloads the Sources tab.
ScrivImportCounts add_built_import(BuiltImport built, ScrivImportHost& host);
ScrivImportCounts apply_plan(const ImportPlan& plan, ScrivImportHost& host, ScrivPackage& package);

// Does the folder hold a package index (a file ending in ".scrivx", any case)?
bool folder_has_scrivx(const QString& folder);

// The File menu's whole import: choose the package, run the wizard, report what was added.
void import_scrivener(QWidget* parent, ScrivImportHost& host);
