// Objective: the window follows New, Open and Save as the writer sees them: a new project shows the
// template with the user's labels and starting choices, the view comes back with a file, typing
// right after Open or before another scene is chosen is kept and guarded by the unsaved-changes
// question, the Writer never shows the previous project's text, and closing asks first.
#include "app/main_window.h"
#include "app/tool_palette.h"
#include "app/welcome_dialog.h"
#include "model/project_container.h"
#include "model/recent_projects.h"
#include "outline/outliner_model.h"
#include "outline/outliner_tree_view.h"
#include "support/core_keys.h"
#include "support/held_write.h"
#include "support/test_main.h"
#include "support/window_fixture.h"
#include "planning/planner_host.h"
#include "session/studio_context.h"
#include "writer/persistent_font_text_edit.h"
#include "writer/scene_editor.h"
#include "writer/screenplay_edit.h"
#include "writer/writer_controller.h"

#include <QAction>
#include <QComboBox>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTextDocumentFragment>
#include <QToolButton>
#include <QUndoStack>
#include <QtTest>

// Drives whole main windows the way a writer would, with keys, menu entries, scene choices, saving
// and closing, then checks the project, the outliner, the editors and the window title against
// each other. Each test gets a new fixture, which supplies the program folder, the windows and the
// queued replies to prompts. A reply has to be queued before the action that asks for it. Steps
// that run late after New or Open are brought about by letting a second pass, so a test can type
// before them or wait until they are over.
class tst_ProjectLifecycle : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls initTestCase once, and init and cleanup around each test function and each of
    // its data rows, so no settings file or queued reply carries over from one row to the next.
    void initTestCase();
    void init();
    void cleanup();
    void new_project_uses_template_and_labels();
    void startup_welcome_step_starts_a_new_project_data();
    void startup_welcome_step_starts_a_new_project();
    void startup_welcome_step_keeps_a_command_line_project();
    void save_as_and_reopen();
    void typing_right_after_open_data();
    void typing_right_after_open();
    void typing_then_choosing_another_scene_stays_unsaved();
    void typing_during_ctrl_s_loses_no_keystroke();
    void open_without_a_chosen_scene_empties_the_writer();
    void outliner_refresh_reloads_the_writer();
    void planner_rebuilds_with_the_opened_flags();
    void separator_lines_follow_the_project_data();
    void separator_lines_follow_the_project();
    void edits_outside_the_undo_stack_are_guarded();

private:
    std::unique_ptr<MainWindow> make_window() { return fixture_->make_window(); }
    // A shown window on the Writer tab, so that typing reaches its editors.
    std::unique_ptr<MainWindow> make_writer_window();
    // A project file whose view state chooses its first scene, plus `ui_state` fields given.
    QString write_project(const QString& name, const Project& project, ordered_json ui_state = ordered_json::object());

    // Windows are locals of the test functions, so they are destroyed when the test returns, also
    // after a failed check, and before cleanup resets this fixture.
    std::unique_ptr<WindowFixture> fixture_;
};

namespace {

// Lists column 0 depth first, each row ahead of its children, so one flat list fixes both names
// and order. The default parent, an invalid index, starts at the top level.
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

// Scene text is stored as HTML. Comparing plain text keeps the checks independent of the markup:
// "<p>Opening line.</p>" becomes "Opening line.".
QString plain(const QString& html) { return QTextDocumentFragment::fromHtml(html).toPlainText(); }

// An empty text only moves the focus and sends no key, which the "nothing typed" row relies on.
void type_into(QWidget* editor, const QString& text)
{
    editor->setFocus();
    QTest::keyClicks(editor, text);
}

// The entry of the window's menus with this text; none when there is no such entry.
QAction* menu_entry(const MainWindow& window, const QString& text)
{
    // The search goes through submenus too. The match is on the exact text, so an ampersand for a
    // shortcut letter or trailing dots would count as part of it, and the first match wins.
    for (QAction* action : window.menuBar()->findChildren<QAction*>())
        if (action->text() == text)
            return action;
    return nullptr;
}

}  // namespace

