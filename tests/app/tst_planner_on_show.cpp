// Objective: the Planner tab builds its board only when it is shown. A project opened, or changed,
// while another tab is shown leaves the board unbuilt, and the board built late shows the same
// headings, scenes, cards, work area and filter tags as one built at once on the same project.
// A shown board follows scenes and chapters added, deleted and moved from the outliner's menu, and
// their undo, by building again only the rows they touch, and then shows what a board built anew
// on the saved project shows.
// A scene box clicked and then gone to with Go to Writer is the scene the Writer shows, in a
// single scene or a chapter display, so that what the writer types there is saved in it. The
// Timeline tab, built on the same board, shows at once a card brought back by an undo or added
// with Ctrl+D while it shows.
#include "app/main_window.h"
#include "model/card_commands.h"
#include "model/project_container.h"
#include "model/structure_commands.h"
#include "outline/outline_commands.h"
#include "outline/outliner_model.h"
#include "outline/outliner_tree_view.h"
#include "planning/card_dialog.h"
#include "planning/card_widget.h"
#include "planning/chapter_scenes_container.h"
#include "planning/filter_widget.h"
#include "planning/outliner_link_button.h"
#include "planning/plain_text_paste_edit.h"
#include "planning/planner_heading_row.h"
#include "planning/planner_host.h"
#include "planning/scene_box.h"
#include "planning/work_area.h"
#include "timeline/strip_content.h"
#include "timeline/time_card_widget.h"
#include "timeline/timeline_widget.h"
#include "support/core_keys.h"
#include "support/menu_actions.h"
#include "support/outliner_rows.h"
#include "support/story_builders.h"
#include "support/test_main.h"
#include "support/window_fixture.h"
#include "session/studio_context.h"
#include "writer/aggregate_view.h"
#include "writer/persistent_font_text_edit.h"
#include "writer/scene_block_widget.h"
#include "writer/scene_editor.h"
#include "writer/writer_controller.h"

#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTextDocumentFragment>
#include <QUndoStack>
#include <QtTest>

class tst_PlannerOnShow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void board_built_on_show_matches_one_built_at_once_data();
    void board_built_on_show_matches_one_built_at_once();
    void board_follows_outliner_edits_data();
    void board_follows_outliner_edits();
    void go_to_writer_types_into_the_scene_data();
    void go_to_writer_types_into_the_scene();
    void timeline_follows_cards_changed_while_it_shows_data();
    void timeline_follows_cards_changed_while_it_shows();

private:
    // A story of two chapters with tagged cards, a work box, a loose card and a timeline whose one
    // strip shows every card, as a project file.
    QString write_story();
    // A shown window with the project open and `tab` current.
    std::unique_ptr<MainWindow> open_on(const QString& path, const QString& tab);

    std::unique_ptr<WindowFixture> fixture_;
};

