// Objective: the project session replaces and writes the one open project as the user expects:
// the unsaved-changes question guards every step that would drop work, errors are shown in a
// writer's words and leave the open project alone, a failed save keeps the project unsaved, the
// file dialogs start where the writer's projects are and never replace the program's own files,
// and every step is announced to the views that follow the project.
#include "model/app_settings.h"
#include "model/project_container.h"
#include "model/project_copy_in_turns.h"
#include "model/recent_projects.h"
#include "platform/file_faults.h"
#include "session/project_session.h"
#include "support/core_keys.h"
#include "support/held_write.h"
#include "support/program_fixture.h"
#include "support/test_main.h"

#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTextCursor>
#include <QTextDocument>
#include <QUndoStack>
#include <QtTest>

class tst_ProjectSession : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void confirm_save_answers_data();
    void confirm_save_answers();
    void cancelled_new_keeps_the_project();
    void new_project_takes_the_starting_preferences();
    void steps_are_announced_in_order_data();
    void steps_are_announced_in_order();
    void views_store_their_part_before_the_file_is_written();
    void unsaved_work_counts_every_source();
    void save_as_names_data();
    void save_as_names();
    void open_errors_data();
    void open_errors();
    void unreadable_file_is_refused();
    void dialogs_start_where_the_projects_are();
    void saving_over_program_files_is_refused_data();
    void saving_over_program_files_is_refused();
    void failed_save_keeps_the_project_unsaved();
    void typing_during_a_background_save_is_kept_data();
    void typing_during_a_background_save_is_kept();
    void failed_background_save_keeps_the_project_unsaved();
    void save_asked_for_during_a_save_runs_after_it();
    void edits_while_a_save_copies_the_project_are_in_its_file_data();
    void edits_while_a_save_copies_the_project_are_in_its_file();
    void closing_while_a_save_copies_the_project_writes_it();
    void first_save_after_open_writes_what_the_project_holds_data();
    void first_save_after_open_writes_what_the_project_holds();
    void save_into_read_only_folder_fails();
    void damaged_image_opens_and_original_is_kept();
    void plain_json_project_saves_as_archive();
    void late_clean_marks_data();
    void late_clean_marks();
    void recent_project_returns_to_the_top_even_when_broken();
    void missing_recent_project_is_reported();
    void clearing_recent_projects_asks_first_data();
    void clearing_recent_projects_asks_first();
    void edits_outside_the_undo_stack_are_guarded();

private:
    // A session on the fixture's program folder, keeping its recent projects there.
    std::unique_ptr<ProjectSession> make_session();
    QString write_project(const QString& name, const Project& project);

    std::unique_ptr<ProgramFixture> fixture_;
    std::optional<AppSettings> settings_;
};

void tst_ProjectSession::initTestCase() { configure_test_core_keys(); }

void tst_ProjectSession::init() { fixture_ = std::make_unique<ProgramFixture>(); }

void tst_ProjectSession::cleanup()
{
    settings_.reset();
    fixture_.reset();
}

namespace {

// The text of the first scene as the file at `path` holds it.
QString first_scene_text_in(const QString& path)
{
    return Project::from_dict(read_tvl_dict(path)).get_flat_scenes().first()->current_version_text(SceneTextKind::Book);
}

// Gives the project's first chapter scenes enough for a save to copy them over three turns.
void make_story_long(Project& project)
{
    auto& scenes = project.books[0]->acts[0]->chapters[0]->scenes;
    while (scenes.size() <= 2 * ProjectCopyInTurns::SCENES_PER_TURN)
        scenes.append(std::make_shared<Scene>(QStringLiteral("Scene %1").arg(scenes.size() + 1)));
}

// A rename as the outliner's undoes it.
class RenameScene : public QUndoCommand {
public:
    RenameScene(std::shared_ptr<Scene> scene, QString name)
        : scene_(std::move(scene)), old_name_(scene_->name), new_name_(std::move(name))
    {
    }
    void redo() override { scene_->name = new_name_; }
    void undo() override { scene_->name = old_name_; }

private:
    const std::shared_ptr<Scene> scene_;
    const QString old_name_;
    const QString new_name_;
};

}  // namespace

std::unique_ptr<ProjectSession> tst_ProjectSession::make_session()
{
    settings_.emplace(AppSettings::for_data_folder());
    settings_->load();
    auto session = std::make_unique<ProjectSession>(*settings_, nullptr);
    session->set_recent_projects_file(fixture_->program.path("recent.json"));
    return session;
}

QString tst_ProjectSession::write_project(const QString& name, const Project& project)
{
    const QString path = fixture_->program.path(name);
    write_tvl_dict(path, project.to_dict(), true);
    return path;
}

void tst_ProjectSession::confirm_save_answers_data()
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

