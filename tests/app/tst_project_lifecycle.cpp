// Objective: New, Open, Save and Save As replace and write the one open project as the user
// expects: the unsaved-changes question guards every step that would drop work, errors are
// shown in a writer's words and leave the open project alone, a failed save keeps the project
// unsaved, the file dialogs start where the writer's projects are and never replace the program's
// own files, and the window's view comes back with the file.
#include "app/main_window.h"
#include "model/project_container.h"
#include "model/recent_projects.h"
#include "outline/outliner_model.h"
#include "outline/outliner_tree_view.h"
#include "support/core_keys.h"
#include "support/window_fixture.h"
#include "writer/persistent_font_text_edit.h"
#include "writer/scene_editor.h"
#include "writer/screenplay_edit.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTextDocumentFragment>
#include <QToolButton>
#include <QUndoStack>
#include <QtTest>

class tst_ProjectLifecycle : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void damaged_image_opens_and_original_is_kept();
    void confirm_save_answers_data();
    void confirm_save_answers();
    void cancelled_new_keeps_the_project();
    void new_project_uses_template_and_labels();
    void startup_welcome_step_starts_a_new_project_data();
    void startup_welcome_step_starts_a_new_project();
    void startup_welcome_step_keeps_a_command_line_project();
    void save_as_and_reopen();
    void save_as_names_data();
    void save_as_names();
    void open_errors_data();
    void open_errors();
    void unreadable_file_is_refused();
    void dialogs_start_where_the_projects_are();
    void saving_over_program_files_is_refused_data();
    void saving_over_program_files_is_refused();
    void failed_save_keeps_the_project_unsaved();
    void save_into_read_only_folder_fails();
    void plain_json_project_saves_as_archive();
    void late_clean_keeps_a_real_edit();
    void typing_right_after_open_data();
    void typing_right_after_open();
    void typing_then_choosing_another_scene_stays_unsaved();
    void open_without_a_chosen_scene_empties_the_writer();
    void outliner_refresh_reloads_the_writer();
    void planner_rebuilds_with_the_opened_flags();
    void separator_lines_follow_the_project_data();
    void separator_lines_follow_the_project();
    void recent_project_returns_to_the_top_even_when_broken();
    void edits_outside_the_undo_stack_are_guarded();

private:
    std::unique_ptr<MainWindow> make_window() { return fixture_->make_window(); }
    // A shown window on the Writer tab, so that typing reaches its editors.
    std::unique_ptr<MainWindow> make_writer_window();
    // A project file whose view state chooses its first scene, plus `ui_state` fields given.
    QString write_project(const QString& name, const Project& project, ordered_json ui_state = ordered_json::object());

    std::unique_ptr<WindowFixture> fixture_;
};

namespace {

QStringList outliner_names(const OutlinerModel& model, const QModelIndex& parent = {})
{
    QStringList names;
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        names.append(index.data().toString());
        names.append(outliner_names(model, index));
    }
    return names;
}

QString plain(const QString& html) { return QTextDocumentFragment::fromHtml(html).toPlainText(); }

void type_into(QWidget* editor, const QString& text)
{
    editor->setFocus();
    QTest::keyClicks(editor, text);
}

// Records the planner's view flags each time the planner has been rebuilt.
class PlannerWatchingWindow : public MainWindow {
public:
    QList<std::pair<bool, bool>> flags_at_rebuild;
    void planner_refreshed() override { flags_at_rebuild.append({planner_show_tags, planner_show_summaries}); }
};

}  // namespace

std::unique_ptr<MainWindow> tst_ProjectLifecycle::make_writer_window()
{
    auto window = make_window();
    window->resize(1200, 800);
    window->show();
    window->tabs->setCurrentWidget(window->writer_tab);
    if (!QTest::qWaitForWindowExposed(window.get()))
        qWarning("The window was not exposed");
    return window;
}

QString tst_ProjectLifecycle::write_project(const QString& name, const Project& project, ordered_json ui_state)
{
    ui_state["selected_id"] = project.get_flat_scenes().first()->id;
    ordered_json record = project.to_dict();
    record["ui_state"] = std::move(ui_state);
    const QString path = fixture_->program.path(name);
    write_tvl_dict(path, record, true);
    return path;
}

