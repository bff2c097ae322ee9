// Objective: the compass in the window follows the writer: it shows the chosen scene, an edit in it
// marks the project changed, and text still being typed in it is stored before a save, a close,
// New and Open, so the unsaved-changes question is never skipped and a save keeps the words. The
// Writing menu opens the Compass Editor and Writing Goals, and the goals' progress shows in the
// compass after the statistics are counted.
#include "app/main_window.h"
#include "model/project.h"
#include "model/project_container.h"
#include "outline/outliner_model.h"
#include "outline/outliner_tree_view.h"
#include "session/project_session.h"
#include "support/core_keys.h"
#include "support/test_main.h"
#include "support/window_fixture.h"
#include "session/studio_context.h"
#include "writer/compass_controller.h"
#include "writer/compass_editor_dialog.h"
#include "writer/compass_panel.h"
#include "writer/compass_text_edit.h"
#include "writer/persistent_font_text_edit.h"
#include "writer/scene_editor.h"
#include "writer/writer_controller.h"
#include "writer/writing_goals_dialog.h"
#include "writer/writing_progress_widget.h"

#include <QCheckBox>
#include <QMenuBar>
#include <QPushButton>
#include <QMessageBox>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {

QAction* menu_entry(const MainWindow& window, const QString& text)
{
    for (QAction* action : window.menuBar()->findChildren<QAction*>())
        if (action->text() == text)
            return action;
    return nullptr;
}

// Answers the next modal dialog of type `Dialog` with `answer` once it shows.
template <typename Dialog>
void answer_next_dialog(std::function<void(Dialog&)> answer)
{
    QTimer::singleShot(0, [answer] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<Dialog*>(widget); dialog && dialog->isVisible()) {
                answer(*dialog);
                return;
            }
        QFAIL("No dialog showed");
    });
}

}  // namespace

class tst_CompassWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { configure_test_core_keys(); }
    void init();
    void cleanup();
    void the_compass_follows_the_scene();
    void a_typed_summary_survives_every_way_out_data();
    void a_typed_summary_survives_every_way_out();
    void the_writing_menu_opens_the_dialogs();

private:
    void choose_scene(int flat_index);
    CompassTextEdit* summary_editor();

    std::unique_ptr<WindowFixture> fixture_;
    std::unique_ptr<MainWindow> window_;
};

void tst_CompassWindow::init()
{
    fixture_ = std::make_unique<WindowFixture>();
    window_ = fixture_->make_window();
    window_->session().new_project();
    window_->resize(1366, 768);
    window_->show();
    window_->tabs()->setCurrentWidget(window_->tab_page("writer"));
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    fixture_->let_time_pass(std::chrono::seconds(1));
    choose_scene(0);
}

void tst_CompassWindow::cleanup()
{
    if (window_) {
        window_->session().start_clean("test cleanup");
        window_.reset();
    }
    fixture_.reset();
}

void tst_CompassWindow::choose_scene(int flat_index)
{
    const auto scene = window_->session().project().get_flat_scenes().at(flat_index);
    const QModelIndex index = window_->context().outliner_model()._find_index(OutlineObject(scene));
    window_->outliner()->setCurrentIndex(index);
    QCOMPARE(window_->components().writer.current_scene(), scene);
}

CompassTextEdit* tst_CompassWindow::summary_editor()
{
    CompassPanel* panel = window_->components().compass.cards_panel;
    return panel ? panel->findChild<CompassTextEdit*>("scene_summary") : nullptr;
}

void tst_CompassWindow::the_compass_follows_the_scene()
{
    const QList<std::shared_ptr<Scene>> scenes = window_->session().project().get_flat_scenes();
    QVERIFY(window_->components().compass.cards_panel);
    QCOMPARE(window_->components().compass.cards_panel->scene(), scenes[0]);
    QVERIFY(window_->components().compass.cards_panel->isVisible());
    choose_scene(1);
    QCOMPARE(window_->components().compass.cards_panel->scene(), scenes[1]);
    // The chapter above shows the index cards and no compass.
    window_->outliner()->setCurrentIndex(window_->context().outliner_model()._find_index(
        OutlineObject(window_->session().project().books[0]->acts[0]->chapters[0])));
    QVERIFY(!window_->components().compass.cards_panel);
}