namespace {

void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

// What the board shows, every chapter's scenes built: headings, scenes with their cards, the
// work area's cards and the tags the filter row offers.
QStringList board_of(const MainWindow& window)
{
    const PlannerHost& host = window.components().planner;
    QStringList shown;
    for (QWidget* row : host.flow()->rows()) {
        if (const auto* heading = qobject_cast<PlannerHeadingRow*>(row)) {
            shown << QStringLiteral("heading ") + heading->title_label()->text();
        } else if (auto* scenes = qobject_cast<ChapterScenesContainer*>(row)) {
            scenes->ensure_built();
            for (const SceneBox* box : scenes->scene_boxes()) {
                QStringList cards;
                for (const CardWidget* card : box->findChildren<CardWidget*>())
                    cards << card->card->text;
                shown << QStringLiteral("scene ") + box->scene->name + QStringLiteral(": ") + cards.join(", ");
            }
        }
    }
    for (const CardWidget* card : host.tab()->work_area->findChildren<CardWidget*>())
        shown << QStringLiteral("work area card ") + card->card->text;
    const QComboBox* tags = host.timeline_filter()->tag_list();
    for (int i = 0; i < tags->count(); ++i)
        shown << QStringLiteral("tag ") + tags->itemText(i);
    return shown;
}

// A change made while the board may be hidden, as the writer makes it from other tabs.
void change(MainWindow& window, const QString& step)
{
    Project& project = window.session().project();
    QUndoStack& stack = window.session().undo_stack();
    CommandHost& commands = window.components().planner.commands();
    if (step == "card added") {
        auto card = std::make_shared<Card>(QStringLiteral("late card"));
        stack.push(new AddCardCommand(commands, find_scene(project, "S2"), card));
    } else if (step == "scene moved") {
        stack.push(new MoveSceneCommand(commands, find_scene(project, "S1"), find_chapter(project, "C1"),
                                          find_chapter(project, "C2"), 1));
    } else if (step == "chapter renamed in the outliner") {
        OutlinerModel& outliner = window.context().outliner_model();
        QStandardItem* item = outliner.itemFromIndex(outliner._find_index(find_chapter(project, "C2")));
        QVERIFY(item);
        stack.push(new RenameItemCommand(*item, QStringLiteral("Second"), OutlineSync::Once));
    } else {
        QCOMPARE(step, QStringLiteral("none"));
    }
    settle();
}

// The board's scene flow of the chapter, built or not.
ChapterScenesContainer* scene_flow(const MainWindow& window, const QString& chapter)
{
    for (QWidget* row : window.components().planner.flow()->rows())
        if (auto* scenes = qobject_cast<ChapterScenesContainer*>(row); scenes && scenes->chapter->name == chapter)
            return scenes;
    return nullptr;
}

// Right-clicks the outliner's row and chooses the entry of its menu with the keyboard; false when
// the menu has no such entry.
bool choose_in_outliner_menu(MainWindow& window, const QModelIndex& row, const QString& entry)
{
    QTreeView* outliner = window.outliner();
    outliner->scrollTo(row);
    const QPoint at = outliner->visualRect(row).center();
    bool chosen = false;
    QTimer::singleShot(0, &window, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        QAction* action = action_named(*menu, entry);
        if (!action) {
            menu->close();
            return;
        }
        menu->setActiveAction(action);
        QTest::keyClick(menu, Qt::Key_Return);
        chosen = true;
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, outliner->viewport()->mapToGlobal(at));
    QApplication::sendEvent(outliner->viewport(), &event);
    return chosen;
}

// The board's box of the scene, its chapter's flow built.
SceneBox* scene_box(const MainWindow& window, const QString& name)
{
    for (QWidget* row : window.components().planner.flow()->rows())
        if (auto* scenes = qobject_cast<ChapterScenesContainer*>(row)) {
            scenes->ensure_built();
            for (SceneBox* box : scenes->scene_boxes())
                if (box->scene->name == name)
                    return box;
        }
    return nullptr;
}

// The Display menu's entry for "Scene", "Chapter", "Act" or "Book".
QAction* display_entry(const MainWindow& window, const QString& scope)
{
    for (QAction* action : window.menuBar()->findChildren<QAction*>())
        if (action->isCheckable() && action->data().toString() == scope)
            return action;
    return nullptr;
}

// The book text of the scene as the file at `path` holds it.
QString saved_text(const QString& path, const QString& scene_name)
{
    const Project saved = Project::from_dict(read_tvl_dict(path));
    const std::shared_ptr<Scene> scene = find_scene(saved, scene_name);
    return scene ? QTextDocumentFragment::fromHtml(scene->book_versions[scene->current_version]).toPlainText()
                 : QStringLiteral("(no scene %1)").arg(scene_name);
}

}  // namespace

void tst_PlannerOnShow::initTestCase() { configure_test_core_keys(); }

void tst_PlannerOnShow::init() { fixture_ = std::make_unique<WindowFixture>(); }

void tst_PlannerOnShow::cleanup() { fixture_.reset(); }

QString tst_PlannerOnShow::write_story()
{
    Project project;
    project.books[0]->acts = {story_act("A1", {story_chapter("C1", {"S1", "S2"}), story_chapter("C2", {"T1"})})};
    find_scene(project, "S1")->cards = story_cards({"a", "b"});
    find_scene(project, "S1")->cards[0]->tags = {QStringLiteral("hero")};
    find_scene(project, "T1")->cards = story_cards({"t"});
    auto box = std::make_shared<WorkBox>(QStringLiteral("W1"));
    box->cards = story_cards({"w"});
    box->cards[0]->tags = {QStringLiteral("idea")};
    project.work_boxes = {box};
    project.uncategorized_cards = story_cards({"x"});
    project.timelines.insert(QStringLiteral("Timeline 1"), Timeline(QStringLiteral("Timeline 1"))).strips = {
        std::make_shared<Strip>(QStringLiteral("Everything"), 0)};
    ordered_json record = project.to_dict();
    record["ui_state"] = {{"selected_id", find_scene(project, "S1")->id}};
    const QString path = fixture_->program.path(QStringLiteral("story.tvl"));
    write_tvl_dict(path, record, true);
    return path;
}

std::unique_ptr<MainWindow> tst_PlannerOnShow::open_on(const QString& path, const QString& tab)
{
    auto window = fixture_->make_window();
    window->resize(1400, 1000);
    enter_tab(*window, tab);
    window->session().open_project_with_path(path);
    settle();
    return window;
}