void tst_ProjectLifecycle::initTestCase() { configure_test_core_keys(); }

void tst_ProjectLifecycle::init() { fixture_ = std::make_unique<WindowFixture>(); }

void tst_ProjectLifecycle::cleanup() { fixture_.reset(); }

void tst_ProjectLifecycle::confirm_save_answers_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("has_file");
    QTest::addColumn<bool>("result");
    QTest::addColumn<bool>("still_dirty");
    QTest::newRow("cancel") << int(QMessageBox::Cancel) << true << false << true;
    QTest::newRow("discard") << int(QMessageBox::Discard) << true << true << true;
    QTest::newRow("save with a file") << int(QMessageBox::Save) << true << true << false;
    QTest::newRow("save, Save As cancelled") << int(QMessageBox::Save) << false << false << true;
}

void tst_ProjectLifecycle::confirm_save_answers()
{
    QFETCH(int, answer);
    QFETCH(bool, has_file);
    QFETCH(bool, result);
    QFETCH(bool, still_dirty);
    auto window = make_window();
    if (has_file)
        window->project->file_path = fixture_->program.path("story.tvl");
    window->undo_stack->push(new QUndoCommand("edit"));
    fixture_->prompts.answers.enqueue(QMessageBox::StandardButton(answer));
    if (answer == QMessageBox::Save && !has_file)
        fixture_->prompts.file_names.enqueue(QString());  // Save As cancelled
    QCOMPARE(window->confirm_save(), result);
    QCOMPARE(fixture_->prompts.shown.first().kind, QStringLiteral("warning question"));
    QCOMPARE(fixture_->prompts.shown.first().title, QStringLiteral("Unsaved changes"));
    QCOMPARE(fixture_->prompts.shown.first().text, has_file ? QStringLiteral("'story.tvl' has unsaved changes.")
                                                            : QStringLiteral("Save changes before closing?"));
    QCOMPARE(window->_is_project_dirty(), still_dirty);
    QCOMPARE(window->undo_stack->count(), 1);
    QCOMPARE(QFileInfo::exists(fixture_->program.path("story.tvl")), has_file && !still_dirty);

    // Nothing unsaved: no question at all.
    fixture_->prompts.shown.clear();
    window->undo_stack->setClean();
    QVERIFY(window->confirm_save());
    QVERIFY(fixture_->prompts.shown.isEmpty());
}

void tst_ProjectLifecycle::cancelled_new_keeps_the_project()
{
    auto window = make_window();
    Project* before = window->project.get();
    window->undo_stack->push(new QUndoCommand("edit"));
    fixture_->prompts.answers.enqueue(QMessageBox::Cancel);
    window->new_project();
    QCOMPARE(window->project.get(), before);
    QCOMPARE(window->undo_stack->count(), 1);
    QVERIFY(window->windowTitle().endsWith(" *"));
}

void tst_ProjectLifecycle::new_project_uses_template_and_labels()
{
    fixture_->program.write(
        "program/app_settings.json",
        R"({"writing_unit_label": "Beat", "sub_division_label": "Part", "default_scene_tab": "Planner"})");
    auto window = make_window();
    window->new_project();
    QCOMPARE(outliner_names(*window->outliner_model),
             QStringList({"Book 1", "Act 1", "Part 1", "Beat 1", "Beat 2", "Part 2", "Beat 1"}));
    QCOMPARE(window->tabs->currentWidget(), window->planner_tab.data());
    const QModelIndex current = window->outliner->currentIndex();
    QCOMPARE(current.data().toString(), QStringLiteral("Beat 1"));
    QCOMPARE(current.parent().data().toString(), QStringLiteral("Part 1"));
    QVERIFY(!window->_is_project_dirty());
    QCOMPARE(window->windowTitle(), QStringLiteral("Torvel - (New Project - Unsaved)"));
    QVERIFY(!window->project->tarnished);
}

void tst_ProjectLifecycle::startup_welcome_step_starts_a_new_project_data()
{
    QTest::addColumn<QByteArray>("show_welcome");
    QTest::newRow("welcome screen off") << QByteArray("false");
    QTest::newRow("welcome screen on, dialog not built") << QByteArray("true");
}