void tst_ProjectSession::confirm_save_answers()
{
    QFETCH(int, answer);
    QFETCH(bool, has_file);
    QFETCH(bool, result);
    QFETCH(bool, still_dirty);
    auto session = make_session();
    if (has_file)
        session->project().file_path = fixture_->program.path("story.tvl");
    session->undo_stack().push(new QUndoCommand("edit"));
    fixture_->prompts.answers.enqueue(QMessageBox::StandardButton(answer));
    if (answer == QMessageBox::Save && !has_file)
        fixture_->prompts.file_names.enqueue(QString());  // Save As cancelled
    QCOMPARE(session->confirm_save(), result);
    QCOMPARE(fixture_->prompts.shown.first().kind, QStringLiteral("warning question"));
    QCOMPARE(fixture_->prompts.shown.first().title, QStringLiteral("Unsaved changes"));
    QCOMPARE(fixture_->prompts.shown.first().text, has_file ? QStringLiteral("'story.tvl' has unsaved changes.")
                                                            : QStringLiteral("Save changes before closing?"));
    QCOMPARE(session->_is_project_dirty(), still_dirty);
    QCOMPARE(session->undo_stack().count(), 1);
    QCOMPARE(QFileInfo::exists(fixture_->program.path("story.tvl")), has_file && !still_dirty);

    // Nothing unsaved: no question at all.
    fixture_->prompts.shown.clear();
    session->undo_stack().setClean();
    QVERIFY(session->confirm_save());
    QVERIFY(fixture_->prompts.shown.isEmpty());
}

void tst_ProjectSession::cancelled_new_keeps_the_project()
{
    auto session = make_session();
    const Project* before = &session->project();
    QSignalSpy replaced(session.get(), &ProjectSession::project_replaced);
    session->undo_stack().push(new QUndoCommand("edit"));
    fixture_->prompts.answers.enqueue(QMessageBox::Cancel);
    session->new_project();
    QCOMPARE(&session->project(), before);
    QCOMPARE(replaced.count(), 0);
    QCOMPARE(session->undo_stack().count(), 1);
    QVERIFY(session->window_title().endsWith(" *"));
}

void tst_ProjectSession::new_project_takes_the_starting_preferences()
{
    fixture_->program.write(
        "program/app_settings.json",
        R"({"writing_unit_label": "Beat", "default_book_font_family": "Lora", )"
        R"("default_font_size": 15, "spell_check_enabled": true, "default_fixed_width_enabled": true})");
    auto session = make_session();
    session->new_project();
    const Project& project = session->project();
    QStringList scene_names;
    for (const auto& scene : project.get_flat_scenes())
        scene_names.append(scene->name);
    QCOMPARE(scene_names, QStringList({"Beat 1", "Beat 2", "Beat 1"}));
    QCOMPARE(project.book_font_family, QStringLiteral("Lora"));
    QCOMPARE(project.book_font_size, 15);
    QVERIFY(project.spell_check_enabled);
    QVERIFY(project.fixed_width_enabled);
    QVERIFY(!project.file_path);
    QVERIFY(!project.tarnished);
    QVERIFY(!session->_is_project_dirty());
    QCOMPARE(session->window_title(), QStringLiteral("Torvel - (New Project - Unsaved)"));
}

void tst_ProjectSession::steps_are_announced_in_order_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<QStringList>("announced");
    QTest::addColumn<QString>("title");
    QTest::newRow("New") << "new" << QStringList{"replaced", "created"} << "Torvel - (New Project - Unsaved)";
    QTest::newRow("Open") << "open" << QStringList{"replaced", "opened Kept"} << "Torvel - kept.tvl";
    QTest::newRow("Save") << "save" << QStringList{"about to save", "saved kept.tvl"} << "Torvel - kept.tvl";
}

// Objective: the views hear of each step once, in an order they can act on: the old project is
// let go of before the new one is announced, an opened file's record comes with the announcement,
// and a save announces itself before it writes and once the file is written.
void tst_ProjectSession::steps_are_announced_in_order()
{
    QFETCH(QString, step);
    QFETCH(QStringList, announced);
    QFETCH(QString, title);
    Project written;
    written.books[0]->name = "Kept";
    const QString path = write_project("kept.tvl", written);
    auto session = make_session();
    if (step == QLatin1String("save")) {
        session->open_project_with_path(path);
        session->mark_project_changed();
    }

    QStringList heard;
    const Project* previous = &session->project();
    connect(session.get(), &ProjectSession::project_replaced, this,
            [&] { heard << (&session->project() != previous ? "replaced" : "replaced by itself"); });
    connect(session.get(), &ProjectSession::project_created, this, [&] { heard << "created"; });
    connect(session.get(), &ProjectSession::project_opened, this,
            [&](const ordered_json& record) { heard << "opened " + to_qstring(record["books"][0]["name"]); });
    connect(session.get(), &ProjectSession::about_to_save, this, [&] { heard << "about to save"; });
    connect(session.get(), &ProjectSession::project_saved, this,
            [&](const QString& saved) { heard << "saved " + QFileInfo(saved).fileName(); });
    QSignalSpy titles(session.get(), &ProjectSession::title_changed);

    if (step == QLatin1String("new"))
        session->new_project();
    else if (step == QLatin1String("open"))
        session->open_project_with_path(path);
    else
        QVERIFY(session->save_project());
    QCOMPARE(heard, announced);
    QVERIFY(!titles.isEmpty());
    QCOMPARE(titles.last().first().toString(), title);
    QVERIFY(!session->_is_project_dirty());
}

