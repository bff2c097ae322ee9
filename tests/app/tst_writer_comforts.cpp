// Objective: the Writer's comforts as the writer meets them in the window: Retreat mode hides the
// chrome and gives back exactly what was showing, however often it is entered, from any tab and by
// every way in and out; typewriter scrolling keeps the caret at its height while typing, and with
// only-on-Enter set only Enter scrolls; the black text colour reaches text stored with colours of
// its own without marking anything modified, in the single editors and a chapter display's blocks.
#include "app/main_window.h"
#include "app/tool_palette.h"
#include "outline/outliner_model.h"
#include "outline/outliner_tree_view.h"
#include "support/test_main.h"
#include "support/window_display.h"
#include "support/window_fixture.h"
#include "session/studio_context.h"
#include "writer/persistent_font_text_edit.h"
#include "writer/retreat_mode.h"
#include "writer/scene_editor.h"
#include "writer/screenplay_edit.h"
#include "writer/writer_auto_scroll.h"
#include "writer/writer_controller.h"
#include "writer/writer_page.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBlock>
#include <QToolButton>
#include <QtTest>

namespace {

// Whether each piece of chrome shows, by the window's own state.
QMap<QString, bool> chrome_of(MainWindow& window)
{
    return {{"menu bar", !window.menuBar()->isHidden()},
            {"tab bar", !window.tabs()->tabBar()->isHidden()},
            {"tool palette", !window.tool_palette().isHidden()},
            {"outliner", window.tool_palette().outliner_toggle_btn->isChecked()},
            {"outliner pane", window.outliner()->isVisible()},
            {"compass", window.tool_palette().workarea_btn->isChecked()},
            {"statistics bar", !window.components().writer.page()->stats_bar->isHidden()}};
}

}  // namespace

class tst_WriterComforts : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void retreat_restores_the_chrome_once_data();
    void retreat_restores_the_chrome_once();
    void ctrl_r_works_from_any_tab_data();
    void ctrl_r_works_from_any_tab();
    void every_exit_leaves_retreat_data();
    void every_exit_leaves_retreat();
    void scene_loads_keep_retreat_chrome_hidden();
    void typewriter_keeps_the_caret_at_its_height();
    void only_on_enter_scrolls_for_enter_alone();
    void text_colour_reaches_stored_colours_data();
    void text_colour_reaches_stored_colours();

private:
    void select_scene(int flat_index);
    // Fills the current scene with `paragraphs` lines of prose and puts the caret at its end.
    void load_book_lines(int paragraphs);
    // The caret's centre as a fraction of the book editor's visible height.
    double book_caret_ratio() const;
    void type_and_settle(const QString& text);
    WriterPage& page() const { return *window_->components().writer.page(); }
    RetreatMode& retreat() const { return window_->components().writer.retreat(); }

    std::unique_ptr<WindowFixture> fixture_;
    std::unique_ptr<MainWindow> window_;
};

void tst_WriterComforts::init()
{
    fixture_ = std::make_unique<WindowFixture>();
    window_ = fixture_->make_window();
    window_->session().new_project();
    window_->resize(1200, 800);
    window_->show();
    window_->tabs()->setCurrentWidget(window_->tab_page("writer"));
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    fixture_->let_time_pass(std::chrono::seconds(1));
}

void tst_WriterComforts::cleanup()
{
    window_.reset();
    fixture_.reset();
}

void tst_WriterComforts::select_scene(int flat_index)
{
    const auto scene = window_->session().project().get_flat_scenes().at(flat_index);
    window_->outliner()->setCurrentIndex(window_->context().outliner_model()._find_index(OutlineObject(scene)));
    QCOMPARE(window_->components().writer.current_scene(), scene);
}

