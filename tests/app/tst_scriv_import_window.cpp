// Objective: File > Import > Scrivener Project… is live in the window: the chosen package goes
// through the wizard, its book lands in the project and the outliner as one undo step named for
// the import, its research fills a Sources folder, the project is dirty, and undo takes
// the book away again. Ctrl+Z takes the book's rows out at once and Ctrl+Shift+Z brings them back
// over several turns, an undo meanwhile dropping them and a scene looked up meanwhile finding its
// row; the tree and the saved file end as the import left them.
#include "app/main_window.h"
#include "interchange/scriv_fixture.h"
#include "interchange/scriv_import_wizard.h"
#include "model/source_items.h"
#include "outline/outliner_model.h"
#include "outline/outliner_tree_view.h"
#include "platform/zip_archive.h"
#include "session/project_session.h"
#include "session/studio_context.h"
#include "support/core_keys.h"
#include "support/outliner_rows.h"
#include "support/test_main.h"
#include "support/ticking_clock.h"
#include "support/window_fixture.h"
#include "writer/persistent_font_text_edit.h"
#include "writer/scene_editor.h"
#include "writer/writer_controller.h"
#include "writer/writer_page.h"

#include <QDialogButtonBox>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QUndoStack>
#include <QtTest>

class tst_ScrivImportWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { configure_test_core_keys(); }
    void import_from_the_file_menu();
    void undo_and_redo_keep_the_tree_and_the_file();
};

namespace {

QAction* import_entry(MainWindow& window, const QString& entry)
{
    for (QAction* top : window.menuBar()->actions())
        if (top->text() == "File")
            for (QAction* action : top->menu()->actions())
                if (action->menu() && action->text() == "Import")
                    for (QAction* inner : action->menu()->actions())
                        if (inner->text() == entry)
                            return inner;
    return nullptr;
}

// Imports the package at `path` through File > Import and the wizard's Import button.
void import_package(WindowFixture& fixture, MainWindow& window, const QString& path)
{
    fixture.prompts.file_names.enqueue(path);
    fixture.prompts.dialog_answers.enqueue([](QDialog& dialog) {
        QSignalSpy accepted(&dialog, &QDialog::accepted);
        QPushButton* import = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        // Import waits until the wizard has read the package.
        QVERIFY(QTest::qWaitFor([&] { return import->isEnabled(); }, 10000));
        import->click();
        QVERIFY(accepted.wait(10000));
    });
    QAction* entry = import_entry(window, "Scrivener Project…");
    QVERIFY(entry);
    QVERIFY(entry->isEnabled());
    entry->trigger();
}

// Every row of the outliner, indented by its depth.
QStringList rows_of(const QAbstractItemModel& model, const QModelIndex& parent = {}, int depth = 0)
{
    QStringList rows;
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        rows.append(QString(depth * 2, ' ') + index.data().toString());
        rows.append(rows_of(model, index, depth + 1));
    }
    return rows;
}

// Ctrl+S, and the story and the Sources folders as the file it wrote holds them; what the
// window showed (the rows chosen and opened) is saved too, and left out here.
QList<QByteArray> saved_with_ctrl_s(MainWindow& window)
{
    QSignalSpy saved(&window.session(), &ProjectSession::project_saved);
    QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
    if (!saved.wait(10000))
        return {};
    constexpr qint64 MOST_BYTES = 10'000'000;
    ZipReader file(*window.session().project().file_path);
    QList<QByteArray> entries;
    for (const char* entry : {"writing/books.json", "gallery/albums.json"})
        entries.append(file.read(entry, MOST_BYTES, QString::fromLatin1(entry)).value_or(QByteArray()));
    return entries;
}

}  // namespace