void tst_ProjectSession::views_store_their_part_before_the_file_is_written()
{
    auto session = make_session();
    session->new_project();
    connect(session.get(), &ProjectSession::about_to_save, this,
            [&] { session->project().books[0]->summary = QStringLiteral("stored by a view"); });
    fixture_->prompts.file_names.enqueue(fixture_->program.path("novel.tvl"));
    QVERIFY(session->save_as_project());
    QCOMPARE(to_qstring(read_tvl_dict(fixture_->program.path("novel.tvl"))["books"][0]["summary"]),
             QStringLiteral("stored by a view"));
}

// Objective: the project counts as unsaved while the undo history, a registered editor's document
// or a change marked by hand says so; the clean mark clears them all, the title shows it, and the
// unsaved state is announced only when it flips.
void tst_ProjectSession::unsaved_work_counts_every_source()
{
    auto session = make_session();
    session->start_clean("test");
    QSignalSpy dirty(session.get(), &ProjectSession::dirty_changed);
    auto editor = std::make_unique<QTextDocument>();
    session->register_document(*editor);

    QTextCursor(editor.get()).insertText(QStringLiteral("typed"));
    QVERIFY(editor->isModified());
    QVERIFY(session->_is_project_dirty());
    QCOMPARE(session->window_title(), QStringLiteral("Torvel - (New Project - Unsaved) *"));
    session->mark_project_changed();
    session->undo_stack().push(new QUndoCommand("edit"));
    QCOMPARE(dirty.count(), 1);
    QCOMPARE(dirty.first().first().toBool(), true);

    session->_mark_project_clean();
    QVERIFY(!editor->isModified());
    QVERIFY(!session->_is_project_dirty());
    QCOMPARE(dirty.count(), 2);
    QCOMPARE(dirty.last().first().toBool(), false);

    // A document that is gone counts for nothing.
    QTextCursor(editor.get()).insertText(QStringLiteral(" again"));
    QVERIFY(session->_is_project_dirty());
    editor.reset();
    QVERIFY(!session->_is_project_dirty());
}

void tst_ProjectSession::save_as_names_data()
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

void tst_ProjectSession::save_as_names()
{
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    QFETCH(bool, existing);
    QFETCH(int, answer);
    QFETCH(bool, saved);
    if (existing)
        fixture_->program.write(written, "old");
    auto session = make_session();
    fixture_->prompts.file_names.enqueue(fixture_->program.path(chosen));
    if (answer)
        fixture_->prompts.answers.enqueue(QMessageBox::StandardButton(answer));
    QCOMPARE(session->save_as_project(), saved);
    QCOMPARE(fixture_->prompts.titles().contains("Overwrite Project?"), answer != 0);
    QCOMPARE(is_container_file(fixture_->program.path(written)), saved);
    QCOMPARE(session->project().file_path.value_or(QString()), saved ? fixture_->program.path(written) : QString());
    QCOMPARE(RecentProjects(fixture_->program.path("recent.json")).existing_entries(),
             saved ? QStringList{fixture_->program.path(written)} : QStringList());
}

void tst_ProjectSession::open_errors_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");  // empty: the file does not exist
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");    // "{name}": the file's name, "{path}": its path
    QTest::addColumn<QString>("logged");  // the technical detail in the log; empty: none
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
void tst_ProjectSession::open_errors()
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
        QTest::ignoreMessage(
            QtWarningMsg, QRegularExpression("Failed to open: " + QRegularExpression::escape(path) + ": .*" + logged));
    auto session = make_session();
    const Project* before = &session->project();
    QSignalSpy replaced(session.get(), &ProjectSession::project_replaced);
    session->open_project_with_path(path);
    QCOMPARE(fixture_->prompts.shown.size(), 1);
    QCOMPARE(fixture_->prompts.shown.first().title, title);
    QCOMPARE(fixture_->prompts.shown.first().text,
             QString(text).replace("{name}", QFileInfo(path).fileName()).replace("{path}", path));
    QCOMPARE(&session->project(), before);
    QCOMPARE(replaced.count(), 0);
    QVERIFY(!session->project().file_path);

    // The next save asks where to write rather than writing over the refused file.
    session->mark_project_changed();
    fixture_->prompts.file_names.enqueue(QString());  // the writer cancels the save dialog
    QVERIFY(!session->save_project());
    QCOMPARE(fixture_->prompts.shown.last().kind, QStringLiteral("save file"));
    if (!content.isEmpty()) {
        QFile unchanged(path);
        QVERIFY(unchanged.open(QIODevice::ReadOnly));
        QCOMPARE(unchanged.readAll(), content);
    }
}

