// Objective: the main window builds its shell without start-up side effects, keeps its title's
// unsaved mark in step with the undo stack and the editors, clamps the outliner width, builds
// lazy tabs on first show or by the trickle, keeps the Sidebar button the one truth, and preloads
// the PDF engine once in the background unless told not to.
#include "app/lazy_tabs.h"
#include "app/main_window.h"
#include "app/settings_widget.h"
#include "app/tool_palette.h"
#include "session/studio_context.h"
#include "widgets/tag_pill_bar.h"
#include "model/card_icons.h"
#include "outline/outliner_model.h"
#include "outline/outliner_tree_view.h"
#include "planning/filter_widget.h"
#include "planning/planner_tab.h"
#include "atlas/inventory_app.h"
#include "publishing/pdf_engine.h"
#include "platform/json_text.h"
#include "session/backup_settings_column.h"
#include "session/project_session.h"
#include "support/temp_program.h"
#include "support/test_main.h"
#include "support/window_fixture.h"
#include "writer/persistent_font_text_edit.h"
#include "writer/scene_editor.h"
#include "writer/writer_controller.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QThreadPool>
#include <QToolButton>
#include <QUndoStack>
#include <QtTest>

// Apart from failed_factory_retries_on_next_show, which puts a placeholder in a bare QTabWidget,
// each test builds a real MainWindow over its own temporary program folder. Tests that need stored
// settings write them before the window is constructed, and each data method feeds the test that
// shares its name. Changes that must hold at once are checked directly, while pages that are
// swapped in later are awaited with the QTRY macros, which keep the event loop running.
class tst_MainWindow : public QObject {
    Q_OBJECT
private slots:
    void construction_has_no_startup_side_effects();
    void construction_applies_pill_icon_size_data();
    void construction_applies_pill_icon_size();
    void title_marks_unsaved_changes();
    void outliner_width_clamped_data();
    void outliner_width_clamped();
    void tabs_in_canonical_order_with_lazy_pages();
    void lazy_tab_built_on_first_show();
    void failed_factory_retries_on_next_show();
    void settings_tab_keeps_the_backup_choices();
    void effective_tab_layout();
    void sidebar_button_rules_every_tab();
    void pdf_engine_preloaded_once_data();
    void pdf_engine_preloaded_once();
};

namespace {

// The bytes go to disk unchanged, so the caller supplies valid JSON. Call it before constructing
// MainWindow: the tests expect the stored values to be in force as soon as the constructor
// returns.
void write_settings(const TempProgram& program, const QByteArray& json)
{
    program.write("program/app_settings.json", json);
}

}  // namespace

void tst_MainWindow::construction_has_no_startup_side_effects()
{
    TempProgram program;
    // These three values belong to the whole process, not to the window. They are read after the
    // folder is set up and before the window exists, so a difference can only come from the
    // constructor.
    const QString cwd = QDir::currentPath();
    const QString sheet = qApp->styleSheet();
    const QByteArray enchant = qgetenv("ENCHANT_PREFIX_DIR");
    MainWindow window;
    QCOMPARE(QDir::currentPath(), cwd);
    QCOMPARE(qApp->styleSheet(), sheet);
    QCOMPARE(qgetenv("ENCHANT_PREFIX_DIR"), enchant);
    // Nobody calls show() here, so the constructor itself has to show the window.
    QVERIFY(window.isVisible());
    // QUndoStack takes a new limit only while it is empty, so the limit has to be set before the
    // first command is pushed.
    QCOMPARE(window.session().undo_stack().undoLimit(), ProjectSession::UNDO_LIMIT);
    QCOMPARE(window.session().project().books.size(), 1);
    // One book in the project and one top-level row: the outliner tree is already built when the
    // constructor returns.
    QCOMPARE(window.context().outliner_model().rowCount(), 1);
}