void tst_ProjectLifecycle::startup_welcome_step_starts_a_new_project()
{
    QFETCH(QByteArray, show_welcome);
    fixture_->program.write("program/app_settings.json",
                            R"({"writing_unit_label": "Beat", "default_scene_tab": "Writer", "default_writer_mode": )"
                            R"("Script", "enable_stats_by_default": true, "show_welcome_on_startup": )"
                                + show_welcome + "}");
    auto window = make_window();
    window->show_welcome_dialog();
    // The template's scenes, named with the user's label.
    const auto scenes = window->project->get_flat_scenes();
    QStringList scene_names;
    for (const auto& scene : scenes)
        scene_names.append(scene->name);
    QCOMPARE(scene_names, QStringList({"Beat 1", "Beat 2", "Beat 1"}));
    QCOMPARE(window->current_scene, scenes.first());
    QCOMPARE(window->tabs->currentWidget(), window->writer_tab.data());
    QCOMPARE(window->mode_combo->currentText(), QStringLiteral("Script"));
    QVERIFY(window->stats_btn->isChecked());
    QVERIFY(fixture_->prompts.shown.isEmpty());
    QCOMPARE(window->windowTitle(), QStringLiteral("Torvel - (New Project - Unsaved)"));
}

void tst_ProjectLifecycle::startup_welcome_step_keeps_a_command_line_project()
{
    fixture_->program.write("program/app_settings.json", R"({"show_welcome_on_startup": false})");
    auto window = make_window();
    window->new_project();
    window->project->file_path = fixture_->program.path("story.tvl");
    const Project* opened = window->project.get();
    window->show_welcome_dialog();
    QCOMPARE(window->project.get(), opened);
}

void tst_ProjectLifecycle::save_as_and_reopen()
{
    auto window = make_window();
    window->new_project();
    window->project->books[0]->summary = "A summary";
    const QString chapter_id = window->project->books[0]->acts[0]->chapters[1]->id;
    window->mark_project_changed();
    fixture_->prompts.file_names.enqueue(fixture_->program.path("novel"));
    QVERIFY(window->save_project());
    const QString path = fixture_->program.path("novel.tvl");
    QVERIFY(is_container_file(path));
    QCOMPARE(window->windowTitle(), QStringLiteral("Torvel - novel.tvl"));
    QCOMPARE(RecentProjects(fixture_->program.path("recent.json")).existing_entries(), QStringList{path});

    // The view comes back with the file: the second chapter expanded and selected.
    const QModelIndex chapter = window->outliner_model->_find_index(window->project->books[0]->acts[0]->chapters[1]);
    window->outliner->collapseAll();
    window->outliner->expand(chapter.parent().parent());
    window->outliner->expand(chapter.parent());
    window->outliner->expand(chapter);
    window->outliner->setCurrentIndex(chapter);
    QVERIFY(window->save_project());

    auto reopened = make_window();
    reopened->open_project_with_path(path);
    QVERIFY2(fixture_->prompts.titles().indexOf("Error") < 0, qPrintable(fixture_->prompts.titles().join(',')));
    QCOMPARE(reopened->project->books[0]->summary, QStringLiteral("A summary"));
    QCOMPARE(reopened->project->books[0]->acts[0]->chapters[1]->id, chapter_id);
    QVERIFY(!reopened->project->tarnished);
    QCOMPARE(reopened->windowTitle(), QStringLiteral("Torvel - novel.tvl"));
    const QModelIndex restored = reopened->outliner->currentIndex();
    QCOMPARE(OutlinerModel::object_at(restored), OutlineObject(reopened->project->books[0]->acts[0]->chapters[1]));
    QVERIFY(reopened->outliner->isExpanded(restored));
    QVERIFY(!reopened->outliner->isExpanded(
        reopened->outliner_model->_find_index(reopened->project->books[0]->acts[0]->chapters[0])));
}