void tst_ProjectSession::unreadable_file_is_refused()
{
    const QString path = write_project("locked.tvl", Project());
    const FileFault unreadable = fail_opens_under(path);
    auto session = make_session();
    session->open_project_with_path(path);
    QCOMPARE(fixture_->prompts.titles(), QStringList{"Error"});
    QCOMPARE(fixture_->prompts.shown.first().text,
             QStringLiteral("Failed to open: locked.tvl\n\nThe file could not be read. You may not have permission "
                            "to open it."));
}

// Objective: Open and Save As start in the folder last used, else beside the most recent project,
// else in the documents folder, and never in the program's own folder.
void tst_ProjectSession::dialogs_start_where_the_projects_are()
{
    // Every dialog but the one that saves is cancelled: only where it starts matters.
    const auto cancel_next_dialog = [this] { fixture_->prompts.file_names.enqueue(QString()); };
    auto session = make_session();
    cancel_next_dialog();
    session->open_project();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString expected_first = QFileInfo(documents).isDir() ? documents : QDir::homePath();
    QCOMPARE(fixture_->prompts.shown.last().text, expected_first);
    cancel_next_dialog();
    session->save_as_project();
    QCOMPARE(fixture_->prompts.shown.last().text, expected_first);

    // Saving in a folder of the writer's makes it the folder both dialogs start in.
    const QString folder = fixture_->program.path("novels");
    QVERIFY(QDir().mkpath(folder));
    fixture_->prompts.file_names.enqueue(folder + "/first");
    QVERIFY(session->save_as_project());
    cancel_next_dialog();
    session->open_project();
    QCOMPARE(fixture_->prompts.shown.last().text, folder);

    // A later session starts beside the most recent project.
    auto later = make_session();
    cancel_next_dialog();
    later->open_project();
    QCOMPARE(fixture_->prompts.shown.last().text, folder);
    // Save As of a project with a file starts at that file.
    later->open_project_with_path(folder + "/first.tvl");
    cancel_next_dialog();
    later->save_as_project();
    QCOMPARE(fixture_->prompts.shown.last().text, folder + "/first.tvl");
}

void tst_ProjectSession::saving_over_program_files_is_refused_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Save As onto the template") << "save as template";
    QTest::newRow("Save As of a new file among the program's files") << "save as new";
    QTest::newRow("Save of the opened template") << "save opened template";
}

// Objective: no save ever writes into the program's resource folder: the shipped template and
// the program's files stay as they were, and the writer is told to choose another folder.
void tst_ProjectSession::saving_over_program_files_is_refused()
{
    QFETCH(QString, how);
    const QString template_path = fixture_->program.path("program/default.tvl");
    QFile template_file(template_path);
    QVERIFY(template_file.open(QIODevice::ReadOnly));
    const QByteArray shipped = template_file.readAll();
    template_file.close();
    auto session = make_session();
    bool saved = true;
    if (how == QLatin1String("save opened template")) {
        session->open_project_with_path(template_path);
        QCOMPARE(session->project().file_path.value_or(QString()), template_path);
        session->mark_project_changed();
        saved = session->save_project();
    } else {
        session->new_project();
        session->mark_project_changed();
        fixture_->prompts.file_names.enqueue(
            how == QLatin1String("save as template") ? template_path : fixture_->program.path("program/mine.tvl"));
        saved = session->save_as_project();
    }

    QVERIFY(!saved);
    QVERIFY(fixture_->prompts.titles().contains("Save Failed"));
    QVERIFY(!QFileInfo::exists(fixture_->program.path("program/mine.tvl")));
    QVERIFY(template_file.open(QIODevice::ReadOnly));
    QCOMPARE(template_file.readAll(), shipped);
    QVERIFY(session->_is_project_dirty());
}

void tst_ProjectSession::failed_save_keeps_the_project_unsaved()
{
    auto session = make_session();
    QSignalSpy saved(session.get(), &ProjectSession::project_saved);
    session->project().file_path = fixture_->program.path("no-such-folder/novel.tvl");
    session->mark_project_changed();
    QVERIFY(!session->save_project());
    QCOMPARE(fixture_->prompts.shown.size(), 1);
    QCOMPARE(fixture_->prompts.shown.first().title, QStringLiteral("Save Failed"));
    QVERIFY(fixture_->prompts.shown.first().text.startsWith("Cannot open file for writing: "));
    QVERIFY(session->window_title().endsWith(" *"));

    // A folder where the file should be is no better.
    QDir(fixture_->program.path("")).mkpath("taken.tvl");
    session->project().file_path = fixture_->program.path("taken.tvl");
    QVERIFY(!session->save_project());
    QVERIFY(session->_is_project_dirty());
    QCOMPARE(saved.count(), 0);
}

void tst_ProjectSession::typing_during_a_background_save_is_kept_data()
{
    QTest::addColumn<QString>("typed_during_the_write");
    QTest::newRow("typing goes on") << QStringLiteral("bc");
    QTest::newRow("writer pauses") << QString();
}