std::unique_ptr<MainWindow> tst_ProjectLifecycle::make_writer_window()
{
    auto window = make_window();
    window->resize(1200, 800);
    window->show();
    window->tabs()->setCurrentWidget(window->tab_page("writer"));
    // This only warns because QVERIFY is meant for the test functions themselves: on failure it
    // returns without a value, which a helper that returns a window cannot do.
    if (!QTest::qWaitForWindowExposed(window.get()))
        qWarning("The window was not exposed");
    return window;
}

QString tst_ProjectLifecycle::write_project(const QString& name, const Project& project, ordered_json ui_state)
{
    // Set after the caller's fields, so a "selected_id" passed in is overwritten. The project
    // needs at least one scene, since first() must not be called on an empty list.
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

void tst_ProjectLifecycle::new_project_uses_template_and_labels()
{
    // Written before the window exists, so the labels are in place whenever they are first read.
    // The two labels rename only the chapter and scene levels: "Part 1" and "Beat 1" appear below,
    // while "Book 1" and "Act 1" keep their words. Scene numbers start again in each part.
    fixture_->program.write(
        "program/app_settings.json",
        R"({"writing_unit_label": "Beat", "sub_division_label": "Part", "default_scene_tab": "Planner"})");
    auto window = make_window();
    window->session().new_project();
    QCOMPARE(outliner_names(window->context().outliner_model()),
             QStringList({"Book 1", "Act 1", "Part 1", "Beat 1", "Beat 2", "Part 2", "Beat 1"}));
    QCOMPARE(window->tabs()->currentWidget(), window->tab_page("planner"));
    const QModelIndex current = window->outliner()->currentIndex();
    // Two rows are called "Beat 1", one in each part, so the parent is checked as well to be sure
    // that the first scene is the current one.
    QCOMPARE(current.data().toString(), QStringLiteral("Beat 1"));
    QCOMPARE(current.parent().data().toString(), QStringLiteral("Part 1"));
    // A new project counts as clean although its title says "Unsaved": that word tells that it has
    // no file yet, while a change would be marked by a trailing " *".
    QVERIFY(!window->session()._is_project_dirty());
    QCOMPARE(window->windowTitle(), QStringLiteral("Torvel - (New Project - Unsaved)"));
    QVERIFY(!window->session().project().tarnished);
}

void tst_ProjectLifecycle::startup_welcome_step_starts_a_new_project_data()
{
    QTest::addColumn<QByteArray>("show_welcome");
    QTest::newRow("welcome screen off") << QByteArray("false");
    QTest::newRow("welcome screen on, New Project chosen") << QByteArray("true");
}

// Both rows must end in the same state, a new project built with the user's settings, whether the
// step creates it directly or the New Project button of the welcome dialog does.
void tst_ProjectLifecycle::startup_welcome_step_starts_a_new_project()
{
    QFETCH(QByteArray, show_welcome);
    // The adjacent literals join into one before the bytes are appended, so show_welcome lands in
    // the JSON without quotes, as the boolean true or false.
    fixture_->program.write("program/app_settings.json",
                            R"({"writing_unit_label": "Beat", "default_scene_tab": "Writer", "default_writer_mode": )"
                            R"("Script", "enable_stats_by_default": true, "show_welcome_on_startup": )"
                                + show_welcome + "}");
    auto window = make_window();
    // Queued only when the dialog is expected. The check that the queue is empty after the call
    // then proves that the dialog came up and used the reply; with the screen off, the count of
    // prompts shown must be 0 instead.
    if (show_welcome == "true")
        fixture_->prompts.dialog_answers.enqueue([](QDialog& dialog) {
            auto* welcome = qobject_cast<WelcomeDialog*>(&dialog);
            QVERIFY(welcome);
            welcome->new_button->click();
        });
    window->show_welcome_dialog();
    QVERIFY(fixture_->prompts.dialog_answers.isEmpty());
    // The template's scenes, named with the user's label.
    const auto scenes = window->session().project().get_flat_scenes();
    QStringList scene_names;
    for (const auto& scene : scenes)
        scene_names.append(scene->name);
    QCOMPARE(scene_names, QStringList({"Beat 1", "Beat 2", "Beat 1"}));
    QCOMPARE(window->components().writer.current_scene(), scenes.first());
    QCOMPARE(window->tabs()->currentWidget(), window->tab_page("writer"));
    QCOMPARE(window->components().writer.page()->mode_combo->currentText(), QStringLiteral("Script"));
    QVERIFY(window->tool_palette().stats_btn->isChecked());
    // Nothing was asked on the way, beyond the welcome dialog itself.
    QCOMPARE(fixture_->prompts.shown.size(), show_welcome == "true" ? 1 : 0);
    QCOMPARE(window->windowTitle(), QStringLiteral("Torvel - (New Project - Unsaved)"));
}

void tst_ProjectLifecycle::startup_welcome_step_keeps_a_command_line_project()
{
    fixture_->program.write("program/app_settings.json", R"({"show_welcome_on_startup": false})");
    auto window = make_window();
    window->session().new_project();
    // The file path is what marks this project as one opened from a file. The welcome screen is
    // off, the setting with which the test above gets a new project, yet this one has to stay.
    window->session().project().file_path = fixture_->program.path("story.tvl");
    // The check compares the address of the project object, not its contents.
    const Project* opened = &window->session().project();
    window->show_welcome_dialog();
    QCOMPARE(&window->session().project(), opened);
}

void tst_ProjectLifecycle::save_as_and_reopen()
{
    auto window = make_window();
    window->session().new_project();
    window->session().project().books[0]->summary = "A summary";
    const QString chapter_id = window->session().project().books[0]->acts[0]->chapters[1]->id;
    // The summary was written straight into the model, past the undo stack, so the session has to
    // be told of the change.
    window->session().mark_project_changed();
    // The name is given without an extension and the file is expected as "novel.tvl", so saving
    // has to add it. The window title and the recent list must carry the completed name too.
    fixture_->prompts.file_names.enqueue(fixture_->program.path("novel"));
    QVERIFY(window->session().save_project());
    const QString path = fixture_->program.path("novel.tvl");
    QVERIFY(is_container_file(path));
    QCOMPARE(window->windowTitle(), QStringLiteral("Torvel - novel.tvl"));
    QCOMPARE(RecentProjects(fixture_->program.path("recent.json")).existing_entries(), QStringList{path});

    // The view comes back with the file: the second chapter expanded and selected.
    const QModelIndex chapter =
        window->context().outliner_model()._find_index(window->session().project().books[0]->acts[0]->chapters[1]);
    // Everything is collapsed first, so that only the path down to the second chapter is open,
    // from book to act to chapter. The first chapter stays closed, which the last check depends
    // on.
    window->outliner()->collapseAll();
    window->outliner()->expand(chapter.parent().parent());
    window->outliner()->expand(chapter.parent());
    window->outliner()->expand(chapter);
    window->outliner()->setCurrentIndex(chapter);
    // The first save came before the view was arranged, so a second one is needed to put it in the
    // file. No file name is queued this time, as the project already has its path.
    QVERIFY(window->session().save_project());

    auto reopened = make_window();
    reopened->session().open_project_with_path(path);
    QVERIFY2(fixture_->prompts.titles().indexOf("Error") < 0, qPrintable(fixture_->prompts.titles().join(',')));
    QCOMPARE(reopened->session().project().books[0]->summary, QStringLiteral("A summary"));
    QCOMPARE(reopened->session().project().books[0]->acts[0]->chapters[1]->id, chapter_id);
    QVERIFY(!reopened->session().project().tarnished);
    QCOMPARE(reopened->windowTitle(), QStringLiteral("Torvel - novel.tvl"));
    const QModelIndex restored = reopened->outliner()->currentIndex();
    // The expected chapter is taken from the reopened project, because loading creates new objects
    // and those of the first window would not match.
    QCOMPARE(OutlinerModel::object_at(restored),
             OutlineObject(reopened->session().project().books[0]->acts[0]->chapters[1]));
    QVERIFY(reopened->outliner()->isExpanded(restored));
    // Without this check, an outliner that simply expanded every row on opening would pass as
    // well.
    QVERIFY(!reopened->outliner()->isExpanded(
        reopened->context().outliner_model()._find_index(reopened->session().project().books[0]->acts[0]->chapters[0])));
}

void tst_ProjectLifecycle::typing_right_after_open_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("nothing typed") << QString();
    QTest::newRow("typed before the late clean marks") << "fresh words";
}