void tst_ProjectLifecycle::save_as_names_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("written");
    QTest::addColumn<bool>("existing");
    QTest::addColumn<int>("answer");  // to "Overwrite Project?"; 0 when not asked
    QTest::addColumn<bool>("saved");
    QTest::newRow("extension added") << "novel"
                                     << "novel.tvl" << false << 0 << true;
    QTest::newRow("other extension kept") << "draft.bak"
                                          << "draft.bak.tvl" << false << 0 << true;
    QTest::newRow("exists, replaced") << "novel"
                                      << "novel.tvl" << true << int(QMessageBox::Yes) << true;
    QTest::newRow("exists, kept") << "novel"
                                  << "novel.tvl" << true << int(QMessageBox::No) << false;
    QTest::newRow("chosen with extension, confirmed by the dialog") << "novel.tvl"
                                                                    << "novel.tvl" << true << 0 << true;
}

void tst_ProjectLifecycle::save_as_names()
{
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    QFETCH(bool, existing);
    QFETCH(int, answer);
    QFETCH(bool, saved);
    if (existing)
        fixture_->program.write(written, "old");
    auto window = make_window();
    fixture_->prompts.file_names.enqueue(fixture_->program.path(chosen));
    if (answer)
        fixture_->prompts.answers.enqueue(QMessageBox::StandardButton(answer));
    QCOMPARE(window->save_as_project(), saved);
    QCOMPARE(fixture_->prompts.titles().contains("Overwrite Project?"), answer != 0);
    QCOMPARE(is_container_file(fixture_->program.path(written)), saved);
    QCOMPARE(window->project->file_path.value_or(QString()), saved ? fixture_->program.path(written) : QString());
}

void tst_ProjectLifecycle::open_errors_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");  // empty: the file does not exist
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");         // "{name}": the file's name, "{path}": its path
    QTest::addColumn<QString>("logged");       // the technical detail in the log; empty: none
    const QString damaged = "Failed to open: {name}\n\nThe file is not a Torvel project, or it is damaged.";
    QTest::newRow("not a project") << "notes.txt" << QByteArray("text") << "Not a Torvel Project"
                                   << "Torvel can only open .tvl project files.\n\nThis file isn't a .tvl:\n{path}"
                                   << "";
    QTest::newRow("missing file") << "gone.tvl" << QByteArray() << "Error"
                                  << "Invalid or non-existent file: {path}"
                                  << "";
    QTest::newRow("broken json") << "broken.tvl" << QByteArray("{\"books\": [") << "Error" << damaged << ".";
    QTest::newRow("record lacking a name") << "bad.tvl" << QByteArray(R"({"books": [{"acts": []}]})") << "Error"
                                           << damaged << "book record lacks the required key 'name'";
    for (const char* value : {"[1, 2, 3]", "\"a novel\"", "42", "null", "true"})
        QTest::addRow("JSON %s", value) << "value.tvl" << QByteArray(value) << "Error" << damaged
                                        << "the project record is not a JSON object";
}

// Objective: a file that cannot be opened is refused with a message a writer understands, the
// technical detail goes to the log, the open project stays as it was, and nothing is written over
// the refused file.
void tst_ProjectLifecycle::open_errors()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(QString, logged);
    const QString path = fixture_->program.path(file);
    if (!content.isEmpty())
        fixture_->program.write(file, content);
    if (!logged.isEmpty())
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("Failed to open: " + QRegularExpression::escape(path) + ": .*" + logged));
    auto window = make_window();
    Project* before = window->project.get();
    window->open_project_with_path(path);
    QCOMPARE(fixture_->prompts.shown.size(), 1);
    QCOMPARE(fixture_->prompts.shown.first().title, title);
    QCOMPARE(fixture_->prompts.shown.first().text,
             QString(text).replace("{name}", QFileInfo(path).fileName()).replace("{path}", path));
    QCOMPARE(window->project.get(), before);
    QVERIFY(!window->project->file_path);

    // The next save asks where to write rather than writing over the refused file.
    window->mark_project_changed();
    fixture_->prompts.file_names.enqueue(QString());  // the writer cancels the save dialog
    QVERIFY(!window->save_project());
    QCOMPARE(fixture_->prompts.shown.last().kind, QStringLiteral("save file"));
    if (!content.isEmpty()) {
        QFile unchanged(path);
        QVERIFY(unchanged.open(QIODevice::ReadOnly));
        QCOMPARE(unchanged.readAll(), content);
    }
}