void tst_WriterComforts::load_book_lines(int paragraphs)
{
    QStringList lines;
    for (int i = 0; i < paragraphs; ++i)
        lines.append(QStringLiteral("<p>Line %1 of the harbour.</p>").arg(i));
    const auto scene = window_->components().writer.current_scene();
    scene->book_versions[1] = lines.join(QString());
    window_->components().writer.load_version_content(1);
    window_->components().writer.load_scene_content();
    PersistentFontTextEdit* editor = page().book_editor->editor;
    editor->setFocus();
    editor->moveCursor(QTextCursor::End);
    QCoreApplication::processEvents();
}

double tst_WriterComforts::book_caret_ratio() const
{
    const PersistentFontTextEdit* editor = page().book_editor->editor;
    const QWidget* viewport = page().book_editor->editor_scroll->viewport();
    const QRect caret = editor->cursorRect();
    const int top = editor->viewport()->mapTo(viewport, caret.topLeft()).y();
    return double(top + caret.height() / 2) / viewport->height();
}

void tst_WriterComforts::type_and_settle(const QString& text)
{
    for (const QChar c : text) {
        if (c == QLatin1Char('\n'))
            QTest::keyClick(page().book_editor->editor, Qt::Key_Return);
        else
            QTest::keyClicks(page().book_editor->editor, QString(c));
        QCoreApplication::processEvents();
    }
}

void tst_WriterComforts::retreat_restores_the_chrome_once_data()
{
    QTest::addColumn<bool>("outliner");
    QTest::addColumn<bool>("compass");
    QTest::newRow("outliner and compass open") << true << true;
    QTest::newRow("outliner hidden before") << false << true;
    QTest::newRow("compass closed before") << true << false;
}

// Objective: entering twice still restores the chrome as it was before the first entry, each
// switch set back once; a second exit changes nothing.
void tst_WriterComforts::retreat_restores_the_chrome_once()
{
    QFETCH(bool, outliner);
    QFETCH(bool, compass);
    window_->tool_palette().outliner_toggle_btn->setChecked(outliner);
    window_->tool_palette().workarea_btn->setChecked(compass);
    const QMap<QString, bool> before = chrome_of(*window_);
    QSignalSpy outliner_switches(window_->tool_palette().outliner_toggle_btn, &QToolButton::toggled);
    QSignalSpy compass_switches(window_->tool_palette().workarea_btn, &QToolButton::toggled);

    retreat().toggle_retreat_mode();
    QVERIFY(retreat().is_active());
    QCOMPARE(window_->statusBar()->currentMessage(), QStringLiteral("Retreat mode — press Ctrl+R to exit"));
    retreat().enter_retreat_mode();
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        QVERIFY2(!chrome_of(*window_).value(it.key()), qPrintable(it.key()));
    QVERIFY(page().book_editor->retreat_scene_label_action->isVisible());
    QVERIFY(page().book_editor->exit_retreat_btn_action->isVisible());
    QVERIFY(page().exit_retreat_button_action->isVisible());
    QCOMPARE(page().book_editor->retreat_scene_label->text(), window_->components().writer.current_scene()->name);
    QCOMPARE(page().retreat_scene_label->text(), window_->components().writer.current_scene()->name);

    retreat().toggle_retreat_mode();
    retreat().exit_retreat_mode();
    QVERIFY(!retreat().is_active());
    QCOMPARE(chrome_of(*window_), before);
    QCOMPARE(outliner_switches.count(), outliner ? 2 : 0);
    QCOMPARE(compass_switches.count(), compass ? 2 : 0);
    QVERIFY(retreat().snapshot().isEmpty());
    QVERIFY(!page().book_editor->retreat_scene_label_action->isVisible());
    QVERIFY(!page().book_editor->exit_retreat_btn_action->isVisible());
    QVERIFY(!page().retreat_scene_label_action->isVisible());
    QCOMPARE(window_->statusBar()->currentMessage(), QStringLiteral("Retreat mode off"));
    QCOMPARE(page().book_editor->isVisible(), true);
}