void tst_CompassWindow::a_typed_summary_survives_every_way_out_data()
{
    QTest::addColumn<QString>("way_out");
    QTest::newRow("save") << "save";
    QTest::newRow("close") << "close";
    QTest::newRow("new") << "new";
    QTest::newRow("open") << "open";
}

// The summary is typed and keeps the focus while the writer leaves the project.
void tst_CompassWindow::a_typed_summary_survives_every_way_out()
{
    QFETCH(QString, way_out);
    window_->session().start_clean("test start");
    const std::shared_ptr<Scene> scene = window_->components().writer.current_scene();
    CompassTextEdit* editor = summary_editor();
    QVERIFY(editor);
    editor->setFocus();
    QTest::keyClicks(editor, QStringLiteral("She keeps the map."));
    QVERIFY(editor->hasFocus());

    if (way_out == QLatin1String("save")) {
        fixture_->prompts.file_names.enqueue(fixture_->program.path("novel"));
        QVERIFY(window_->session().save_project());
        window_->session().wait_for_save();
        const Project saved = Project::from_dict(read_tvl_dict(fixture_->program.path("novel.tvl")));
        QCOMPARE(saved.get_flat_scenes().first()->summary, QStringLiteral("She keeps the map."));
        QVERIFY(!window_->session()._is_project_dirty());
        return;
    }
    fixture_->prompts.answers.enqueue(QMessageBox::Cancel);
    if (way_out == QLatin1String("close"))
        QVERIFY(!window_->close());
    else if (way_out == QLatin1String("new"))
        window_->session().new_project();
    else
        window_->session().open_project();
    QCOMPARE(fixture_->prompts.titles(), QStringList{"Unsaved changes"});
    QCOMPARE(scene->summary, QStringLiteral("She keeps the map."));
    QVERIFY(window_->windowTitle().endsWith(" *"));
}

void tst_CompassWindow::the_writing_menu_opens_the_dialogs()
{
    QAction* editor_entry = menu_entry(*window_, QStringLiteral("Compass Editor…"));
    QAction* goals_entry = menu_entry(*window_, QStringLiteral("Writing Goals…"));
    QVERIFY(editor_entry && editor_entry->isEnabled());
    QVERIFY(goals_entry && goals_entry->isEnabled());
    window_->session().start_clean("test start");

    // Goals on, the compass shows their progress, and the project counts as changed.
    answer_next_dialog<WritingGoalsDialog>([](WritingGoalsDialog& dialog) {
        dialog.findChild<QCheckBox*>("goals_enabled")->setChecked(true);
        dialog.accept();
    });
    goals_entry->trigger();
    QVERIFY(json_truthy(window_->session().project().writing_goals, "enabled"));
    QVERIFY(window_->session()._is_project_dirty());

    // The Compass Editor shows the Writing Progress section: moved to the top and ticked.
    answer_next_dialog<CompassEditorDialog>([](CompassEditorDialog& dialog) {
        QList<QCheckBox*> ticks = dialog.findChildren<QCheckBox*>();
        ticks[4]->setChecked(true);
        dialog.select_row(4);
        for (int step = 0; step < 4; ++step)
            dialog.move_up_button()->click();
        dialog.accept();
    });
    editor_entry->trigger();
    CompassPanel* panel = window_->components().compass.cards_panel;
    QVERIFY(panel);
    QCOMPARE(panel->shown_sections().first(), QStringLiteral("writing_progress"));

    window_->components().writer.page()->book_editor->editor->setFocus();
    QTest::keyClicks(window_->components().writer.page()->book_editor->editor, QStringLiteral("three more words"));
    fixture_->let_time_pass(std::chrono::seconds(2));
    // The dialog's OK took the day's baseline; the deadline it stored sets the day's goal.
    QTRY_VERIFY2(panel->writing_progress()->value_text("daily").startsWith(QStringLiteral("3 / ")),
                 qPrintable(panel->writing_progress()->value_text("daily")));
}

TORVEL_TEST_MAIN(tst_CompassWindow)
#include "tst_compass_window.moc"
