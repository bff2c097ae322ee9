// Objective: the first window shows the Writer page whole and ready: the book editor shows in the
// Writer tab inside the page, takes typing, and the words typed are in the saved file. Of the book
// families, only the one the project's text shows is registered for the first paint; another is
// registered when the writer picks it, and the families the start-up registers after the first
// paint are then in place for the Writer's font box to use.
#include "app/interface_fonts.h"
#include "app/main_window.h"
#include "outline/outliner_model.h"
#include "outline/outliner_tree_view.h"
#include "session/studio_context.h"
#include "support/test_main.h"
#include "support/window_fixture.h"
#include "writer/persistent_font_text_edit.h"
#include "writer/scene_editor.h"
#include "writer/writer_controller.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QTabWidget>
#include <QTextBlock>
#include <QtTest>

class tst_FirstWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void writer_page_takes_typing_and_saves_it();
    void book_families_come_after_the_first_paint_data();
    void book_families_come_after_the_first_paint();

private:
    WriterPage& page() const { return *window_->components().writer.page(); }
    // Starts a new project and makes its first scene current in the Writer through the outliner,
    // as a click on its row does.
    void open_first_scene();
    // The family the book editor's first character is drawn in, as the font system resolves it.
    QString shown_family() const;

    std::unique_ptr<WindowFixture> fixture_;
    std::unique_ptr<MainWindow> window_;
};

void tst_FirstWindow::init()
{
    fixture_ = std::make_unique<WindowFixture>();
    // The book families as the program ships them.
    QDir().mkpath(fixture_->program.path("program/fonts"));
    QVERIFY(QFile::link(qEnvironmentVariable("TORVEL_SOURCE_DIR") + "/resources/fonts/book",
                        fixture_->program.path("program/fonts/book")));
    window_ = fixture_->make_window();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
}

void tst_FirstWindow::cleanup()
{
    window_.reset();
    fixture_.reset();
}

void tst_FirstWindow::open_first_scene()
{
    window_->session().new_project();
    fixture_->let_time_pass(std::chrono::seconds(1));  // past the late steps of New
    enter_tab(*window_, QStringLiteral("writer"));
    const auto scene = window_->session().project().get_flat_scenes().value(0);
    QVERIFY(scene);
    const QModelIndex index = window_->context().outliner_model()._find_index(OutlineObject(scene));
    QVERIFY(index.isValid());
    window_->outliner()->setCurrentIndex(index);
    QCOMPARE(window_->components().writer.current_scene(), scene);
}

QString tst_FirstWindow::shown_family() const
{
    PersistentFontTextEdit* editor = page().book_editor->editor;
    const QTextCharFormat format = editor->document()->begin().charFormat();
    QFont font = editor->font();
    font.setFamilies(format.fontFamilies().toStringList());
    return QFontInfo(font).family();
}

// Objective: in the window as it first shows, the Writer tab holds the page with its book editor
// showing, and words typed there are saved with the project.
void tst_FirstWindow::writer_page_takes_typing_and_saves_it()
{
    QCOMPARE(window_->tabs()->currentWidget(), window_->tab_page("writer"));
    QVERIFY(window_->tab_page("writer")->isAncestorOf(page().book_editor));
    QVERIFY(page().book_editor->editor->isVisible());
    QVERIFY(!page().screenplay_pane->isVisible());
    QVERIFY(page().stats_bar->isVisible());

    open_first_scene();
    PersistentFontTextEdit* editor = page().book_editor->editor;
    editor->setFocus();
    editor->moveCursor(QTextCursor::End);
    const QString typed = QStringLiteral("The lamps of the harbour came on one by one.");
    QTest::keyClicks(editor, typed);
    QVERIFY(editor->toPlainText().contains(typed));

    const QString path = fixture_->program.path("first.tvl");
    fixture_->prompts.file_names.enqueue(path);
    QVERIFY(window_->session().save_project());
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(saved.readAll()).contains(typed));
}

void tst_FirstWindow::book_families_come_after_the_first_paint_data()
{
    QTest::addColumn<bool>("after_start_up");  // the start-up's registration of every family has run
    QTest::addColumn<QString>("family");       // none registered by an earlier row of this process
    QTest::newRow("picked before the start-up registers the rest") << false << "Cabin";
    QTest::newRow("picked after the start-up registered the rest") << true << "Caudex";
}

// Objective: the first paint registers only the project's book family; a family picked later in
// the Writer's font box is in place and draws the text, whether the start-up had registered it
// after the first paint or the pick registers it.
void tst_FirstWindow::book_families_come_after_the_first_paint()
{
    QFETCH(bool, after_start_up);
    QFETCH(QString, family);
    const QString project_family = window_->session().project().book_font_family;
    QVERIFY(!project_family.isEmpty());
    QVERIFY(project_family != family);
    QVERIFY(QFontDatabase::families().contains(project_family));
    QVERIFY(!QFontDatabase::families().contains(family));

    if (after_start_up) {
        bool registered = false;
        register_bundled_fonts_in_turns(window_.get(), FONT_TURN_BUDGET_MS, [&registered] { registered = true; });
        QTRY_VERIFY(registered);
        QVERIFY(QFontDatabase::families().contains(family));
    }

    open_first_scene();
    QTest::keyClicks(page().book_editor->editor, QStringLiteral("Night fell over the quay."));
    QComboBox* fonts = page().book_editor->fonts;
    QVERIFY(fonts->findText(family) >= 0);
    fonts->setCurrentText(family);
    QCOMPARE(window_->session().project().book_font_family, family);
    QVERIFY(QFontDatabase::families().contains(family));
    QCOMPARE(shown_family(), family);
}

TORVEL_TEST_MAIN(tst_FirstWindow)
#include "tst_first_window.moc"