void tst_ScrivImportWindow::import_from_the_file_menu()
{
    WindowFixture fixture;
    std::unique_ptr<MainWindow> window = fixture.make_window();
    window->session().new_project();
    window->session().undo_stack().clear();
    window->session().undo_stack().setClean();
    const qsizetype books_before = window->session().project().books.size();

    ScrivFixture package;
    package.roots = {package.draft({package.folder("Opening", {package.doc("Dawn"), package.doc("Noon")})}),
                     package.research({package.doc("Harbour notes", "Tides at six")})};
    import_package(fixture, *window, package.write());
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(fixture.prompts.shown.last().title, QString("Scrivener Import Complete"));
    QCOMPARE(fixture.prompts.shown.last().text,
             QString("2 scenes across 1 book imported.\n1 item added to Sources.\n7 words imported."));
    Project& project = window->session().project();
    QCOMPARE(project.books.size(), books_before + 1);
    const auto& book = project.books.last();
    QCOMPARE(book->acts[0]->chapters[0]->name, QString("Opening"));
    QCOMPARE(book->acts[0]->chapters[0]->scenes[1]->name, QString("Noon"));
    OutlinerModel& outliner = window->context().outliner_model();
    QCOMPARE(outliner.rowCount(), int(books_before + 1));
    QCOMPARE(outliner.index(int(books_before), 0).data().toString(), QString("Imported Book"));
    QCOMPARE(window->session().undo_stack().count(), 1);
    QCOMPARE(window->session().undo_stack().undoText(), QString("Import Scrivener Project"));
    const ordered_json* research = source_folder(project.gallery_albums.read(), "Research");
    QVERIFY(research && research->size() == 1);
    QVERIFY(window->session()._is_project_dirty());

    window->session().undo_stack().undo();
    QCOMPARE(project.books.size(), books_before);
    QCOMPARE(outliner.rowCount(), int(books_before));
}

void tst_ScrivImportWindow::undo_and_redo_keep_the_tree_and_the_file()
{
    WindowFixture fixture;
    // The rows of a book of twelve chapters then take several turns to make.
    install_clock(std::make_unique<TickingClock>());
    std::unique_ptr<MainWindow> window = fixture.make_window();
    window->session().new_project();
    window->session().project().file_path = fixture.program.path("story.tvl");
    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    enter_tab(*window, QStringLiteral("writer"));
    OutlinerModel& outliner = window->context().outliner_model();
    const int books = outliner.rowCount();
    const QList<std::shared_ptr<Scene>> scenes_before = window->session().project().get_flat_scenes();
    QVERIFY(!scenes_before.isEmpty());

    ScrivFixture package;
    QList<FixtureItem> chapters;
    for (int c = 1; c <= 12; ++c)
        chapters.append(package.folder(QStringLiteral("Chapter %1").arg(c),
                                       {package.doc(QStringLiteral("Scene %1").arg(c), "Gulls over the ferry")}));
    package.roots = {package.draft(chapters)};
    import_package(fixture, *window, package.write());
    if (QTest::currentTestFailed())
        return;
    QTRY_COMPARE(outliner.rowCount(), books + 1);
    const QStringList imported_rows = rows_of(outliner);
    const QList<QByteArray> imported_file = saved_with_ctrl_s(*window);
    QVERIFY(imported_file.value(0).contains("Scene 12"));

    // The rows go with the key, and the rows left are there to choose.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(outliner.rowCount(), books);
    QCOMPARE(window->session().project().get_flat_scenes(), scenes_before);
    QTreeView& view = *window->outliner();
    view.expandAll();
    const QModelIndex last_scene = outliner._find_index(scenes_before.last());
    view.scrollTo(last_scene);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(last_scene).center());
    QTRY_COMPARE(window->components().writer.current_scene(), scenes_before.last());

    // Undone again while its rows are still being made, the book never shows.
    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(outliner.rowCount(), books);
    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(int(window->session().project().books.size()), books);
    QCoreApplication::processEvents();
    QCOMPARE(outliner.rowCount(), books);

    // Redone, and the next scene gone to before its rows are all made: the Writer and the outliner
    // both come to it.
    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(outliner.rowCount(), books);
    QTextEdit* editor = window->components().writer.page()->book_editor->editor;
    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_Down, Qt::ControlModifier);
    const std::shared_ptr<Scene> first_imported =
        window->session().project().books.last()->acts[0]->chapters[0]->scenes[0];
    QCOMPARE(window->components().writer.current_scene(), first_imported);
    QCOMPARE(view.currentIndex().data().toString(), QString("Scene 1"));

    QCOMPARE(rows_of(outliner), imported_rows);
    window->activateWindow();
    QCOMPARE(saved_with_ctrl_s(*window), imported_file);
}

TORVEL_TEST_MAIN(tst_ScrivImportWindow)
#include "tst_scriv_import_window.moc"