void tst_ProjectSession::typing_during_a_background_save_is_kept()
{
    QFETCH(QString, typed_during_the_write);
    auto session = make_session();
    const QString path = fixture_->program.path("typing.tvl");
    session->project().file_path = path;
    // An editor as the Writer has one: its typing is stored into the scene before every save.
    QTextDocument document;
    session->register_document(document);
    const std::shared_ptr<Scene> scene = session->project().get_flat_scenes().first();
    session->register_pending_edit_flush([&] { scene->store_text(SceneTextKind::Book, 1, document.toPlainText()); });
    auto held = std::make_shared<HeldWrite>();
    session->set_save_companion_source([held] { return held; });
    QSignalSpy saved(session.get(), &ProjectSession::project_saved);

    QTextCursor cursor(&document);
    cursor.insertText("a");
    session->request_save();
    QVERIFY(session->save_running());
    QVERIFY(held->started.tryAcquire(1, 5000));
    cursor.insertText(typed_during_the_write);
    held->go.release();
    QTRY_COMPARE(saved.count(), 1);
    QCOMPARE(saved.first().first().toString(), path);
    QVERIFY(!session->save_running());
    // The file holds the project as it was when the save was asked for; what was typed meanwhile
    // keeps the project unsaved.
    QCOMPARE(first_scene_text_in(path), QStringLiteral("a"));
    QCOMPARE(session->_is_project_dirty(), !typed_during_the_write.isEmpty());
    QCOMPARE(session->window_title().endsWith(" *"), !typed_during_the_write.isEmpty());

    // The next save writes every keystroke.
    held->go.release();
    QVERIFY(session->save_project());
    QVERIFY(!session->_is_project_dirty());
    QCOMPARE(first_scene_text_in(path), "a" + typed_during_the_write);
    QCOMPARE(held->completed, 2);
}

void tst_ProjectSession::failed_background_save_keeps_the_project_unsaved()
{
    auto session = make_session();
    QSignalSpy saved(session.get(), &ProjectSession::project_saved);
    session->project().file_path = fixture_->program.path("no-such-folder/novel.tvl");
    session->mark_project_changed();
    session->request_save();
    QTRY_VERIFY(!session->save_running());
    QCOMPARE(fixture_->prompts.titles(), QStringList{"Save Failed"});
    QVERIFY(fixture_->prompts.shown.first().text.startsWith("Cannot open file for writing: "));
    QVERIFY(session->_is_project_dirty());
    QVERIFY(session->window_title().endsWith(" *"));
    QCOMPARE(saved.count(), 0);
    QVERIFY(!QFileInfo::exists(fixture_->program.path("no-such-folder")));
}

void tst_ProjectSession::save_asked_for_during_a_save_runs_after_it()
{
    auto session = make_session();
    const QString path = fixture_->program.path("queued.tvl");
    session->project().file_path = path;
    auto held = std::make_shared<HeldWrite>();
    session->set_save_companion_source([held] { return held; });
    QSignalSpy saved(session.get(), &ProjectSession::project_saved);
    const std::shared_ptr<Scene> scene = session->project().get_flat_scenes().first();

    scene->store_text(SceneTextKind::Book, 1, "first");
    session->mark_project_changed();
    session->request_save();
    QVERIFY(held->started.tryAcquire(1, 5000));
    scene->store_text(SceneTextKind::Book, 1, "second");
    session->mark_project_changed();
    // Asked twice while the first write runs: one more save, of the project as it then stands.
    session->request_save();
    session->request_save();
    held->go.release(2);
    QTRY_COMPARE(saved.count(), 2);
    QTRY_VERIFY(!session->save_running());
    QCOMPARE(held->completed, 2);
    QCOMPARE(first_scene_text_in(path), QStringLiteral("second"));
    QVERIFY(!session->_is_project_dirty());

    // Closing waits for a save under way and finds nothing left unsaved: no question.
    scene->store_text(SceneTextKind::Book, 1, "third");
    session->mark_project_changed();
    session->request_save();
    QVERIFY(held->started.tryAcquire(1, 5000));
    held->go.release();
    QVERIFY(session->confirm_save());
    QVERIFY(fixture_->prompts.shown.isEmpty());
    QCOMPARE(first_scene_text_in(path), QStringLiteral("third"));
    QCOMPARE(saved.count(), 3);
}

// Objective: the first save after an open, in the background as Ctrl+S makes it, writes the story
// and the images as the project now holds them and carries the untouched book over, also when a
// project with the same scenes and image was open before in the same program.
// A large project's save copies it over a few turns while the writer works on: what was typed
// into a scene already copied, or undone, before the copy is complete is in the file, and the
// project is saved.
void tst_ProjectSession::edits_while_a_save_copies_the_project_are_in_its_file_data()
{
    QTest::addColumn<bool>("undo");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("name");
    QTest::newRow("typing") << false << "ab" << "Renamed";
    QTest::newRow("undo") << true << "a" << "Scene 1";
}