void tst_ProjectLifecycle::unreadable_file_is_refused()
{
    Project written;
    const QString path = fixture_->program.path("locked.tvl");
    write_tvl_dict(path, written.to_dict(), true);
    QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
    const auto unlock = qScopeGuard([&] { QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner); });
    if (QFileInfo(path).isReadable())
        QSKIP("This user may read any file (as root does), so the failure cannot happen");
    auto window = make_window();
    window->open_project_with_path(path);
    QCOMPARE(fixture_->prompts.titles(), QStringList{"Error"});
    QCOMPARE(fixture_->prompts.shown.first().text,
             QStringLiteral("Failed to open: locked.tvl\n\nThe file could not be read. You may not have permission "
                            "to open it."));
}

// Objective: Open and Save As start in the folder last used, else beside the most recent project,
// else in the documents folder, and never in the program's own folder.
void tst_ProjectLifecycle::dialogs_start_where_the_projects_are()
{
    // Every dialog but the one that saves is cancelled: only where it starts matters.
    const auto cancel_next_dialog = [this] { fixture_->prompts.file_names.enqueue(QString()); };
    auto window = make_window();
    cancel_next_dialog();
    window->open_project();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString expected_first = QFileInfo(documents).isDir() ? documents : QDir::homePath();
    QCOMPARE(fixture_->prompts.shown.last().text, expected_first);
    cancel_next_dialog();
    window->save_as_project();
    QCOMPARE(fixture_->prompts.shown.last().text, expected_first);

    // Saving in a folder of the writer's makes it the folder both dialogs start in.
    const QString folder = fixture_->program.path("novels");
    QVERIFY(QDir().mkpath(folder));
    fixture_->prompts.file_names.enqueue(folder + "/first");
    QVERIFY(window->save_as_project());
    cancel_next_dialog();
    window->open_project();
    QCOMPARE(fixture_->prompts.shown.last().text, folder);

    // A later window starts beside the most recent project.
    auto later = make_window();
    cancel_next_dialog();
    later->open_project();
    QCOMPARE(fixture_->prompts.shown.last().text, folder);
    // Save As of a project with a file starts at that file.
    later->open_project_with_path(folder + "/first.tvl");
    cancel_next_dialog();
    later->save_as_project();
    QCOMPARE(fixture_->prompts.shown.last().text, folder + "/first.tvl");
}

void tst_ProjectLifecycle::saving_over_program_files_is_refused_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Save As onto the template") << "save as template";
    QTest::newRow("Save As of a new file among the program's files") << "save as new";
    QTest::newRow("Save of the opened template") << "save opened template";
}

// Objective: no save ever writes into the program's resource folder: the shipped template and
// the program's files stay as they were, and the writer is told to choose another folder.
void tst_ProjectLifecycle::saving_over_program_files_is_refused()
{
    QFETCH(QString, how);
    const QString template_path = fixture_->program.path("program/default.tvl");
    QFile template_file(template_path);
    QVERIFY(template_file.open(QIODevice::ReadOnly));
    const QByteArray shipped = template_file.readAll();
    template_file.close();
    auto window = make_window();
    bool saved = true;
    if (how == QLatin1String("save opened template")) {
        window->open_project_with_path(template_path);
        QCOMPARE(window->project->file_path.value_or(QString()), template_path);
        window->mark_project_changed();
        saved = window->save_project();
    } else {
        window->new_project();
        window->mark_project_changed();
        fixture_->prompts.file_names.enqueue(how == QLatin1String("save as template")
                                                 ? template_path
                                                 : fixture_->program.path("program/mine.tvl"));
        saved = window->save_as_project();
    }

    QVERIFY(!saved);
    QVERIFY(fixture_->prompts.titles().contains("Save Failed"));
    QVERIFY(!QFileInfo::exists(fixture_->program.path("program/mine.tvl")));
    QVERIFY(template_file.open(QIODevice::ReadOnly));
    QCOMPARE(template_file.readAll(), shipped);
    QVERIFY(window->_is_project_dirty());
}