// Typing must survive the steps that run late after Open, and must still count as unsaved once
// they are over. The row with nothing typed covers the other side: opening alone must leave the
// project clean and the title without " *".
void tst_ProjectLifecycle::typing_right_after_open()
{
    QFETCH(QString, typed);
    Project written;
    written.get_flat_scenes().first()->book_versions[1] = QStringLiteral("<p>Opening line.</p>");
    const QString path = write_project("novel.tvl", written);
    auto window = make_writer_window();
    window->session().open_project_with_path(path);
    QVERIFY(!window->session()._is_project_dirty());

    PersistentFontTextEdit* editor = window->components().writer.page()->book_editor->editor;
    // The expected text has the typed words last, so the cursor is moved there first. No space is
    // added: the result is "Opening line.fresh words".
    editor->moveCursor(QTextCursor::End);
    type_into(editor, typed);
    fixture_->let_time_pass(std::chrono::seconds(1));  // past the outliner refresh and the late clean marks

    const QString expected = QStringLiteral("Opening line.") + typed;
    QCOMPARE(editor->toPlainText(), expected);
    // The model must hold the typed words as well, although nothing has been saved.
    QCOMPARE(plain(window->session().project().get_flat_scenes().first()->book_versions[1]), expected);
    QCOMPARE(window->session()._is_project_dirty(), !typed.isEmpty());
    QCOMPARE(window->windowTitle().endsWith(" *"), !typed.isEmpty());
}