void tst_ProjectSession::edits_while_a_save_copies_the_project_are_in_its_file()
{
    QFETCH(bool, undo);
    QFETCH(QString, typed);
    QFETCH(QString, name);
    auto session = make_session();
    const QString path = fixture_->program.path("long.tvl");
    session->project().file_path = path;
    make_story_long(session->project());
    QTextDocument document;
    session->register_document(document);
    const std::shared_ptr<Scene> scene = session->project().get_flat_scenes().first();
    session->register_pending_edit_flush([&] { scene->store_text(SceneTextKind::Book, 1, document.toPlainText()); });
    QSignalSpy saved(session.get(), &ProjectSession::project_saved);
    QTextCursor cursor(&document);
    cursor.insertText("a");
    session->undo_stack().push(new RenameScene(scene, "Renamed"));

    session->request_save();
    QVERIFY(session->save_running());
    if (undo)
        session->undo_stack().undo();
    else
        cursor.insertText("b");
    QTRY_COMPARE(saved.count(), 1);

    const Project written = Project::from_dict(read_tvl_dict(path));
    const std::shared_ptr<Scene> first = written.get_flat_scenes().first();
    QCOMPARE(first->current_version_text(SceneTextKind::Book), typed);
    QCOMPARE(first->name, name);
    QCOMPARE(written.get_flat_scenes().size(), session->project().get_flat_scenes().size());
    QVERIFY(!session->_is_project_dirty());
}

// New, Open or closing the window while a save still copies the project finish that save first:
// the file holds the project with what was typed meanwhile.
void tst_ProjectSession::closing_while_a_save_copies_the_project_writes_it()
{
    auto session = make_session();
    const QString path = fixture_->program.path("closed.tvl");
    session->project().file_path = path;
    make_story_long(session->project());
    const qsizetype scenes = session->project().get_flat_scenes().size();
    const std::shared_ptr<Scene> last = session->project().get_flat_scenes().last();
    QSignalSpy saved(session.get(), &ProjectSession::project_saved);
    session->mark_project_changed();

    session->request_save();
    QVERIFY(session->save_running());
    last->store_text(SceneTextKind::Book, 1, "<p>Typed last</p>");
    session->new_project();
    QCOMPARE(saved.count(), 1);
    QVERIFY(fixture_->prompts.shown.isEmpty());
    QVERIFY(!session->save_running());
    QVERIFY(!session->project().file_path);

    const QList<std::shared_ptr<Scene>> written = Project::from_dict(read_tvl_dict(path)).get_flat_scenes();
    QCOMPARE(written.size(), scenes);
    QCOMPARE(written.last()->current_version_text(SceneTextKind::Book), "<p>Typed last</p>");
}

void tst_ProjectSession::first_save_after_open_writes_what_the_project_holds_data()
{
    QTest::addColumn<bool>("other_project_first");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("pasted_image");
    QTest::addColumn<bool>("learnt_first");  // the save thread learnt the opened file before the save
    const QString edited = QStringLiteral("<p>Edited after the open</p>");
    const QByteArray pasted = QByteArray("\x89PNG\r\n\x1a\n") + QByteArray("lighthouse").repeated(40);
    for (const bool learnt : {false, true}) {
        const char* const when = learnt ? " (file learnt)" : " (saved at once)";
        QTest::addRow("%s%s", "nothing typed", when) << false << QString() << QByteArray() << learnt;
        QTest::addRow("%s%s", "a scene edited", when) << false << edited << QByteArray() << learnt;
        QTest::addRow("%s%s", "an image replaced", when) << false << QString() << pasted << learnt;
        QTest::addRow("%s%s", "another project open before", when) << true << QString() << QByteArray() << learnt;
        QTest::addRow("%s%s", "another project before, a scene edited", when)
            << true << edited << QByteArray() << learnt;
        QTest::addRow("%s%s", "another project before, an image replaced", when)
            << true << QString() << pasted << learnt;
    }
}