void tst_WriterComforts::ctrl_r_works_from_any_tab_data()
{
    QTest::addColumn<QString>("tab");
    QTest::newRow("Writer") << "writer";
    QTest::newRow("Planner") << "planner";
    QTest::newRow("Timeline") << "timeline";
}

void tst_WriterComforts::ctrl_r_works_from_any_tab()
{
    QFETCH(QString, tab);
    window_->tabs()->setCurrentWidget(window_->tab_page(tab));
    window_->activateWindow();
    QTRY_VERIFY(window_->isActiveWindow());
    const QMap<QString, bool> before = chrome_of(*window_);
    const auto press_ctrl_r = [this] {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window_.get();
        QTest::keyClick(target, Qt::Key_R, Qt::ControlModifier);
    };

    press_ctrl_r();
    QVERIFY(retreat().is_active());
    QCOMPARE(window_->tabs()->currentWidget(), window_->tab_page("writer"));
    QVERIFY(window_->menuBar()->isHidden());

    press_ctrl_r();
    QVERIFY(!retreat().is_active());
    QCOMPARE(chrome_of(*window_), before);
}

void tst_WriterComforts::every_exit_leaves_retreat_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("Writing menu") << "menu";
    QTest::newRow("book editor's button") << "book button";
    QTest::newRow("screenplay tool bar's button") << "screenplay button";
}

void tst_WriterComforts::every_exit_leaves_retreat()
{
    QFETCH(QString, way);
    QAction* entry = nullptr;
    for (QAction* menu : window_->menuBar()->actions())
        if (menu->menu())
            for (QAction* action : menu->menu()->actions())
                if (action->text().startsWith(QLatin1String("Retreat Mode")))
                    entry = action;
    QVERIFY(entry && entry->isEnabled());
    entry->trigger();
    QVERIFY(retreat().is_active());

    if (way == QLatin1String("menu")) {
        entry->trigger();
    } else if (way == QLatin1String("book button")) {
        QTest::mouseClick(page().book_editor->exit_retreat_btn, Qt::LeftButton);
    } else {
        window_->components().writer.select_mode(QStringLiteral("Script"));
        QCoreApplication::processEvents();
        QVERIFY(page().exit_retreat_button->isVisible());
        QTest::mouseClick(page().exit_retreat_button, Qt::LeftButton);
    }
    QVERIFY(!retreat().is_active());
    QVERIFY(!window_->menuBar()->isHidden());
}

// Objective: a scene chosen while in Retreat mode brings neither the statistics bar nor the
// compass back, and the tool bars name the new scene.
void tst_WriterComforts::scene_loads_keep_retreat_chrome_hidden()
{
    window_->tool_palette().workarea_btn->setChecked(true);
    retreat().enter_retreat_mode();
    select_scene(1);
    QCoreApplication::processEvents();
    QVERIFY(page().stats_bar->isHidden());
    QVERIFY(page().cards_pane->isHidden());
    QCOMPARE(page().book_editor->retreat_scene_label->text(), window_->components().writer.current_scene()->name);
    retreat().exit_retreat_mode();
    QVERIFY(!page().stats_bar->isHidden());
    QTRY_VERIFY(page().cards_pane->isVisible());
}

// Objective: with typewriter mode on and the caret at the end of a long text, typing line after
// line keeps the caret near the target height rather than letting it sink to the bottom.
void tst_WriterComforts::typewriter_keeps_the_caret_at_its_height()
{
    QVERIFY(window_->components().writer.auto_scroll().typewriter_mode_enabled());
    load_book_lines(200);
    QScrollBar* bar = page().book_editor->editor_scroll->verticalScrollBar();

    type_and_settle(QStringLiteral("\nShe walked.\nThe boats waited.\nGulls circled.\n"));

    QVERIFY(bar->value() > 0);
    QVERIFY2(qAbs(book_caret_ratio() - 0.67) < 0.05, qPrintable(QString::number(book_caret_ratio())));
    // Another line keeps it there.
    const int value = bar->value();
    type_and_settle(QStringLiteral("And more.\n"));
    QVERIFY(bar->value() > value);
    QVERIFY2(qAbs(book_caret_ratio() - 0.67) < 0.05, qPrintable(QString::number(book_caret_ratio())));
}