// A stored size may be a name or a number of pixels: "Large" becomes 60 and 48 is taken as it
// stands. Without the key the side is 42.
void tst_MainWindow::construction_applies_pill_icon_size_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<int>("side");
    QTest::newRow("large") << QByteArray(R"({"atlas_icon_size": "Large"})") << 60;
    QTest::newRow("pixels") << QByteArray(R"({"atlas_icon_size": 48})") << 48;
    QTest::newRow("missing") << QByteArray("{}") << 42;
}

void tst_MainWindow::construction_applies_pill_icon_size()
{
    QFETCH(QByteArray, settings);
    QFETCH(int, side);
    TempProgram program;
    write_settings(program, settings);
    // The pill size is shared by the process and outlives a window. Setting it by hand first keeps
    // the value of an earlier row from passing for one the constructor applied.
    set_pill_icon_size(ordered_json("Small"));
    MainWindow window;
    QCOMPARE(pill_icon_size(), side);
}

// The mark has three triggers here: the undo stack leaving its clean state, a text document's
// modified flag, and mark_project_changed(). Each is exercised in turn.
void tst_MainWindow::title_marks_unsaved_changes()
{
    TempProgram program;
    MainWindow window;
    QCOMPARE(window.windowTitle(), QStringLiteral("Torvel - (New Project - Unsaved)"));
    // A plain QUndoCommand changes nothing when it is done, so the mark can only come from the
    // stack no longer being clean. The stack takes ownership of the command.
    window.session().undo_stack().push(new QUndoCommand(QStringLiteral("edit")));
    QCOMPARE(window.windowTitle(), QStringLiteral("Torvel - (New Project - Unsaved) *"));
    // setClean() declares the present position the saved one without undoing anything, and the
    // title has to follow that signal too.
    window.session().undo_stack().setClean();
    QCOMPARE(window.windowTitle(), QStringLiteral("Torvel - (New Project - Unsaved)"));

    // Inserting text sets the document's own modified flag. Clearing that flag afterwards, as is
    // done below, has to take the mark away again.
    window.components().writer.page()->book_editor->editor->insertPlainText(QStringLiteral("Once"));
    QCOMPARE(window.windowTitle(), QStringLiteral("Torvel - (New Project - Unsaved) *"));
    window.components().writer.page()->book_editor->editor->document()->setModified(false);
    QCOMPARE(window.windowTitle(), QStringLiteral("Torvel - (New Project - Unsaved)"));

    // file_path is a plain field, so assigning it tells nobody. The call after it makes the window
    // rebuild its title, which shows the file's name without its folder.
    window.session().project().file_path = program.path("Novel.tvl");
    window.session().mark_project_changed();
    QCOMPARE(window.windowTitle(), QStringLiteral("Torvel - Novel.tvl *"));
}

// A stored 50 is raised to 180 and 2000 is lowered to 800, while 420 lies between the limits and
// is kept. Zero counts as no stored width and gives 300; it is not raised to 180.
void tst_MainWindow::outliner_width_clamped_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<int>("width");
    QTest::newRow("too narrow") << QByteArray("50") << 180;
    QTest::newRow("too wide") << QByteArray("2000") << 800;
    QTest::newRow("missing") << QByteArray("0") << 300;
    QTest::newRow("in range") << QByteArray("420") << 420;
}

void tst_MainWindow::outliner_width_clamped()
{
    QFETCH(QByteArray, stored);
    QFETCH(int, width);
    TempProgram program;
    // The row's bytes are spliced in as a bare JSON number, so 420 gives
    // {"outliner_splitter_width": 420}.
    write_settings(program, R"({"outliner_splitter_width": )" + stored + "}");
    MainWindow window;
    window.setWindowState(Qt::WindowNoState);  // room for the widest pane, beyond the offscreen screen
    window.resize(1800, 900);
    // The width is awaited before the outliner is opened, because a narrower window could squeeze
    // the 800 pixel pane and make the clamp look wrong.
    QTRY_COMPARE(window.width(), 1800);
    window.toggle_outliner(true);
    // Only a splitter directly under the central widget is wanted, since pages may hold splitters
    // of their own. Its first size is the outliner's.
    QCOMPARE(window.centralWidget()->findChild<QSplitter*>(QString(), Qt::FindDirectChildrenOnly)->sizes().first(),
             width);
}