void tst_ProjectSession::first_save_after_open_writes_what_the_project_holds()
{
    QFETCH(bool, other_project_first);
    QFETCH(QString, typed);
    QFETCH(QByteArray, pasted_image);
    QFETCH(bool, learnt_first);
    Project written;
    written.get_flat_scenes().first()->store_text(SceneTextKind::Book, 1,
                                                  QStringLiteral("<p>As the file holds it</p>"));
    written.books.append(std::make_shared<Book>(QStringLiteral("Untouched Book")));
    const QByteArray image = QByteArray("\x89PNG\r\n\x1a\n") + QByteArray("harbour").repeated(40);
    written.gallery_albums = ordered_json{
        {"Places", ordered_json::array({ordered_json{{"name", "Harbour"}, {"b64", image.toBase64().toStdString()}}})}};
    const QString path = write_project("novel.tvl", written);
    // The other project's scenes have the same ids and other texts.
    Project other = written.detached_copy();
    other.get_flat_scenes().first()->store_text(SceneTextKind::Book, 1,
                                                QStringLiteral("<p>The other project's text</p>"));
    const QString other_path = write_project("other.tvl", other);

    auto session = make_session();
    if (other_project_first) {
        session->open_project_with_path(other_path);
        QVERIFY(session->save_project());
    }
    session->open_project_with_path(path);
    QCOMPARE(session->project().file_path, path);
    if (learnt_first)
        fixture_->let_time_pass(std::chrono::seconds(2));  // the save below waits for the learning
    if (!typed.isEmpty()) {
        session->project().get_flat_scenes().first()->store_text(SceneTextKind::Book, 1, typed);
        session->mark_project_changed();
    }
    if (!pasted_image.isEmpty()) {
        session->project().gallery_albums.edit()["Places"][0]["b64"] = pasted_image.toBase64().toStdString();
        session->mark_project_changed();
    }
    QSignalSpy saved(session.get(), &ProjectSession::project_saved);
    session->request_save();
    QTRY_COMPARE(saved.count(), 1);
    QCOMPARE(fixture_->prompts.titles(), QStringList{});

    const Project reopened = Project::from_dict(read_tvl_dict(path));
    QCOMPARE(reopened.get_flat_scenes().first()->current_version_text(SceneTextKind::Book),
             typed.isEmpty() ? QStringLiteral("<p>As the file holds it</p>") : typed);
    QCOMPARE(reopened.books.size(), 2);
    QCOMPARE(reopened.books[1]->name, QStringLiteral("Untouched Book"));
    QCOMPARE(QString::fromStdString(reopened.to_dict()["books"].dump()),
             QString::fromStdString(session->project().to_dict()["books"].dump()));
    QCOMPARE(QByteArray::fromBase64(
                 QByteArray::fromStdString(reopened.gallery_albums.read()["Places"][0]["b64"].get<std::string>())),
             pasted_image.isEmpty() ? image : pasted_image);
}

void tst_ProjectSession::save_into_read_only_folder_fails()
{
    const QString folder = fixture_->program.path("locked");
    QVERIFY(QDir().mkpath(folder));
    const FileFault read_only = fail_opens_under(folder);

    auto session = make_session();
    session->project().file_path = folder + "/novel.tvl";
    session->mark_project_changed();
    QVERIFY(!session->save_project());
    QCOMPARE(fixture_->prompts.titles(), QStringList{"Save Failed"});
    QVERIFY(fixture_->prompts.shown.first().text.startsWith("Cannot open file for writing: "));
    QVERIFY(session->_is_project_dirty());
    QVERIFY(session->window_title().endsWith(" *"));
    QVERIFY(!QFileInfo::exists(folder + "/novel.tvl"));
}

// Objective: one flipped byte in one image no longer refuses the novel: the project opens, the
// writer is told which part was damaged, the image keeps its marker, and the first save over the
// file keeps the damaged original beside it (only the first).
void tst_ProjectSession::damaged_image_opens_and_original_is_kept()
{
    Project written;
    written.books[0]->name = "Whole Story";
    const QByteArray image = QByteArray("\x89PNG\r\n\x1a\n") + QByteArray("sunset").repeated(50);
    written.gallery_albums = ordered_json{
        {"Places", ordered_json::array({ordered_json{{"name", "Harbour"}, {"b64", image.toBase64().toStdString()}}})}};
    const QString path = fixture_->program.path("novel.tvl");
    QByteArray archive = write_bytes(written.to_dict());
    const qsizetype at = archive.indexOf("sunsetsunset");
    QVERIFY(at > 0);
    archive[at + 3] = 'X';
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(archive) == archive.size());
    file.close();

    auto session = make_session();
    session->open_project_with_path(path);
    QCOMPARE(session->project().books[0]->name, QStringLiteral("Whole Story"));
    QCOMPARE(fixture_->prompts.titles(), QStringList{"Damaged Project"});
    QVERIFY2(fixture_->prompts.shown.first().text.contains("• An image of the Sources folders (assets/"),
             qPrintable(fixture_->prompts.shown.first().text));
    const std::string kept_marker =
        to_qstring(session->project().gallery_albums.edit()["Places"][0]["b64"]).toStdString();
    QVERIFY(kept_marker.starts_with("asset:"));

    session->mark_project_changed();
    QVERIFY(session->save_project());
    QVERIFY(session->save_project());
    const QStringList aside = QDir(fixture_->program.path("")).entryList({"novel.damaged-*.tvl"});
    QCOMPARE(aside.size(), 1);
    QFile original(fixture_->program.path(aside.first()));
    QVERIFY(original.open(QIODevice::ReadOnly));
    QCOMPARE(original.readAll(), archive);
    QCOMPARE(read_tvl_dict(path)["gallery_albums"]["Places"][0]["b64"], kept_marker);
}

void tst_ProjectSession::plain_json_project_saves_as_archive()
{
    Project written;
    written.books[0]->name = "Plain";
    const QString path = fixture_->program.path("old.tvl");
    write_tvl_dict(path, written.to_dict());
    QVERIFY(!is_container_file(path));
    auto session = make_session();
    session->open_project_with_path(path);
    QCOMPARE(session->project().books[0]->name, QStringLiteral("Plain"));
    QVERIFY(session->save_project());
    QVERIFY(is_container_file(path));
}