// Objective: with only-on-Enter set, letters typed low in the view never scroll it; Enter does.
void tst_WriterComforts::only_on_enter_scrolls_for_enter_alone()
{
    window_->settings().values["writer_scroll_only_on_enter"] = true;
    // Enough lines that the text ends low in the view, but not below it.
    int lines = 1;
    for (; lines < 200; ++lines) {
        load_book_lines(lines);
        if (book_caret_ratio() > 0.8)
            break;
    }
    QVERIFY2(book_caret_ratio() > 0.8 && book_caret_ratio() < 0.95, qPrintable(QString::number(book_caret_ratio())));
    QScrollBar* bar = page().book_editor->editor_scroll->verticalScrollBar();
    bar->setValue(0);

    type_and_settle(QStringLiteral(" and the tide"));
    QCOMPARE(bar->value(), 0);

    type_and_settle(QStringLiteral("\n"));
    QVERIFY(bar->value() > 0);
    QVERIFY2(qAbs(book_caret_ratio() - 0.67) < 0.05, qPrintable(QString::number(book_caret_ratio())));
}

void tst_WriterComforts::text_colour_reaches_stored_colours_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("colour");
    QTest::addColumn<QString>("display");
    QTest::newRow("black") << "black" << "#000000" << "Scene";
    QTest::newRow("gray") << "gray" << "#555555" << "Scene";
    QTest::newRow("anything else is gray") << "Purple" << "#555555" << "Scene";
    QTest::newRow("black in a chapter display") << "black" << "#000000" << "Chapter";
}

// Objective: text stored with explicit colours shows in the chosen colour like the rest, in the
// single editors or in a chapter display's scene block, and the scene stays unmodified.
void tst_WriterComforts::text_colour_reaches_stored_colours()
{
    QFETCH(QString, setting);
    QFETCH(QString, colour);
    QFETCH(QString, display);
    window_->settings().values["writer_text_color"] = setting.toStdString();
    const auto scene = window_->components().writer.current_scene();
    scene->book_versions[1] = QStringLiteral("<p>Plain <span style=\"color:#ff0000;\">red</span> and "
                                             "<span style=\"color:#aaaaaa;\">pale</span> words.</p>");
    window_->components().writer.load_version_content(1);
    window_->components().writer.load_scene_content();
    QList<QTextEdit*> editors{page().book_editor->editor, page().screenplay_editor};
    if (display != QLatin1String("Scene"))
        editors = {show_display_scope(*window_, display).first()->inner()};
    const bool project_changed = window_->session()._is_project_dirty();

    window_->components().writer.apply_writer_text_color();

    for (QTextEdit* editor : editors) {
        QCOMPARE(editor->palette().color(QPalette::Text).name(), colour);
        QVERIFY(!editor->document()->isModified());
        for (QTextBlock block = editor->document()->begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it)
                QVERIFY2(!it.fragment().charFormat().hasProperty(QTextFormat::ForegroundBrush),
                         qPrintable(it.fragment().text()));
    }
    QCOMPARE(editors.first()->toPlainText(), QStringLiteral("Plain red and pale words."));
    QCOMPARE(window_->session()._is_project_dirty(), project_changed);
    // What shows on screen: the red word is drawn in the chosen colour.
    const QImage shown = editors.first()->viewport()->grab().toImage();
    bool red = false;
    for (int y = 0; y < shown.height() && !red; ++y)
        for (int x = 0; x < shown.width() && !red; ++x)
            red = shown.pixelColor(x, y).red() > 200 && shown.pixelColor(x, y).green() < 80;
    QVERIFY(!red);
}

TORVEL_TEST_MAIN(tst_WriterComforts)
#include "tst_writer_comforts.moc"