void tst_ProjectLifecycle::typing_then_choosing_another_scene_stays_unsaved()
{
    auto window = make_writer_window();
    window->session().new_project();
    // Waiting here ensures that the unsaved state checked later comes from the typing alone, and
    // that no late mark can clear it.
    fixture_->let_time_pass(std::chrono::seconds(1));  // past the late clean mark of New
    QVERIFY(!window->session()._is_project_dirty());
    const QList<std::shared_ptr<Scene>> scenes = window->session().project().get_flat_scenes();
    QVERIFY(scenes.size() > 1);

    type_into(window->components().writer.page()->book_editor->editor, QStringLiteral("words worth keeping"));
    // Choosing another row loads that scene into the same editor. The words typed for the first
    // scene must be in the model by then, as the editor no longer holds them.
    window->outliner()->setCurrentIndex(window->context().outliner_model()._find_index(OutlineObject(scenes[1])));
    QCOMPARE(window->components().writer.current_scene(), scenes[1]);
    // The load cleared the editor's flag.
    QVERIFY(!window->components().writer.page()->book_editor->editor->document()->isModified());

    QCOMPARE(plain(scenes[0]->book_versions[1]), QStringLiteral("words worth keeping"));
    // The editor's own modified flag is already cleared, so the unsaved state has to be kept
    // elsewhere. If it hung on that flag, closing would drop the words without asking.
    QVERIFY(window->session()._is_project_dirty());
    QVERIFY(window->windowTitle().endsWith(" *"));
    fixture_->prompts.answers.enqueue(QMessageBox::Cancel);
    QVERIFY(!window->close());
    QCOMPARE(fixture_->prompts.titles(), QStringList{"Unsaved changes"});
}

