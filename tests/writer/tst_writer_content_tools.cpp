// Objective: on the writer's own path through the Writer (type, use a content tool, move to
// another scene, save the project, open it again), each content tool's result is stored in the
// scene, reaches the project file, and shows again exactly as stored; the Writer's Show All Tools
// switch shows the tools for the running program without touching the settings.
#include "merged_runs.h"
#include "model/font_tables.h"
#include "model/project_container.h"
#include "support/staged_program.h"
#include "support/test_main.h"
#include "writer/book_typography.h"
#include "writer/book_content_tools.h"
#include "writer/inline_styled_box.h"
#include "writer/persistent_font_text_edit.h"
#include "writer/scene_editor.h"
#include "writer_fixture.h"

#include <QAction>
#include <QImage>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QtTest>

class tst_WriterContentTools : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void results_survive_a_save_and_reopen_data();
    void results_survive_a_save_and_reopen();
    void show_all_tools_is_for_this_run_only();

private:
    std::unique_ptr<WriterFixture> fixture_;
};

// The shipped book fonts, registered once for the process before the fixtures' throw-away program
// folders (which hold none) take over: the reload's typography pass needs a registered family.
void tst_WriterContentTools::initTestCase()
{
    use_staged_program_folder();
    for (const QString& family : get_book_font_names())
        QVERIFY2(!curated_book_qt_family(family).isEmpty(), qPrintable(family));
}

void tst_WriterContentTools::init() { fixture_ = std::make_unique<WriterFixture>(); }

void tst_WriterContentTools::cleanup() { fixture_.reset(); }

void tst_WriterContentTools::results_survive_a_save_and_reopen_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QString>("element");  // what the stored text holds
    QTest::newRow("paragraph") << "p"
                               << "<p";
    QTest::newRow("heading 1") << "h1"
                               << "<h1";
    QTest::newRow("heading 2") << "h2"
                               << "<h2";
    QTest::newRow("bulleted list") << "ul"
                                   << "<ul";
    QTest::newRow("numbered list") << "ol"
                                   << "<ol";
    QTest::newRow("table") << "table"
                           << "<table";
    QTest::newRow("styled box") << "styled_box"
                                << "bgcolor=\"#f5f5f5\"";
    QTest::newRow("image") << "image"
                           << "<img";
}

void tst_WriterContentTools::results_survive_a_save_and_reopen()
{
    QFETCH(QString, tool);
    QFETCH(QString, element);
    WriterFixture& f = *fixture_;
    QImage picture(300, 150, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    const QString picture_path = f.program.path("harbour.png");
    QVERIFY(picture.save(picture_path));
    if (tool == QLatin1String("image"))
        f.prompts.file_names.enqueue(picture_path);

    SceneEditor& book = *f.page().book_editor;
    book.editor->setFocus();
    QTest::keyClicks(book.editor, QStringLiteral("Opening words"));
    book.content_tools->action(tool)->trigger();
    QTest::keyClicks(book.editor, QStringLiteral(" typed"));
    QCoreApplication::processEvents();

    f.select(f.scene(1));
    const QString stored = f.scene(0)->book_versions[1];
    QVERIFY2(stored.contains(element), qPrintable(stored));
    f.select(f.scene(0));
    QCOMPARE(merged_runs(book.editor->stored_html()), merged_runs(stored));

    const QString path = f.program.path("novel.tvl");
    f.prompts.file_names.enqueue(path);
    QVERIFY(f.session.save_project());
    QCOMPARE(Project::from_dict(read_tvl_dict(path)).get_flat_scenes().first()->book_versions[1], stored);

    f.session.open_project_with_path(path);
    f.window.outliner_host.view.expandAll();
    f.select(f.scene(0));
    QCOMPARE(merged_runs(book.editor->stored_html()), merged_runs(stored));
    QVERIFY(!book.editor->document()->isModified());
}

void tst_WriterContentTools::show_all_tools_is_for_this_run_only()
{
    WriterFixture& f = *fixture_;
    const BookContentTools& tools = *f.page().book_editor->content_tools;
    QVERIFY(!f.writer.content_tools_shown());
    QVERIFY(!tools.is_visible());

    f.writer._toggle_show_all_tools(true);
    QVERIFY(f.writer.content_tools_shown());
    for (QAction* action : tools.actions())
        QVERIFY(action->isVisible());
    QVERIFY(!f.settings.flag("book_show_content_tools", false));

    f.writer._toggle_show_all_tools(false);
    QVERIFY(!tools.is_visible());
    QVERIFY(!f.writer.content_tools_shown());
}

TORVEL_TEST_MAIN(tst_WriterContentTools)
#include "tst_writer_content_tools.moc"