void tst_MainWindow::tabs_in_canonical_order_with_lazy_pages()
{
    TempProgram program;
    MainWindow window;
    QStringList titles;
    for (int i = 0; i < window.tabs()->count(); ++i)
        titles.append(window.tabs()->tabText(i));
    QCOMPARE(titles, QStringList({"Writer", "Planner", "Atlas", "Timeline", "Bubbles", "Sources", "Designer",
                                  "Publisher", "Settings"}));
    // The Writer is the one tab that is real from the start, and a null page is answered with
    // false.
    QVERIFY(!window.is_lazy_placeholder(window.tab_page("writer")));
    QVERIFY(!window.is_lazy_placeholder(nullptr));
    QStringList lazy;
    // The list holds QPointers because a placeholder is deleted once its page is built, which
    // leaves a null entry. Its order differs from the tab bar's: Sources comes before Timeline
    // here but after Bubbles there.
    for (const QPointer<LazyTabPlaceholder>& placeholder : window.lazy_tab_placeholders()) {
        QVERIFY(window.is_lazy_placeholder(placeholder));
        lazy.append(placeholder->label());
    }
    QCOMPARE(lazy,
             QStringList({"Planner", "Atlas", "Sources", "Timeline", "Bubbles", "Designer", "Publisher", "Settings"}));
}

void tst_MainWindow::lazy_tab_built_on_first_show()
{
    TempProgram program;
    MainWindow window;
    // The QPointer turns null when the widget is destroyed, which lets the test watch the
    // placeholder go. The page itself is asked for by key each time, because the widget behind the
    // key changes.
    QPointer<QWidget> placeholder = window.tab_page("atlas");
    window.tabs()->setCurrentWidget(placeholder);
    QTRY_VERIFY(!window.is_lazy_placeholder(window.tab_page("atlas")));
    QVERIFY(qobject_cast<InventoryApp*>(window.tab_page("atlas")));
    // The swap exchanges the widget inside the tab, so the tab must still be the current one and
    // keep its title.
    QCOMPARE(window.tabs()->currentWidget(), window.tab_page("atlas"));
    QCOMPARE(window.tabs()->tabText(window.tabs()->currentIndex()), QStringLiteral("Atlas"));
    QTRY_VERIFY(placeholder.isNull());  // the placeholder is deleted once replaced
    // Swapping the page in never showed a neighbour, so no other tab was built on the way.
    for (QWidget* page : {window.tab_page("sources"), window.tab_page("timeline"), window.tab_page("bubbles"),
                          window.tab_page("designer"), window.tab_page("settings")})
        QVERIFY(window.is_lazy_placeholder(page));

    // The trickle skips what is built and builds the rest, one at a time.
    LazyTabPrewarmScheduler trickle(window.lazy_tab_placeholders(), 1);
    // The pages are looked at only after the scheduler reports that it has stopped, since before
    // that some may still be placeholders.
    trickle.start();
    QTRY_VERIFY(!trickle.is_running());
    for (QWidget* page : {window.tab_page("atlas"), window.tab_page("timeline"), window.tab_page("bubbles"),
                          window.tab_page("designer"), window.tab_page("settings")})
        QVERIFY(page && !window.is_lazy_placeholder(page));
    // A page built in stages is whole once in its tab: the Planner's filter rows offer every choice.
    const QList<FilterWidget*> filters = window.tab_page("planner")->findChildren<FilterWidget*>();
    // The count is checked first, because the loop below would pass on an empty list. The icon
    // list holds one entry more than there are card icons.
    QCOMPARE(filters.size(), 2);
    for (const FilterWidget* filter : filters) {
        QCOMPARE(filter->icon_list()->count(), CARD_ICON_COUNT + 1);
        QVERIFY(filter->colour_list()->count() > 1);
    }
}