void tst_ProjectLifecycle::typing_during_ctrl_s_loses_no_keystroke()
{
    Project written;
    written.get_flat_scenes().first()->book_versions[1] = QStringLiteral("<p>Opening line.</p>");
    const QString path = write_project("novel.tvl", written);
    auto window = make_writer_window();
    window->session().open_project_with_path(path);
    fixture_->let_time_pass(std::chrono::seconds(1));  // past the outliner refresh and the late clean marks
    auto held = std::make_shared<HeldWrite>();
    // The save is held open by this object until "go" is released, which gives the test time to
    // type during the write. The lambda holds its own shared pointer, so the object lives as long
    // as the session keeps the source.
    window->session().set_save_companion_source([held] { return held; });
    QSignalSpy saved(&window->session(), &ProjectSession::project_saved);

    PersistentFontTextEdit* editor = window->components().writer.page()->book_editor->editor;
    editor->moveCursor(QTextCursor::End);
    type_into(editor, QStringLiteral(" Saved"));
    QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier);
    // The wait blocks this thread for up to five seconds without handling events, so the write has
    // to start on another thread.
    QVERIFY(held->started.tryAcquire(1, 5000));  // the file is being written
    type_into(editor, QStringLiteral(" and typed on"));
    held->go.release();
    QTRY_COMPARE(saved.count(), 1);
    // The file holds the text as it was when Ctrl+S was pressed. The words typed after that must
    // not slip into it, and the end of the save must not mark them as saved, so the project is
    // still dirty.
    QCOMPARE(plain(Project::from_dict(read_tvl_dict(path)).get_flat_scenes().first()->book_versions[1]),
             QStringLiteral("Opening line. Saved"));
    QVERIFY(window->session()._is_project_dirty());
    QVERIFY(window->windowTitle().endsWith(" *"));

    // Closing asks, saves, and the reopened project holds every keystroke.
    held->go.release();
    fixture_->prompts.answers.enqueue(QMessageBox::Save);
    QVERIFY(window->close());
    window.reset();
    auto reopened = make_writer_window();
    reopened->session().open_project_with_path(path);
    QCOMPARE(reopened->components().writer.page()->book_editor->editor->toPlainText(),
             QStringLiteral("Opening line. Saved and typed on"));
}

void tst_ProjectLifecycle::open_without_a_chosen_scene_empties_the_writer()
{
    const QString path = fixture_->program.path("plain.tvl");
    write_tvl_dict(path, Project().to_dict());  // an older file: no view state, so no scene is chosen
    auto window = make_writer_window();
    window->session().new_project();
    type_into(window->components().writer.page()->book_editor->editor, QStringLiteral("previous story"));
    // Both editors get text, so that the loop below can show that each of them was emptied, not
    // just the one in use.
    window->components().writer.page()->screenplay_editor->insertPlainText(QStringLiteral("PREVIOUS SCRIPT"));

    // The typed text makes the new project dirty, so Open asks first. The path check after it
    // confirms that the file was really opened and the question did not stop it.
    fixture_->prompts.answers.enqueue(QMessageBox::Discard);
    window->session().open_project_with_path(path);
    QCOMPARE(window->session().project().file_path.value_or(QString()), path);

    QVERIFY(!window->components().writer.current_scene());
    QVERIFY(!window->components().writer.page()->book_editor->current_item);
    for (QTextEdit* editor : {static_cast<QTextEdit*>(window->components().writer.page()->book_editor->editor),
                              static_cast<QTextEdit*>(window->components().writer.page()->screenplay_editor)}) {
        QVERIFY(editor->toPlainText().isEmpty());
        // With no scene chosen there is nowhere to store typing, so the editors must also refuse
        // it.
        QVERIFY(editor->isReadOnly());
    }
    fixture_->let_time_pass(std::chrono::seconds(1));  // the late steps of Open choose nothing either
    QVERIFY(window->components().writer.page()->book_editor->editor->toPlainText().isEmpty());
    QVERIFY(!window->session()._is_project_dirty());
}