void tst_PlannerOnShow::board_built_on_show_matches_one_built_at_once_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<bool>("shown_before");

    for (const char* step : {"none", "card added", "scene moved", "chapter renamed in the outliner"}) {
        QTest::addRow("%s, never shown", step) << QString::fromUtf8(step) << false;
        QTest::addRow("%s, shown before", step) << QString::fromUtf8(step) << true;
    }
}

void tst_PlannerOnShow::board_built_on_show_matches_one_built_at_once()
{
    QFETCH(QString, step);
    QFETCH(bool, shown_before);
    const QString path = write_story();

    auto late = open_on(path, QStringLiteral("writer"));
    if (shown_before) {
        enter_tab(*late, QStringLiteral("planner"));
        enter_tab(*late, QStringLiteral("writer"));
        settle();
    } else {
        QVERIFY2(late->is_lazy_placeholder(late->tab_page("planner")), "the Planner tab was built before it was shown");
    }
    change(*late, step);
    enter_tab(*late, QStringLiteral("planner"));
    settle();

    // The same steps with the board shown all along, then entered again as the late one is.
    auto at_once = open_on(path, QStringLiteral("planner"));
    change(*at_once, step);
    enter_tab(*at_once, QStringLiteral("writer"));
    enter_tab(*at_once, QStringLiteral("planner"));
    settle();

    const QStringList expected = board_of(*at_once);
    QVERIFY(expected.contains(QStringLiteral("heading C1")) && expected.contains(QStringLiteral("scene T1: t")));
    QCOMPARE(board_of(*late), expected);
}

void tst_PlannerOnShow::board_follows_outliner_edits_data()
{
    QTest::addColumn<QStringList>("row");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("undos");
    QTest::addColumn<QString>("untouched");

    const QStringList c1{"A1", "C1"};
    const QStringList s2{"A1", "C1", "S2"};
    for (const int undos : {0, 1}) {
        const char* undone = undos ? ", then undone" : "";
        QTest::addRow("scene added%s", undone) << c1 << "Add Scene" << undos << "C2";
        QTest::addRow("scene deleted%s", undone) << s2 << "Delete" << undos << "C2";
        QTest::addRow("scene moved up%s", undone) << s2 << "Move Up" << undos << "C2";
        QTest::addRow("chapter added%s", undone) << QStringList{"A1"} << "Add Chapter" << undos << "C1";
        QTest::addRow("chapter moved down%s", undone) << c1 << "Move Down" << undos << "C2";
        QTest::addRow("chapter deleted%s", undone) << QStringList{"A1", "C2"} << "Delete" << undos << "C1";
    }
}

void tst_PlannerOnShow::board_follows_outliner_edits()
{
    QFETCH(QStringList, row);
    QFETCH(QString, entry);
    QFETCH(int, undos);
    QFETCH(QString, untouched);
    const QString path = write_story();
    auto window = open_on(path, QStringLiteral("planner"));
    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    settle();
    const QPointer<ChapterScenesContainer> kept = scene_flow(*window, untouched);
    QVERIFY(kept);

    OutlinerModel& outliner = window->context().outliner_model();
    const QString book = window->session().project().books[0]->name;
    window->outliner()->expandAll();
    fixture_->prompts.file_names.append(QStringLiteral("Ferry"));
    QVERIFY(choose_in_outliner_menu(*window, outliner_row(outliner, QStringList{book} + row), entry));
    settle();
    // The keys go to the window again once its menu has gone.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    for (int undo = 0; undo < undos; ++undo)
        QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
    settle();
    QCOMPARE(window->session().undo_stack().index(), 1 - undos);
    QVERIFY2(kept && window->components().planner.flow()->rows().contains(kept.data()),
             "a chapter the edit did not touch was built again");

    QSignalSpy saved(&window->session(), &ProjectSession::project_saved);
    QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
    QTRY_COMPARE(saved.count(), 1);
    auto built_anew = open_on(path, QStringLiteral("planner"));
    const QStringList expected = board_of(*built_anew);
    QVERIFY(expected.contains(QStringLiteral("heading C1")));
    QCOMPARE(board_of(*window), expected);
}

void tst_PlannerOnShow::go_to_writer_types_into_the_scene_data()
{
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("scene");

    for (const char* display : {"Scene", "Chapter"})
        for (const char* scene : {"S2", "T1"})
            QTest::addRow("%s display, %s", display, scene) << QString::fromUtf8(display) << QString::fromUtf8(scene);
}