void tst_ProjectLifecycle::failed_save_keeps_the_project_unsaved()
{
    auto window = make_window();
    window->project->file_path = fixture_->program.path("no-such-folder/novel.tvl");
    window->mark_project_changed();
    QVERIFY(!window->save_project());
    QCOMPARE(fixture_->prompts.shown.size(), 1);
    QCOMPARE(fixture_->prompts.shown.first().title, QStringLiteral("Save Failed"));
    QVERIFY(fixture_->prompts.shown.first().text.startsWith("Cannot open file for writing: "));
    QVERIFY(window->windowTitle().endsWith(" *"));

    // A folder where the file should be is no better.
    QDir(fixture_->program.path("")).mkpath("taken.tvl");
    window->project->file_path = fixture_->program.path("taken.tvl");
    QVERIFY(!window->save_project());
    QVERIFY(window->_is_project_dirty());
}

void tst_ProjectLifecycle::save_into_read_only_folder_fails()
{
    const QString folder = fixture_->program.path("locked");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    const auto unlock =
        qScopeGuard([&] { QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); });
    if (QFile probe(folder + "/probe"); probe.open(QIODevice::WriteOnly))
        QSKIP("This user may write into a read-only folder (as root does), so the failure cannot happen");

    auto window = make_window();
    window->project->file_path = folder + "/novel.tvl";
    window->mark_project_changed();
    QVERIFY(!window->save_project());
    QCOMPARE(fixture_->prompts.titles(), QStringList{"Save Failed"});
    QVERIFY(fixture_->prompts.shown.first().text.startsWith("Cannot open file for writing: "));
    QVERIFY(window->_is_project_dirty());
    QVERIFY(window->windowTitle().endsWith(" *"));
    QVERIFY(!QFileInfo::exists(folder + "/novel.tvl"));
}

// Objective: one flipped byte in one image no longer refuses the novel: the project opens, the
// writer is told which part was damaged, the image keeps its marker, and the first save over the
// file keeps the damaged original beside it (only the first).
void tst_ProjectLifecycle::damaged_image_opens_and_original_is_kept()
{
    Project written;
    written.books[0]->name = "Whole Story";
    const QByteArray image = QByteArray("\x89PNG\r\n\x1a\n") + QByteArray("sunset").repeated(50);
    written.gallery_albums = ordered_json{{"Places", ordered_json::array({ordered_json{{"name", "Harbour"},
                                                                                     {"b64", image.toBase64().toStdString()}}})}};
    const QString path = fixture_->program.path("novel.tvl");
    QByteArray archive = write_bytes(written.to_dict());
    const qsizetype at = archive.indexOf("sunsetsunset");
    QVERIFY(at > 0);
    archive[at + 3] = 'X';
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(archive) == archive.size());
    file.close();

    auto window = make_window();
    window->open_project_with_path(path);
    QCOMPARE(window->project->books[0]->name, QStringLiteral("Whole Story"));
    QCOMPARE(fixture_->prompts.titles(), QStringList{"Damaged Project"});
    QVERIFY2(fixture_->prompts.shown.first().text.contains("• An image of the Sources folders (assets/"),
             qPrintable(fixture_->prompts.shown.first().text));
    const std::string kept_marker = to_qstring(window->project->gallery_albums["Places"][0]["b64"]).toStdString();
    QVERIFY(kept_marker.starts_with("asset:"));

    window->mark_project_changed();
    QVERIFY(window->save_project());
    QVERIFY(window->save_project());
    const QStringList aside = QDir(fixture_->program.path("")).entryList({"novel.damaged-*.tvl"});
    QCOMPARE(aside.size(), 1);
    QFile original(fixture_->program.path(aside.first()));
    QVERIFY(original.open(QIODevice::ReadOnly));
    QCOMPARE(original.readAll(), archive);
    QCOMPARE(read_tvl_dict(path)["gallery_albums"]["Places"][0]["b64"], kept_marker);
}