void tst_ProjectLifecycle::outliner_refresh_reloads_the_writer()
{
    auto window = make_writer_window();
    window->session().new_project();
    const std::shared_ptr<Scene> shown = window->components().writer.current_scene();
    QVERIFY(shown);
    // Changed behind the Writer's back: only a handler run for the current row shows it.
    shown->book_versions[2] = QStringLiteral("<p>second draft</p>");
    shown->current_version = 2;

    // The model was changed without any signal, so the Writer still shows the old version until
    // this call. The row that was current must be current again afterwards, and its scene loaded
    // afresh.
    window->force_outliner_refresh();

    QCOMPARE(window->components().writer.current_scene(), shown);
    // Versions count from 1 and the combo's entries from 0, so version 2 is index 1.
    QCOMPARE(window->components().writer.page()->version_combo->currentIndex(), 1);
    QCOMPARE(window->components().writer.page()->book_editor->editor->toPlainText(), QStringLiteral("second draft"));
    // The index is looked up after the refresh, since one taken earlier may no longer be valid if
    // rows were rebuilt. Exactly one row may be selected.
    QCOMPARE(window->outliner()->currentIndex(), window->context().outliner_model()._find_index(OutlineObject(shown)));
    QCOMPARE(window->outliner()->selectionModel()->selectedRows().size(), 1);
}

void tst_ProjectLifecycle::planner_rebuilds_with_the_opened_flags()
{
    const QString path =
        write_project("novel.tvl", Project(), {{"planner_show_tags", true}, {"planner_show_summaries", true}});
    MainWindow window;
    // This window is not made by the fixture, so its recent list is pointed at the fixture's
    // folder here.
    window.session().set_recent_projects_file(fixture_->program.path("recent.json"));
    // The planner's switches as each full refresh of the planner begins.
    QList<std::pair<bool, bool>> flags_at_rebuild;
    PlannerHost& planner = window.components().planner;
    // Connected before the project is opened and read inside the handler, so every refresh is
    // recorded with the flags it had at that moment. Reading them after Open would show only the
    // final state and miss a first refresh with the old flags.
    QObject::connect(&planner, &PlannerHost::all_cards_refreshed, &window, [&] {
        flags_at_rebuild.append({planner.window().show_planner_tags(), planner.window().show_planner_summaries()});
    });
    window.session().open_project_with_path(path);
    // The loop below would pass on an empty list, so at least one refresh is required first.
    QVERIFY(!flags_at_rebuild.isEmpty());
    for (const auto& [tags, summaries] : flags_at_rebuild) {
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
    QAction* separator_lines = menu_entry(*window, "Separator Lines");
    QVERIFY(separator_lines);
    // The entry is first set to the opposite of what the file holds, so the check can pass only if
    // Open changes it: for shown = true it goes from unchecked to checked.
    separator_lines->setChecked(!shown);
    window->session().open_project_with_path(path);
    QCOMPARE(separator_lines->isChecked(), shown);
}

void tst_ProjectLifecycle::edits_outside_the_undo_stack_are_guarded()
{
    auto window = make_window();
    bool flushed = false;
    // Stands for a field that hands over its text only when asked. The project looks clean until
    // then, so close() has to run the flush before it decides whether to ask; in the other order
    // the window would close and the edit would be lost.
    window->session().register_pending_edit_flush([&] {
        flushed = true;
        window->session().mark_project_changed();  // a field stored only when asked
    });
    QVERIFY(!window->windowTitle().endsWith(" *"));
    fixture_->prompts.answers.enqueue(QMessageBox::Cancel);
    // Cancel has to keep the window open, and the change found by the flush stays marked in the
    // title.
    QVERIFY(!window->close());
    QVERIFY(flushed);
    QCOMPARE(fixture_->prompts.titles(), QStringList{"Unsaved changes"});
    QVERIFY(window->isVisible());
    QVERIFY(window->windowTitle().endsWith(" *"));
}

// The moc output is included below because the class with Q_OBJECT is declared in this source file
// and not in a header.
TORVEL_TEST_MAIN(tst_ProjectLifecycle)
#include "tst_project_lifecycle.moc"