void tst_PlannerOnShow::go_to_writer_types_into_the_scene()
{
    QFETCH(QString, display);
    QFETCH(QString, scene);
    const QString path = write_story();
    auto window = open_on(path, QStringLiteral("writer"));
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QAction* display_choice = display_entry(*window, display);
    QVERIFY(display_choice);
    display_choice->trigger();
    settle();
    QCOMPARE(window->components().writer.current_scene()->name, QStringLiteral("S1"));

    enter_tab(*window, QStringLiteral("planner"));
    settle();
    SceneBox* box = scene_box(*window, scene);
    QVERIFY(box);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, 4));
    auto* go_to_writer = box->findChild<OutlinerLinkButton*>();
    QVERIFY(go_to_writer);
    QTest::mouseClick(go_to_writer, Qt::LeftButton);
    QCOMPARE(window->tabs()->currentWidget(), window->tab_page("writer"));
    QCOMPARE(window->components().writer.current_scene()->name, scene);

    QWidget* editor = window->components().writer.page()->book_editor->editor;
    if (display == QLatin1String("Chapter")) {
        // The scene's block is scrolled to and takes the typing.
        AggregateView* column = window->components().writer.aggregate_view();
        QVERIFY(column && window->components().writer.continuous_view_shown());
        QTRY_VERIFY(column->built_block_of(window->components().writer.current_scene().get()));
        editor = column->built_block_of(window->components().writer.current_scene().get())->inner();
        QTRY_COMPARE(window->focusWidget(), editor);
    } else {
        editor->setFocus();
    }
    QTest::keyClicks(editor, QStringLiteral("Gone to."));
    QSignalSpy saved(&window->session(), &ProjectSession::project_saved);
    QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier);
    QTRY_COMPARE(saved.count(), 1);

    QVERIFY2(saved_text(path, scene).endsWith(QStringLiteral("Gone to.")), qPrintable(saved_text(path, scene)));
    QCOMPARE(saved_text(path, QStringLiteral("S1")), QString());
}

void tst_PlannerOnShow::timeline_follows_cards_changed_while_it_shows_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("a strip card deleted, then the deletion undone") << "undo" << QStringList{"a", "b", "t"};
    QTest::newRow("a card added to a scene with Ctrl+D") << "ctrl+d" << QStringList{"Ferry", "a", "b", "t"};
}

// Objective: while the Timeline tab shows, its strip shows a card brought back by Ctrl+Z after its
// deletion on the strip, or added to the outliner's scene with Ctrl+D, without a full refresh; the
// file Ctrl+S writes holds the cards the strip shows.
void tst_PlannerOnShow::timeline_follows_cards_changed_while_it_shows()
{
    QFETCH(QString, change);
    QFETCH(QStringList, shown);
    const QString path = write_story();
    auto window = open_on(path, QStringLiteral("timeline"));
    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    settle();
    TimelineWidget* timeline = window->timeline_page();
    QVERIFY(timeline && timeline->isVisible() && timeline->strip_contents.size() == 1);
    const auto on_strip = [timeline] {
        QStringList texts;
        for (const TimeCardWidget* widget : timeline->strip_contents[0]->card_widgets)
            texts << QTextDocumentFragment::fromHtml(widget->card->text).toPlainText();
        texts.sort();
        return texts;
    };
    QCOMPARE(on_strip(), (QStringList{"a", "b", "t"}));

    if (change == QLatin1String("undo")) {
        TimeCardWidget* card = nullptr;
        for (TimeCardWidget* widget : timeline->strip_contents[0]->card_widgets)
            if (widget->card->text == QLatin1String("a"))
                card = widget;
        QVERIFY(card);
        QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(10, 10));
        QTest::keyClick(card, Qt::Key_Delete);
        settle();
        QCOMPARE(on_strip(), (QStringList{"b", "t"}));
        QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
    } else {
        const QModelIndex scene =
            window->context().outliner_model()._find_index(find_scene(window->session().project(), "S2"));
        window->outliner()->setCurrentIndex(scene);
        fixture_->prompts.dialog_answers.enqueue([](QDialog& dialog) {
            QTest::keyClicks(static_cast<CardDialog&>(dialog).editor(), "Ferry");
            dialog.accept();
        });
        QTest::keyClick(timeline, Qt::Key_D, Qt::ControlModifier);
        QCOMPARE(fixture_->prompts.titles().size(), 1);
    }
    settle();
    QCOMPARE(on_strip(), shown);

    QSignalSpy saved(&window->session(), &ProjectSession::project_saved);
    QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
    QTRY_COMPARE(saved.count(), 1);
    QStringList in_file;
    for (const std::shared_ptr<Scene>& scene : Project::from_dict(read_tvl_dict(path)).get_flat_scenes())
        for (const std::shared_ptr<Card>& card : scene->cards)
            in_file << QTextDocumentFragment::fromHtml(card->text).toPlainText();
    in_file.sort();
    QCOMPARE(in_file, shown);
}

TORVEL_TEST_MAIN(tst_PlannerOnShow)
#include "tst_planner_on_show.moc"