void tst_ProjectLifecycle::plain_json_project_saves_as_archive()
{
    Project written;
    written.books[0]->name = "Plain";
    const QString path = fixture_->program.path("old.tvl");
    write_tvl_dict(path, written.to_dict());
    QVERIFY(!is_container_file(path));
    auto window = make_window();
    window->open_project_with_path(path);
    QCOMPARE(window->project->books[0]->name, QStringLiteral("Plain"));
    QVERIFY(window->save_project());
    QVERIFY(is_container_file(path));
}

void tst_ProjectLifecycle::late_clean_keeps_a_real_edit()
{
    const QString path = fixture_->program.path("novel.tvl");
    write_tvl_dict(path, Project().to_dict(), true);
    auto window = make_window();
    window->open_project_with_path(path);
    QVERIFY(!window->_is_project_dirty());
    window->undo_stack->push(new QUndoCommand("a real edit right after opening"));
    fixture_->let_time_pass(std::chrono::seconds(1));  // past the late clean marks
    QVERIFY(window->_is_project_dirty());
    QVERIFY(window->windowTitle().endsWith(" *"));
}

void tst_ProjectLifecycle::typing_right_after_open_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("nothing typed") << QString();
    QTest::newRow("typed before the late clean marks") << "fresh words";
}

void tst_ProjectLifecycle::typing_right_after_open()
{
    QFETCH(QString, typed);
    Project written;
    written.get_flat_scenes().first()->book_versions[1] = QStringLiteral("<p>Opening line.</p>");
    const QString path = write_project("novel.tvl", written);
    auto window = make_writer_window();
    window->open_project_with_path(path);
    QVERIFY(!window->_is_project_dirty());

    PersistentFontTextEdit* editor = window->book_editor->editor;
    editor->moveCursor(QTextCursor::End);
    type_into(editor, typed);
    fixture_->let_time_pass(std::chrono::seconds(1));  // past the outliner refresh and the late clean marks

    const QString expected = QStringLiteral("Opening line.") + typed;
    QCOMPARE(editor->toPlainText(), expected);
    QCOMPARE(plain(window->project->get_flat_scenes().first()->book_versions[1]), expected);
    QCOMPARE(window->_is_project_dirty(), !typed.isEmpty());
    QCOMPARE(window->windowTitle().endsWith(" *"), !typed.isEmpty());
}

void tst_ProjectLifecycle::typing_then_choosing_another_scene_stays_unsaved()
{
    auto window = make_writer_window();
    window->new_project();
    fixture_->let_time_pass(std::chrono::seconds(1));  // past the late clean mark of New
    QVERIFY(!window->_is_project_dirty());
    const QList<std::shared_ptr<Scene>> scenes = window->project->get_flat_scenes();
    QVERIFY(scenes.size() > 1);

    type_into(window->book_editor->editor, QStringLiteral("words worth keeping"));
    window->outliner->setCurrentIndex(window->outliner_model->_find_index(OutlineObject(scenes[1])));
    QCOMPARE(window->current_scene, scenes[1]);
    QVERIFY(!window->book_editor->editor->document()->isModified());  // the load cleared the editor's flag

    QCOMPARE(plain(scenes[0]->book_versions[1]), QStringLiteral("words worth keeping"));
    QVERIFY(window->_is_project_dirty());
    QVERIFY(window->windowTitle().endsWith(" *"));
    fixture_->prompts.answers.enqueue(QMessageBox::Cancel);
    QVERIFY(!window->close());
    QCOMPARE(fixture_->prompts.titles(), QStringList{"Unsaved changes"});
}

void tst_ProjectLifecycle::open_without_a_chosen_scene_empties_the_writer()
{
    const QString path = fixture_->program.path("plain.tvl");
    write_tvl_dict(path, Project().to_dict());  // an older file: no view state, so no scene is chosen
    auto window = make_writer_window();
    window->new_project();
    type_into(window->book_editor->editor, QStringLiteral("previous story"));
    window->screenplay_editor->insertPlainText(QStringLiteral("PREVIOUS SCRIPT"));

    fixture_->prompts.answers.enqueue(QMessageBox::Discard);
    window->open_project_with_path(path);
    QCOMPARE(window->project->file_path.value_or(QString()), path);

    QVERIFY(!window->current_scene);
    QVERIFY(!window->book_editor->current_item);
    for (QTextEdit* editor :
         {static_cast<QTextEdit*>(window->book_editor->editor), static_cast<QTextEdit*>(window->screenplay_editor)}) {
        QVERIFY(editor->toPlainText().isEmpty());
        QVERIFY(editor->isReadOnly());
    }
    fixture_->let_time_pass(std::chrono::seconds(1));  // the late steps of Open choose nothing either
    QVERIFY(window->book_editor->editor->toPlainText().isEmpty());
    QVERIFY(!window->_is_project_dirty());
}