void tst_MainWindow::settings_tab_keeps_the_backup_choices()
{
    TempProgram program;
    MainWindow window;
    // The backup column does not exist until the lazy Settings page is built, so the tab is shown
    // and the swap awaited before searching for it.
    window.tabs()->setCurrentWidget(window.tab_page("settings"));
    QTRY_VERIFY(!window.is_lazy_placeholder(window.tab_page("settings")));
    auto* column = window.tab_page("settings")->findChild<BackupSettingsColumn*>();
    QVERIFY(column);
    QVERIFY(!column->autosave_check->isChecked());

    // Save Settings takes a change to the settings the autosave reads, and to the file.
    column->autosave_check->setChecked(true);
    // Ticking the box alone must leave the stored setting as it was; only the save button may
    // change it.
    QVERIFY(!window.settings().flag("autosave_enabled", false));
    qobject_cast<SettingsWidget*>(window.tab_page("settings"))->save_button->click();
    QVERIFY(window.settings().flag("autosave_enabled", false));
    // The file is parsed afresh, so a change kept only in memory would fail here.
    QFile file(window.settings().file_path());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(loads(file.readAll().toStdString()).value("autosave_enabled", false), true);
}

// Calls materialize() by hand instead of showing the tab, so the number of attempts is exact: the
// first factory call throws and the second returns a label.
void tst_MainWindow::failed_factory_retries_on_next_show()
{
    QTabWidget tabs;
    int attempts = 0;
    auto* placeholder = new LazyTabPlaceholder(
        [&attempts]() -> QWidget* {
            if (++attempts == 1)
                throw std::runtime_error("not yet");
            return new QLabel(QStringLiteral("built"));
        },
        QStringLiteral("Atlas"));
    // This tab is added first and so is the current one. The placeholder stays hidden when the
    // tabs are shown, and the first attempt is the explicit call below.
    tabs.addTab(new QLabel(QStringLiteral("first")), QStringLiteral("First"));
    tabs.addTab(placeholder, QStringLiteral("Atlas"));
    tabs.show();
    // The warning must be announced before it is logged, and QtTest fails the test if it never
    // arrives.
    QTest::ignoreMessage(QtWarningMsg, "LazyTabPlaceholder(Atlas): factory failed: not yet");
    // A throwing factory yields null, not an exception, and the placeholder stays in its tab with
    // a message so that it can be tried again.
    QCOMPARE(placeholder->materialize(), nullptr);
    QVERIFY(placeholder->findChild<QLabel*>()->text().contains("Couldn't load Atlas. See the application log."));
    QWidget* built = placeholder->materialize();
    QVERIFY(built);
    QCOMPARE(tabs.widget(1), built);
    QCOMPARE(tabs.tabText(1), QStringLiteral("Atlas"));
    QCOMPARE(attempts, 2);
}

// "planner" appears twice and its first entry wins, so it is visible; lacking a "visible" key
// counts as shown. The unknown key "gone" is dropped, and the tabs not mentioned follow as visible
// in their usual order.
void tst_MainWindow::effective_tab_layout()
{
    TempProgram program;
    write_settings(program, R"({"tab_layout": [{"key": "planner"}, {"key": "writer", "visible": false},
                                               {"key": "gone", "visible": true}, {"key": "planner", "visible": false}]})");
    MainWindow window;
    QList<std::pair<QString, bool>> expected{{"planner", true},  {"writer", false},   {"atlas", true},
                                             {"timeline", true}, {"bubbles", true},   {"sources", true},
                                             {"designer", true}, {"publisher", true}, {"settings", true}};
    QCOMPARE(window.effective_tab_layout(), expected);
    // The layout keeps all nine entries, but the hidden Writer gets no tab: 9 - 1 = 8.
    QCOMPARE(window.tabs()->count(), 8);
    QCOMPARE(window.tabs()->tabText(0), QStringLiteral("Planner"));
    QCOMPARE(window.tabs()->indexOf(window.tab_page("writer")), -1);
}