void tst_ProjectSession::late_clean_marks_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<int>("late_ms");  // when the late clean mark comes after the step
    QTest::newRow("New") << "new" << 100;
    QTest::newRow("Open") << "open" << 400;
}

// Objective: a change the views make while they settle after New or Open (an editor finishing its
// load) is cleared by the late clean mark when its moment comes, and not before; a real edit made
// meanwhile keeps the project unsaved.
void tst_ProjectSession::late_clean_marks()
{
    QFETCH(QString, step);
    QFETCH(int, late_ms);
    const QString path = write_project("novel.tvl", Project());
    auto session = make_session();
    const auto run_step = [&] {
        if (step == QLatin1String("new"))
            session->new_project();
        else
            session->open_project_with_path(path);
    };
    run_step();
    QVERIFY(!session->_is_project_dirty());
    QTextDocument settling;
    session->register_document(settling);
    QTextCursor(&settling).insertText(QStringLiteral("laid out late"));
    fixture_->let_time_pass(std::chrono::milliseconds(late_ms - 1));
    QVERIFY(session->_is_project_dirty());
    fixture_->let_time_pass(std::chrono::milliseconds(1));
    QVERIFY(!session->_is_project_dirty());
    QVERIFY(!session->window_title().endsWith(" *"));

    run_step();
    session->undo_stack().push(new QUndoCommand("a real edit right after the step"));
    fixture_->let_time_pass(std::chrono::seconds(1));
    QVERIFY(session->_is_project_dirty());
    QVERIFY(session->window_title().endsWith(" *"));
}

void tst_ProjectSession::recent_project_returns_to_the_top_even_when_broken()
{
    const QString kept = write_project("kept.tvl", Project());
    const QString broken = fixture_->program.path("broken.tvl");
    fixture_->program.write("broken.tvl", "{\"books\": [");
    RecentProjects recent(fixture_->program.path("recent.json"));
    recent.add(broken);
    recent.add(kept);
    auto session = make_session();
    session->_open_recent_project(broken);
    QCOMPARE(fixture_->prompts.titles(), QStringList{"Error"});
    QCOMPARE(recent.existing_entries(), QStringList({broken, kept}));
    QCOMPARE(session->recent_projects(), QStringList({broken, kept}));
}

void tst_ProjectSession::missing_recent_project_is_reported()
{
    const QString gone = fixture_->program.path("gone.tvl");
    auto session = make_session();
    QSignalSpy changed(session.get(), &ProjectSession::recent_projects_changed);
    session->_open_recent_project(gone);
    QCOMPARE(fixture_->prompts.titles(), QStringList{"File Not Found"});
    QCOMPARE(fixture_->prompts.shown.first().text, "This project no longer exists:\n\n" + gone);
    QCOMPARE(changed.count(), 1);
    QVERIFY(!session->project().file_path);
}

void tst_ProjectSession::clearing_recent_projects_asks_first_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("left");
    QTest::newRow("Yes empties the list") << int(QMessageBox::Yes) << QStringList();
    QTest::newRow("No keeps it") << int(QMessageBox::No) << QStringList{"kept.tvl"};
}

void tst_ProjectSession::clearing_recent_projects_asks_first()
{
    QFETCH(int, answer);
    QFETCH(QStringList, left);
    const QString kept = write_project("kept.tvl", Project());
    RecentProjects(fixture_->program.path("recent.json")).add(kept);
    auto session = make_session();
    QSignalSpy changed(session.get(), &ProjectSession::recent_projects_changed);
    fixture_->prompts.answers.enqueue(QMessageBox::StandardButton(answer));
    session->_clear_recent_projects();
    QCOMPARE(fixture_->prompts.titles(), QStringList{"Clear Recent Projects"});
    QStringList names;
    for (const QString& path : session->recent_projects())
        names.append(QFileInfo(path).fileName());
    QCOMPARE(names, left);
    QCOMPARE(changed.count(), left.isEmpty() ? 1 : 0);
}

// Objective: an edit waiting to be stored (a field committed on leaving it) is stored before the
// unsaved-changes question, so the question is asked for it.
void tst_ProjectSession::edits_outside_the_undo_stack_are_guarded()
{
    auto session = make_session();
    session->start_clean("test");
    bool flushed = false;
    session->register_pending_edit_flush([&] {
        flushed = true;
        session->mark_project_changed();  // a field stored only when asked
    });
    QVERIFY(!session->window_title().endsWith(" *"));
    fixture_->prompts.answers.enqueue(QMessageBox::Cancel);
    QVERIFY(!session->confirm_save());
    QVERIFY(flushed);
    QCOMPARE(fixture_->prompts.titles(), QStringList{"Unsaved changes"});
    QVERIFY(session->window_title().endsWith(" *"));
}

TORVEL_TEST_MAIN(tst_ProjectSession)
#include "tst_project_session.moc"