void tst_ProjectLifecycle::outliner_refresh_reloads_the_writer()
{
    auto window = make_writer_window();
    window->new_project();
    const std::shared_ptr<Scene> shown = window->current_scene;
    QVERIFY(shown);
    // Changed behind the Writer's back: only a handler run for the current row shows it.
    shown->book_versions[2] = QStringLiteral("<p>second draft</p>");
    shown->current_version = 2;

    window->force_outliner_refresh();

    QCOMPARE(window->current_scene, shown);
    QCOMPARE(window->version_combo->currentIndex(), 1);
    QCOMPARE(window->book_editor->editor->toPlainText(), QStringLiteral("second draft"));
    QCOMPARE(window->outliner->currentIndex(), window->outliner_model->_find_index(OutlineObject(shown)));
    QCOMPARE(window->outliner->selectionModel()->selectedRows().size(), 1);
}

void tst_ProjectLifecycle::planner_rebuilds_with_the_opened_flags()
{
    const QString path =
        write_project("novel.tvl", Project(), {{"planner_show_tags", true}, {"planner_show_summaries", true}});
    PlannerWatchingWindow window;
    window.recent_projects_file = fixture_->program.path("recent.json");
    window.flags_at_rebuild.clear();
    window.open_project_with_path(path);
    QVERIFY(!window.flags_at_rebuild.isEmpty());
    for (const auto& [tags, summaries] : window.flags_at_rebuild) {
        QVERIFY(tags);
        QVERIFY(summaries);
    }
}

void tst_ProjectLifecycle::separator_lines_follow_the_project_data()
{
    QTest::addColumn<bool>("shown");
    QTest::newRow("shown") << true;
    QTest::newRow("hidden") << false;
}

void tst_ProjectLifecycle::separator_lines_follow_the_project()
{
    QFETCH(bool, shown);
    Project written;
    written.aggregate_separator_lines = shown;
    const QString path = write_project("novel.tvl", written);
    auto window = make_window();
    window->separator_lines_action->setChecked(!shown);
    window->open_project_with_path(path);
    QCOMPARE(window->separator_lines_action->isChecked(), shown);
}

void tst_ProjectLifecycle::recent_project_returns_to_the_top_even_when_broken()
{
    const QString kept = write_project("kept.tvl", Project());
    const QString broken = fixture_->program.path("broken.tvl");
    fixture_->program.write("broken.tvl", "{\"books\": [");
    RecentProjects recent(fixture_->program.path("recent.json"));
    recent.add(broken);
    recent.add(kept);
    auto window = make_window();
    window->_open_recent_project(broken);
    QCOMPARE(fixture_->prompts.titles(), QStringList{"Error"});
    QCOMPARE(recent.existing_entries(), QStringList({broken, kept}));
}

void tst_ProjectLifecycle::edits_outside_the_undo_stack_are_guarded()
{
    auto window = make_window();
    bool flushed = false;
    window->register_pending_edit_flush([&] {
        flushed = true;
        window->mark_project_changed();  // a field stored only when asked
    });
    QVERIFY(!window->windowTitle().endsWith(" *"));
    fixture_->prompts.answers.enqueue(QMessageBox::Cancel);
    QVERIFY(!window->close());
    QVERIFY(flushed);
    QCOMPARE(fixture_->prompts.titles(), QStringList{"Unsaved changes"});
    QVERIFY(window->isVisible());
    QVERIFY(window->windowTitle().endsWith(" *"));
}

QTEST_MAIN(tst_ProjectLifecycle)
#include "tst_project_lifecycle.moc"