void tst_MainWindow::sidebar_button_rules_every_tab()
{
    TempProgram program;
    MainWindow window;
    auto* planner = qobject_cast<PlannerTab*>(built_tab_page(window, "planner"));
    QVERIFY(planner);
    window.tabs()->setCurrentWidget(planner);
    QVERIFY(planner->is_sidebar_visible());
    window.tool_palette().workarea_btn->setChecked(false);
    QVERIFY(!planner->is_sidebar_visible());

    // The Writer follows the button too: no compass pane while the button is off.
    window.outliner()->setCurrentIndex(
        window.context().outliner_model()._find_index(OutlineObject(window.session().project().get_flat_scenes().first())));
    // The scene chosen above matters: without one the compass pane is hidden anyway, and the check
    // would pass whatever the button did.
    window.tabs()->setCurrentWidget(window.tab_page("writer"));
    QVERIFY(window.components().writer.current_scene());
    QVERIFY(window.components().writer.page()->cards_pane->isHidden());
    window.tool_palette().workarea_btn->setChecked(true);
    QVERIFY(!window.components().writer.page()->cards_pane->isHidden());

    // Without a scene the compass pane stays hidden even with the button on.
    window.outliner()->setCurrentIndex({});
    QVERIFY(!window.components().writer.current_scene());
    // Reapplying the button's state must not bring the pane back, because a current scene is
    // needed as well.
    window.restore_workarea_state();
    QVERIFY(window.components().writer.page()->cards_pane->isHidden());

    // A page built later starts in line with the button.
    window.tool_palette().workarea_btn->setChecked(false);
    // The button was switched off while this page was still a placeholder, so the page saw no
    // toggle and has to take the state when it is built.
    window.tabs()->setCurrentWidget(window.tab_page("atlas"));
    QTRY_VERIFY(!window.is_lazy_placeholder(window.tab_page("atlas")));
    QVERIFY(!qobject_cast<InventoryApp*>(window.tab_page("atlas"))->is_sidebar_visible());
}

// The temporary program folder has no render worker, so each preload starts a process that
// fails at once; the count of processes started tells how many preloads ran.
void tst_MainWindow::pdf_engine_preloaded_once_data()
{
    // Two direct calls launch one process, and so does entering the Publisher tab without a call.
    // With the variable set, entering the tab and calling twice launch none.
    QTest::addColumn<QByteArray>("no_preload");
    QTest::addColumn<bool>("enter_publisher");
    QTest::addColumn<int>("calls");
    QTest::addColumn<int>("preloads");
    QTest::newRow("called twice") << QByteArray() << false << 2 << 1;
    QTest::newRow("entering the Publisher tab") << QByteArray() << true << 0 << 1;
    QTest::newRow("skipped by the environment") << QByteArray("1") << true << 2 << 0;
}

void tst_MainWindow::pdf_engine_preloaded_once()
{
    QFETCH(QByteArray, no_preload);
    QFETCH(bool, enter_publisher);
    QFETCH(int, calls);
    QFETCH(int, preloads);
    TempProgram program;
    // Set before the window is built. The first two rows pass an empty value, which has to count
    // as not asking for the skip.
    qputenv("TORVEL_NO_PDF_PRELOAD", no_preload);
    MainWindow window;
    // The renderer is shared by the process and its count runs on from row to row, so only the
    // difference is compared.
    const int launches = pdf_renderer().launch_count();
    if (!no_preload.isEmpty())
        QTest::ignoreMessage(QtInfoMsg, "PDF engine preload skipped (TORVEL_NO_PDF_PRELOAD is set)");
    if (enter_publisher)
        window.tabs()->setCurrentWidget(window.tab_page("publisher"));
    for (int call = 0; call < calls; ++call)
        window.start_pdf_engine_preload();
    // The preload runs on the global thread pool, so the count is settled only once the pool is
    // idle.
    QThreadPool::globalInstance()->waitForDone();
    // Done before the comparison, because a failing QCOMPARE returns at once and would leave the
    // variable set for whatever runs next.
    qunsetenv("TORVEL_NO_PDF_PRELOAD");
    QCOMPARE(pdf_renderer().launch_count(), launches + preloads);
}

TORVEL_TEST_MAIN(tst_MainWindow)
#include "tst_main_window.moc"
