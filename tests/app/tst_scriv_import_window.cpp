// Objective: File > Import > Scrivener Project… is live in the window: the chosen package goes
// through the wizard, its book lands in the project and the outliner as one undo step named for
// the import, its research fills a Sources folder, the project is dirty, and undo takes
// the book away again.
#include "app/main_window.h"
#include "interchange/scriv_fixture.h"
#include "interchange/scriv_import_wizard.h"
#include "model/source_items.h"
#include "outline/outliner_model.h"
#include "session/project_session.h"
#include "session/studio_context.h"
#include "support/core_keys.h"
#include "support/test_main.h"
#include "support/window_fixture.h"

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
    fixture.prompts.file_names.enqueue(package.write());
    fixture.prompts.dialog_answers.enqueue([](QDialog& dialog) {
        QSignalSpy accepted(&dialog, &QDialog::accepted);
        QPushButton* import = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        // Import waits until the wizard has read the package.
        QVERIFY(QTest::qWaitFor([&] { return import->isEnabled(); }, 10000));
        import->click();
        QVERIFY(accepted.wait(10000));
    });
    QAction* entry = import_entry(*window, "Scrivener Project…");
    QVERIFY(entry);
    QVERIFY(entry->isEnabled());
    entry->trigger();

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

TORVEL_TEST_MAIN(tst_ScrivImportWindow)
#include "tst_scriv_import_window.moc"
