// `torvel designed_book [folder]`: assembles the book of a compile directory prepared earlier,
// with a designer and an outliner of its own that are never shown.
#include "designed_book/book_assembly.h"
#include "designed_book/book_assembly_scene.h"
#include "designer/content_manager.h"
#include "designer/designer_host.h"
#include "designer/draw_main_window.h"
#include "designer/dynamic_text_item.h"
#include "model/project.h"
#include "model/project_container.h"
#include "model/source_items.h"
#include "outline/outliner_model.h"
#include "platform/json.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QItemSelectionModel>
#include <QUndoStack>

#include <stdexcept>

namespace {

const QString DEFAULT_FOLDER = QStringLiteral("publish_directory");
const QString PROJECT_FILE_NAME = QStringLiteral("sample_content.tvl");

// What the designer asks of a main window, answered by the project and outliner the command
// builds: its dynamic texts show the selected outline object.
class CommandDesignerHost : public DesignerHost {
public:
    // Only references are kept, so the project and the selection model must outlive this host.
    CommandDesignerHost(const Project& project, const QItemSelectionModel& selection)
        : project_(project), selection_(selection)
    {
    }

    const QList<SourcesClipboardEntry>& sources_clipboard() const override { return no_entries_; }
    bool designer_tab_current() const override { return false; }
    const Project* current_project() const override { return &project_; }
    // Looks up the current index on every call, so the answer follows the selection as it moves.
    OutlineObject current_outline_object() const override
    {
        return OutlinerModel::object_at(selection_.currentIndex());
    }

private:
    const Project& project_;
    const QItemSelectionModel& selection_;
    const QList<SourcesClipboardEntry> no_entries_;
};

}  // namespace

// Throws std::runtime_error when the project file is missing or has no designer object; the
// command turns that into exit code 2. An empty result is what the command reports as a cancelled
// save.
std::optional<QString> publish_book(const AssemblyRequest& request, bool ask_save_location)
{
    const QString project_path = request.project_path;
    if (!QFileInfo(project_path).isFile())
        throw std::runtime_error(QStringLiteral("Required input missing: %1").arg(project_path).toStdString());
    // QApplication refers to argc and argv for as long as it lives, so these locals are declared
    // before it and are destroyed after it.
    int argc = 1;
    char name[] = "torvel";
    char* argv[] = {name, nullptr};
    std::unique_ptr<QApplication> own_application;
    if (!QApplication::instance())
        own_application = std::make_unique<QApplication>(argc, argv);

    // The design pointer is looked up in this dictionary and used again at the import below, so
    // the dictionary has to stay alive and unchanged until then.
    const ordered_json dict = read_tvl_dict(project_path);
    const ordered_json* design = json_find(dict, "designer");
    if (!design || !design->is_object())
        throw std::runtime_error("Project has no 'designer' section");
    Project project = Project::from_dict(dict);
    project.file_path = project_path;
    OutlinerModel outliner(&project);
    outliner.build_tree();
    QItemSelectionModel selection(&outliner);

    // The designer as the Designer tab builds it, on an undo stack of its own, never shown.
    QUndoStack undo_stack;
    // Locals are destroyed in reverse order: the designer goes first, then this host and the undo
    // stack, and only then the selection, outliner and project they rely on. Keep the declarations
    // in this order.
    CommandDesignerHost host(project, selection);
    DrawMainWindow designer;
    designer.set_undo_stack(&undo_stack);
    designer.setup_draw_app(host);  // the window owns the page
    // The callback holds the selection by reference and reads it when called, not now.
    designer.content_manager->set_link_candidates(
        [&selection] { return OutlinerModel::selected_ids_with_ancestors(selection); });
    designer.import_state(*design);
    // Comes after the import so that the text items it put into the scene are reached; items of
    // other kinds fail the cast and are skipped.
    for (QGraphicsItem* item : designer.scene->items())
        if (auto* text = dynamic_cast<DynamicTextItem*>(item))
            text->set_project(&project);
    // The import finishes a few steps on the next turns.
    QCoreApplication::processEvents();
    // A second turn serves work that the first one queued.
    QCoreApplication::processEvents();

    AssemblyRequest own = request;
    own.project_path = project_path;
    PublishOptions options;
    options.ask_save_location = ask_save_location;
    return publish_book_with_main_window({designer, outliner, selection}, own, options);
}

// Returns 0 when the book is done or the save was cancelled, 1 when the folder does not exist, and
// 2 when publishing threw.
int run_designed_book_command(const QStringList& arguments)
{
    qSetMessagePattern(QStringLiteral("%{time yyyy-MM-dd hh:mm:ss,zzz} [%{type}] %{category}: %{message}"));
    QLoggingCategory::setFilterRules(QStringLiteral("publish_book.info=true"));
    // Without an argument the default folder is used, relative to the working directory; further
    // arguments are ignored.
    const QString folder = arguments.value(0, DEFAULT_FOLDER);
    if (!QFileInfo(folder).isDir()) {
        qCCritical(lcPublishBook).noquote() << QStringLiteral("PUBLISH_DIR not found: %1").arg(folder);
        return 1;
    }
    AssemblyRequest request;
    // Made absolute first, so the project path built from it no longer depends on the working
    // directory.
    request.compile_dir = QFileInfo(folder).absoluteFilePath();
    request.project_path = QDir(request.compile_dir).filePath(PROJECT_FILE_NAME);
    try {
        const std::optional<QString> book = publish_book(request, true);
        if (!book)
            qCInfo(lcPublishBook) << "Publishing cancelled (no PDF saved)";
        else
            qCInfo(lcPublishBook).noquote() << QStringLiteral("Done. Final book: %1").arg(*book);
        return 0;
    } catch (const std::exception& e) {
        qCCritical(lcPublishBook) << "Publishing failed:" << e.what();
        return 2;
    }
}
