// Objective: the window reaches the Publisher, the Timeline, the Sources, the imports and the
// exports as a writer does: the Publisher's settings travel with the project file, Quick Publish
// runs from its button and its key, the zoom keys and Ctrl+wheel zoom the Publisher's preview
// while its tab shows and leave the Writer's zoom alone, the Timeline shows the open project after
// Open, a tab built after Open shows what one built before it shows, a Sources item opens from
// other tabs, an imported book is one undo step, the Word, Final Draft and treatment exports start
// from the File menu, and asset packs import on a worker while the status bar shows how far.
#include "app/lazy_tabs.h"
#include "app/main_window.h"
#include "app/tool_palette.h"
#include "atlas/gallery_widget.h"
#include "interchange/importer_window.h"
#include "model/source_items.h"
#include "model/story_tree.h"
#include "outline/outliner_model.h"
#include "session/studio_context.h"
#include "timeline/strip_content.h"
#include "timeline/time_card_widget.h"
#include "timeline/timeline_widget.h"
#include "platform/docx_reader.h"
#include "platform/zip_archive.h"
#include "publishing/mode_panel.h"
#include "publishing/publisher_preview_pane.h"
#include "publishing/publisher_widget.h"
#include "publishing/treatment_export.h"
#include "writer/writer_controller.h"
#include "support/test_main.h"
#include "support/wheel_events.h"
#include "support/window_fixture.h"

#include <QBuffer>
#include <QMenuBar>
#include <QProgressBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QListWidget>
#include <QStatusBar>
#include <QToolButton>
#include <QUndoStack>
#include <QtTest>

// Each test drives a real MainWindow through its menus, keys and pages. Answers to modal prompts
// are queued in fixture_->prompts before the action that asks for them, and the prompts that came
// up are read back from prompts.shown. A slot ending in _data supplies the rows that the slot of
// the same name fetches with QFETCH.
class tst_ComponentPages : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs init and cleanup around each data row as well as each plain test, so queued
    // answers and recorded prompts never carry over. The exact prompt counts in the tests rely on
    // that.
    void init() { fixture_ = std::make_unique<WindowFixture>(); }
    // The windows are locals of the test functions, so they are gone before the fixture is
    // released here, even when a failed check returns early.
    void cleanup() { fixture_.reset(); }
    void publisher_settings_travel_with_the_project_data();
    void publisher_settings_travel_with_the_project();
    void quick_publish_reaches_the_run_data();
    void quick_publish_reaches_the_run();
    void zoom_keys_reach_the_publishers_preview_data();
    void zoom_keys_reach_the_publishers_preview();
    void timeline_follows_open();
    void late_built_tab_shows_the_opened_project_data();
    void late_built_tab_shows_the_opened_project();
    void source_item_opened_from_another_tab();
    void imported_book_is_one_undo_step();
    void null_imported_book_is_reported();
    void final_draft_export_starts_from_the_menu();
    void word_export_starts_from_the_menu();
    void treatment_export_runs_from_the_menu();
    void asset_packs_import_from_the_menu();
    void asset_import_ends_unless_the_warning_is_accepted();
    void screenplay_imports_add_one_undo_step_data();
    void screenplay_imports_add_one_undo_step();

private:
    // The caller owns the window, and it should not outlive fixture_, which made it.
    std::unique_ptr<MainWindow> shown_window() const;
    // Builds a lazy tab's page now, as its first show would.
    static QAction* file_menu_action(MainWindow& window, const QString& submenu, const QString& entry);
    // Returns an empty string when the save fails, so callers check the path before they open it.
    QString saved_project(const std::function<void(MainWindow&)>& change) const;

    std::unique_ptr<WindowFixture> fixture_;
};

std::unique_ptr<MainWindow> tst_ComponentPages::shown_window() const
{
    // The undo stack is cleared after new_project, so a test can compare its count with 0 or read
    // undoText and see only what the test itself did.
    auto window = fixture_->make_window();
    window->session().new_project();
    window->session().undo_stack().clear();
    window->resize(1200, 800);
    window->show();
    return window;
}

QAction* tst_ComponentPages::file_menu_action(MainWindow& window, const QString& submenu, const QString& entry)
{
    // Texts are compared whole, including the "…" at the end. The submenu has to be named because
    // the same entry text can stand in two of them: "Word Document…" is under both Import and
    // Export.
    for (QAction* top : window.menuBar()->actions())
        if (top->text() == QLatin1String("File"))
            for (QAction* sub : top->menu()->actions())
                if (sub->text() == submenu && sub->menu())
                    for (QAction* action : sub->menu()->actions())
                        if (action->text() == entry)
                            return action;
    // Reached when no entry matches. Several callers trigger the result directly, so a renamed
    // menu entry has to be renamed in these tests too.
    return nullptr;
}

// The path of a project saved after `change`.
QString tst_ComponentPages::saved_project(const std::function<void(MainWindow&)>& change) const
{
    // The window is local and is destroyed on return, so what a test sees after opening the path
    // comes from the file and not from a live project.
    auto window = shown_window();
    change(*window);
    // The callbacks write straight into the model or a page's widget, so the change is flagged by
    // hand before the save.
    window->session().mark_project_changed();
    // The name is queued before save_project asks for it. It has no extension, while the path
    // returned below ends in .tvl, so the save has to add it.
    fixture_->prompts.file_names.enqueue(fixture_->program.path("novel"));
    if (!window->session().save_project())
        return {};
    return fixture_->program.path("novel.tvl");
}

void tst_ComponentPages::publisher_settings_travel_with_the_project_data()
{
    // The two rows take different routes: a page built after Open reads its settings from a
    // project already there, while one built before has to be refreshed by Open.
    QTest::addColumn<bool>("built_before_open");
    QTest::newRow("tab built after Open") << false;
    QTest::newRow("tab built before Open") << true;
}

// The font size lives in the Publisher's page only until the save takes it into the project.
void tst_ComponentPages::publisher_settings_travel_with_the_project()
{
    QFETCH(bool, built_before_open);
    const QString path = saved_project([](MainWindow& window) {
        auto* publisher = qobject_cast<PublisherWidget*>(built_tab_page(window, "publisher"));
        QVERIFY(publisher);
        qobject_cast<QSpinBox*>(publisher->mode_panel()->field("font_size"))->setValue(17);
    });
    QVERIFY(!path.isEmpty());

    auto reopened = shown_window();
    if (built_before_open)
        built_tab_page(*reopened, "publisher");
    reopened->session().open_project_with_path(path);
    PublisherWidget* publisher = qobject_cast<PublisherWidget*>(built_tab_page(*reopened, "publisher"));
    QVERIFY(publisher);
    QCOMPARE(reopened->publisher_page(), publisher);
    // Polled rather than compared once, so the value may also arrive in a later turn of the event
    // loop. 17 was set only in the first window, so it can reach this spin box only through the
    // file.
    QTRY_COMPARE(qobject_cast<QSpinBox*>(publisher->mode_panel()->field("font_size"))->value(), 17);
}

void tst_ComponentPages::quick_publish_reaches_the_run_data()
{
    QTest::addColumn<bool>("by_key");
    QTest::newRow("tool palette button") << false;
    QTest::newRow("Ctrl+P") << true;
}

// Also before the Publisher's tab was ever shown: the command builds it rather than give up.
void tst_ComponentPages::quick_publish_reaches_the_run()
{
    QFETCH(bool, by_key);
    auto window = shown_window();
    // A shortcut is delivered only in an active window, so the Ctrl+P row would be lost without
    // this wait.
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    // Makes sure the page really is missing at the start. Otherwise the later check that it exists
    // would say nothing about the command building it.
    QVERIFY(!window->publisher_page());
    fixture_->prompts.file_names.enqueue(QString());  // the writer cancels the file chooser
    if (by_key)
        QTest::keyClick(window.get(), Qt::Key_P, Qt::ControlModifier);
    else
        window->tool_palette().quick_publish_btn->click();
    QVERIFY(window->publisher_page());
    // One prompt in all: the run got as far as its file chooser, and the cancelled choice ended it
    // without a further message.
    QCOMPARE(fixture_->prompts.shown.size(), 1);
    QCOMPARE(fixture_->prompts.shown[0].kind, QStringLiteral("save file"));
    QCOMPARE(fixture_->prompts.shown[0].title, QStringLiteral("Quick Publish PDF"));
}

void tst_ComponentPages::zoom_keys_reach_the_publishers_preview_data()
{
    QTest::addColumn<QList<int>>("keys");  // with Ctrl; 0 for a wheel notch away from the writer
    QTest::addColumn<int>("steps");        // from the fitted page; none left when the page fits again
    QTest::newRow("Ctrl+=") << QList<int>{Qt::Key_Equal} << 1;
    QTest::newRow("Ctrl++ twice") << QList<int>{Qt::Key_Plus, Qt::Key_Plus} << 2;
    QTest::newRow("Ctrl+-") << QList<int>{Qt::Key_Minus} << -1;
    QTest::newRow("Ctrl+wheel") << QList<int>{0} << 1;
    QTest::newRow("Ctrl+0 fits the width again") << QList<int>{Qt::Key_Equal, Qt::Key_0} << 0;
}

void tst_ComponentPages::zoom_keys_reach_the_publishers_preview()
{
    QFETCH(QList<int>, keys);
    QFETCH(int, steps);
    auto window = shown_window();
    auto* publisher = qobject_cast<PublisherWidget*>(built_tab_page(*window, "publisher"));
    QVERIFY(publisher);
    window->tabs()->setCurrentWidget(publisher);
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    PreviewPane& pane = *publisher->preview_pane();
    // With no chosen zoom the pane fits the page to the width, so the scale read next is the
    // starting point from which the expected steps are counted.
    QVERIFY(!pane.chosen_zoom());
    const double fitted = pane.scale();
    const int writer_zoom = window->components().writer.zoom_level();

    // The 0 that stands for a wheel notch does not clash with the Ctrl+0 row, because Qt::Key_0 is
    // the character code 0x30. The wheel event goes to the pane's viewport, while keys go to the
    // window and so test its shortcuts.
    for (const int key : keys)
        if (key == 0)
            send_wheel(pane.viewport(), QPoint(0, 120), Qt::ControlModifier);
        else
            QTest::keyClick(window.get(), Qt::Key(key), Qt::ControlModifier);

    // The expected scale is worked out from ZOOM_STEPS itself, so the test holds if the list
    // changes. With steps 0 neither loop runs and the fitted scale is expected again.
    double expected = fitted;
    // Takes the first step above the current scale, once per expected step: for Ctrl++ twice, the
    // second search starts from the step the first one found. The 0.005 margin keeps a step that
    // practically equals the current scale from counting as a move. A larger step has to exist, as
    // the result is dereferenced.
    for (int step = 0; step < steps; ++step)
        expected = *std::find_if(PreviewPane::ZOOM_STEPS.cbegin(), PreviewPane::ZOOM_STEPS.cend(),
                                 [expected](double zoom) { return zoom > expected + 0.005; });
    // Walks the list backwards, so the first smaller value found is the nearest one below. For
    // steps -1 the body runs once, as 0 > -1 holds and -1 > -1 does not; for positive steps it
    // never runs.
    for (int step = 0; step > steps; --step)
        expected = *std::find_if(PreviewPane::ZOOM_STEPS.crbegin(), PreviewPane::ZOOM_STEPS.crend(),
                                 [expected](double zoom) { return zoom < expected - 0.005; });
    QCOMPARE(pane.chosen_zoom().has_value(), steps != 0);
    QCOMPARE(pane.scale(), expected);
    QCOMPARE(window->components().writer.zoom_level(), writer_zoom);
}

void tst_ComponentPages::timeline_follows_open()
{
    const QString path = saved_project([](MainWindow& window) {
        window.session().project().books[0]->acts[0]->chapters[0]->scenes.append(std::make_shared<Scene>("Added"));
    });
    QVERIFY(!path.isEmpty());

    auto window = shown_window();
    auto* timeline = qobject_cast<TimelineWidget*>(built_tab_page(*window, "timeline"));
    QVERIFY(timeline);
    QCOMPARE(window->timeline_page(), timeline);
    window->tabs()->setCurrentWidget(timeline);
    // The column count of an untouched new project. The saved project is the same template plus
    // one scene, so exactly one more column is expected once it is shown.
    const int template_columns = timeline->column_count();
    QVERIFY(template_columns > 0);
    // Leaves the Timeline before Open, so the project changes while its tab is hidden.
    window->tabs()->setCurrentWidget(window->tab_page("writer"));

    window->session().open_project_with_path(path);
    // Compares addresses: the Timeline has to look at the session's own project, not at a copy or
    // the one that was open before.
    QCOMPARE(&timeline->project(), &window->session().project());
    // Hidden, the tab waits for its show rather than lay out strips nobody sees.
    QCoreApplication::processEvents();
    QCOMPARE(timeline->column_count(), template_columns);
    window->tabs()->setCurrentWidget(timeline);
    QCOMPARE(timeline->column_count(), template_columns + 1);
    // The list holds shared pointers, so this checks for the very scene object of the opened
    // project; a scene that merely has the same name would not match.
    QCOMPARE(timeline->flat_scenes.contains(window->session().project().books[0]->acts[0]->chapters[0]->scenes.last()),
             true);
}

// What the tab `key` shows of the project: the Timeline's columns and the cards on its strips, or
// the Sources folders and the listed items.
QStringList shown_content(MainWindow& window, const QString& key)
{
    // Stays empty when the page for the key is not built yet, so a caller has to check for some
    // expected text before it compares two results.
    QStringList shown;
    if (TimelineWidget* timeline = window.timeline_page(); timeline && key == QLatin1String("timeline")) {
        shown << QString::number(timeline->column_count());
        for (const std::shared_ptr<Scene>& scene : timeline->flat_scenes)
            shown << scene->name;
        for (const StripContent* strip : timeline->strip_contents)
            for (const TimeCardWidget* card : strip->card_widgets)
                shown << card->card->text;
    } else if (GalleryWidget* gallery = window.gallery_page(); gallery && key == QLatin1String("sources")) {
        // The listing's tiles are made over a few turns.
        if (!QTest::qWaitFor([gallery] { return gallery->image_list()->count() == gallery->listed_ids().size(); }))
            qWarning("the Sources listing did not finish filling");
        // Folder names come first and the items of the current folder after them, so two windows
        // compare equal only with the same folder selected.
        for (const QListWidget* list : {gallery->albums_list(), gallery->image_list()})
            for (int row = 0; row < list->count(); ++row)
                shown << list->item(row)->text();
    }
    return shown;
}

void tst_ComponentPages::late_built_tab_shows_the_opened_project_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("from_the_file");  // a text only the opened project shows there
    QTest::newRow("Timeline") << "timeline" << "Added scene";
    QTest::newRow("Sources") << "sources" << "Harbour notes";
}

// Objective: a tab first built after Open, by the writer choosing it, shows the same as one built
// before Open and kept hidden through it; both show the opened file's content.
void tst_ComponentPages::late_built_tab_shows_the_opened_project()
{
    QFETCH(QString, key);
    QFETCH(QString, from_the_file);
    const QString path = saved_project([](MainWindow& window) {
        Project& project = window.session().project();
        project.books[0]->acts[0]->chapters[0]->scenes.append(std::make_shared<Scene>("Added scene"));
        project.gallery_albums.edit()["Research"] =
            ordered_json::array({new_source_item(SOURCE_NOTE, QStringLiteral("Harbour notes")),
                                 new_source_item(SOURCE_NOTE, QStringLiteral("Lantern notes"))});
    });
    QVERIFY(!path.isEmpty());

    // The early window builds the tab and then opens the file; the late one opens the file with
    // only a placeholder in the tab's place.
    auto early = shown_window();
    QVERIFY(built_tab_page(*early, key));
    early->session().open_project_with_path(path);
    auto late = shown_window();
    late->session().open_project_with_path(path);
    // Without this check the late tab might already have been built during Open, and both windows
    // would then test the same route.
    QVERIFY(qobject_cast<LazyTabPlaceholder*>(late->tab_page(key)));
    // Choosing the tab replaces the placeholder with the real page, so tab_page is asked again on
    // each poll and no pointer to the old widget is kept.
    for (MainWindow* window : {early.get(), late.get()}) {
        window->tabs()->setCurrentWidget(window->tab_page(key));
        QTRY_VERIFY(!qobject_cast<LazyTabPlaceholder*>(window->tab_page(key)));
        QCoreApplication::processEvents();
    }
    // The listing shows one folder at a time, so both windows pick the last one. Research was
    // added behind any folders already there, and with n folders the last row is n - 1.
    if (key == QLatin1String("sources"))
        for (MainWindow* window : {early.get(), late.get()})
            window->gallery_page()->albums_list()->setCurrentRow(
                int(window->session().project().gallery_albums.read().size()) - 1);
    // The text from the file is looked for first. Two empty lists would also be equal, so the
    // comparison of the windows means something only after that.
    const QStringList shown = shown_content(*late, key);
    QVERIFY2(shown.contains(from_the_file), qPrintable(shown.join(u'|')));
    QCOMPARE(shown_content(*early, key), shown);
}

// Objective: the planner, the mind map, the compass and the Atlas open a Sources item through the
// window: the tab is built when it is not yet, and the item is the one selected.
void tst_ComponentPages::source_item_opened_from_another_tab()
{
    auto window = shown_window();
    // The wanted note is put second in the folder, behind Harbour notes, so a page that merely
    // selected its first item would fail the check of selected_ids.
    const ordered_json wanted = new_source_item(SOURCE_NOTE, QStringLiteral("Lantern notes"));
    const QString id = json_string(wanted, "id");
    window->session().project().gallery_albums.edit()["Research"] =
        ordered_json::array({new_source_item(SOURCE_NOTE, QStringLiteral("Harbour notes")), wanted});
    QVERIFY(window->is_lazy_placeholder(window->tab_page("sources")));
    window->open_source_item(QStringLiteral("Research"), id);
    QVERIFY(window->gallery_page());
    QCOMPARE(window->tabs()->currentWidget(), window->gallery_page());
    QCOMPARE(window->gallery_page()->get_current_album(), std::optional<QString>(QStringLiteral("Research")));
    QCOMPARE(window->gallery_page()->selected_ids(), QStringList{id});
}

void tst_ComponentPages::imported_book_is_one_undo_step()
{
    auto window = shown_window();
    // A reference to the live list, so the sizes read after the import and after the undo show the
    // project as it is then.
    QList<std::shared_ptr<Book>>& books = window->session().project().books;
    const int before = books.size();
    auto book = std::make_shared<Book>("Imported Novel");
    window->add_imported_book(book, QStringLiteral("Import Word Document"));
    QCOMPARE(window->session().undo_stack().undoText(), QStringLiteral("Import Word Document"));
    QCOMPARE(books.size(), before + 1);
    QCOMPARE(books.last(), book);
    QVERIFY(window->context().outliner_model()._find_index(book).isValid());
    QCOMPARE(window->statusBar()->currentMessage(), QStringLiteral("Imported: Imported Novel"));
    QVERIFY(window->windowTitle().endsWith(" *"));

    // The undo has to take the book out of the outliner's model as well as the project; a row left
    // behind would point at a book the project no longer has.
    window->session().undo_stack().undo();
    QCOMPARE(books.size(), before);
    QVERIFY(!books.contains(book));
    QVERIFY(!window->context().outliner_model()._find_index(book).isValid());
    QVERIFY(fixture_->prompts.shown.isEmpty());
}

void tst_ComponentPages::null_imported_book_is_reported()
{
    auto window = shown_window();
    const int before = window->session().project().books.size();
    // A null book must leave the project and the undo stack alone and show one error box. The
    // count of 0 below depends on shown_window having cleared the stack.
    window->add_imported_book(nullptr, QStringLiteral("Import Word Document"));
    QCOMPARE(window->session().project().books.size(), before);
    QCOMPARE(window->session().undo_stack().count(), 0);
    QCOMPARE(fixture_->prompts.shown.size(), 1);
    QCOMPARE(fixture_->prompts.shown[0].kind, QStringLiteral("critical"));
    QCOMPARE(fixture_->prompts.shown[0].title, QStringLiteral("Import Error"));
    QCOMPARE(fixture_->prompts.shown[0].text, QStringLiteral("Invalid book object received."));
}

// Objective: File > Export > Word Document brings the Publisher to Quick Publish from another mode
// and writes the open project's book as a Word document, which our own reader opens.
void tst_ComponentPages::word_export_starts_from_the_menu()
{
    auto window = shown_window();
    auto* publisher = qobject_cast<PublisherWidget*>(built_tab_page(*window, "publisher"));
    // Starts from another content type, so the later check for Quick Publish proves that the menu
    // entry switched the mode.
    publisher->choose_content_type("Styled Book");
    const std::shared_ptr<Book> book = window->session().project().books.value(0);
    QVERIFY(book);
    fixture_->prompts.file_names.enqueue(fixture_->program.path("manuscript"));
    file_menu_action(*window, "Export", "Word Document…")->trigger();
    QCOMPARE(publisher->content_type(), QString("Quick Publish"));
    // The second prompt is the message that the file was saved, so waiting for it also makes sure
    // the document is complete before it is read back. The long timeout leaves room for the
    // export.
    QTRY_COMPARE_WITH_TIMEOUT(fixture_->prompts.shown.size(), 2, 20'000);
    QCOMPARE(fixture_->prompts.shown[0].title, QString("Save Word Document"));
    const QString path = fixture_->program.path("manuscript.docx");
    QCOMPARE(fixture_->prompts.shown[1].text, "Word document saved:\n" + path);
    QStringList texts;
    for (const DocxParagraph& paragraph : read_docx_paragraphs(path))
        texts.append(paragraph.text());
    QVERIFY2(texts.contains(book->name), qPrintable(texts.join(" | ")));
}

void tst_ComponentPages::final_draft_export_starts_from_the_menu()
{
    auto window = shown_window();
    QVERIFY(file_menu_action(*window, "Export", "Word Document…")->isEnabled());
    QVERIFY(file_menu_action(*window, "Import", "Word Document…")->isEnabled());
    QAction* export_fdx = file_menu_action(*window, "Export", "Final Draft (.fdx)…");
    QVERIFY(export_fdx);
    QVERIFY(export_fdx->isEnabled());
    // The options dialog is turned down, so a single recorded prompt also shows that no file
    // chooser follows a cancelled dialog.
    fixture_->prompts.dialog_answers.enqueue([](QDialog& dialog) { dialog.reject(); });
    export_fdx->trigger();
    QCOMPARE(fixture_->prompts.shown.size(), 1);
    QCOMPARE(fixture_->prompts.shown[0].kind, QStringLiteral("dialog"));
    QCOMPARE(fixture_->prompts.shown[0].title, QStringLiteral("Export Final Draft (.fdx)"));
}

// Objective: File > Export > Treatment (PDF) is live: the options, the file, then the open project's
// overview with its level labels is rendered and the writer is told where it went.
void tst_ComponentPages::treatment_export_runs_from_the_menu()
{
    auto window = shown_window();
    // Replaces the label for the scene level; it comes back in the heading line checked below,
    // which shows that the export uses the writer's own labels.
    window->context().settings().values["writing_unit_label"] = "Beat";
    Project& project = window->session().project();
    project.books[0]->name = "Tidewater";
    QStringList documents;
    // Stands in for the PDF renderer: it keeps the HTML for the checks and returns a few bytes, so
    // the test needs no real rendering and still gets a file on disk.
    window->treatment_export().set_pdf_render([&documents](const QString& html, const QString&, const PdfOptions&) {
        documents.append(html);
        return QByteArrayLiteral("%PDF-made-up");
    });
    QAction* entry = file_menu_action(*window, "Export", "Treatment (PDF)…");
    QVERIFY(entry && entry->isEnabled());
    fixture_->prompts.dialog_answers.enqueue([](QDialog& dialog) { dialog.accept(); });
    fixture_->prompts.file_names.enqueue(fixture_->program.path("overview.pdf"));
    // The spy is set up before the trigger, because the export might finish inside that call.
    QSignalSpy finished(&window->treatment_export(), &TreatmentExport::finished);
    entry->trigger();
    // The count is looked at first, since wait() only notices a signal that comes after it starts
    // and would run to its timeout if the export were already done.
    QVERIFY(finished.count() > 0 || finished.wait(20'000));
    QCOMPARE(fixture_->prompts.titles(), QStringList({"Export Treatment", "Export Treatment", "Treatment Exported"}));
    QVERIFY2(fixture_->prompts.shown[1].text.endsWith("/Tidewater — Treatment.pdf"),
             qPrintable(fixture_->prompts.shown[1].text));
    QCOMPARE(documents.size(), 1);
    QVERIFY(documents[0].contains("<h1>Tidewater</h1>"));
    const qsizetype scenes = project.get_flat_scenes().size();
    // The plural follows the count: 1 scene gives "Book · 1 Beat<br>" and 3 scenes give "Book · 3
    // Beats<br>".
    QVERIFY(documents[0].contains(QStringLiteral("Book · %1 Beat%2<br>").arg(scenes).arg(scenes == 1 ? "" : "s")));
    QVERIFY(QFileInfo::exists(fixture_->program.path("overview.pdf")));
}

// The writer's way in: the warning, the chooser, the progress while the packs are read, and one
// box for a good pack beside a bad one.
void tst_ComponentPages::asset_packs_import_from_the_menu()
{
    auto window = shown_window();
    // One pack with two entries: the style belongs in an asset folder and has to be unpacked,
    // while the one under icons/ lies outside them and has to be skipped and named in the summary.
    QByteArray archive;
    QBuffer buffer(&archive);
    buffer.open(QIODevice::WriteOnly);
    ZipWriter writer(buffer);
    writer.add("styles/harbour.json", R"({"p": {}})");
    writer.add("icons/search.svg", "<svg/>");
    // A zip archive ends with its directory of entries, so the bytes are complete only once the
    // writer is closed.
    writer.close();
    const QString good = fixture_->program.write("downloads/harbour.tvla", archive);
    const QString bad = fixture_->program.write("downloads/notes.tvla", "not a pack");
    fixture_->prompts.proceeds.enqueue(true);
    fixture_->prompts.file_lists.enqueue({good, bad});
    QAction* import = file_menu_action(*window, "Import", "Torvel Assets…");
    import->trigger();

    // The packs are read on a worker: the window goes on, its status bar showing how far, and a
    // second import waits for the first.
    auto* progress = window->statusBar()->findChild<QProgressBar*>();
    QVERIFY(progress);
    QVERIFY(progress->isVisible());
    QVERIFY(!import->isEnabled());
    // Only the warning and the file chooser so far. The checks since the trigger run without going
    // back to the event loop, so the result box cannot have come up yet.
    QCOMPARE(fixture_->prompts.shown.size(), 2);
    QSignalSpy progressed(progress, &QProgressBar::valueChanged);
    QTRY_COMPARE(fixture_->prompts.shown.size(), 3);
    QVERIFY(!progressed.isEmpty());
    QCOMPARE(progressed.last().at(0).toInt(), 100);
    QVERIFY(!progress->isVisible());
    QVERIFY(import->isEnabled());

    QFile style(fixture_->program.path("program/styles/harbour.json"));
    QVERIFY(style.open(QIODevice::ReadOnly));
    QCOMPARE(style.readAll(), QByteArray(R"({"p": {}})"));
    QVERIFY(!QFile::exists(fixture_->program.path("program/icons/search.svg")));
    QCOMPARE(fixture_->prompts.titles(),
             (QStringList{"Import Torvel Assets", "Import Torvel Assets", "Asset pack imported"}));
    QCOMPARE(fixture_->prompts.shown[0].text, QStringLiteral("Only import asset packs from trusted sources."));
    const QString summary = fixture_->prompts.shown[2].text;
    QCOMPARE(fixture_->prompts.shown[2].kind, QStringLiteral("information"));
    // The one file added is harbour.json. The summary names the skipped icon and the unreadable
    // pack further down, so one bad pack does not hold back the good one.
    QVERIFY(summary.startsWith("Imported 2 asset packs.\n\n• Files added: 1\n"));
    QVERIFY2(summary.contains("⚠ Skipped 1 entries outside the asset folders (") && summary.contains("icons/search.svg"),
             qPrintable(summary));
    QVERIFY(summary.contains("   • notes.tvla — not a valid Torvel asset (.tvla) file"));
}

void tst_ComponentPages::asset_import_ends_unless_the_warning_is_accepted()
{
    auto window = shown_window();
    fixture_->prompts.proceeds.enqueue(false);
    file_menu_action(*window, "Import", "Torvel Assets…")->trigger();
    // The refused warning is the only prompt, so the file chooser never opened; no file list is
    // queued for it either.
    QCOMPARE(fixture_->prompts.shown.size(), 1);
    QCOMPARE(fixture_->prompts.shown[0].kind, QStringLiteral("warning question"));
}

void tst_ComponentPages::screenplay_imports_add_one_undo_step_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QString>("undo_text");
    // Both scripts open with the same scene heading and both files are called harbour, so one set
    // of checks on the book and scene names serves both formats.
    QTest::newRow("Fountain") << "Fountain Script…" << "harbour.fountain"
                              << QByteArray("INT. DOCK - NIGHT\n\nRain.\n\nANNA\nWe go.\n")
                              << "Import Fountain Script";
    QTest::newRow("Final Draft") << "Final Draft Script…" << "harbour.fdx"
                                 << QByteArray("<FinalDraft><Content><Paragraph Type=\"Scene Heading\"><Text>INT. "
                                               "DOCK - NIGHT</Text></Paragraph><Paragraph Type=\"Action\"><Text>Rain."
                                               "</Text></Paragraph></Content></FinalDraft>")
                                 << "Import Final Draft Script";
}

void tst_ComponentPages::screenplay_imports_add_one_undo_step()
{
    QFETCH(QString, entry);
    QFETCH(QString, file);
    QFETCH(QByteArray, script);
    auto window = shown_window();
    QList<std::shared_ptr<Book>>& books = window->session().project().books;
    const int before = books.size();
    file_menu_action(*window, "Import", entry)->trigger();
    auto* importer = window->findChild<ImporterWindow*>();
    QVERIFY(importer && importer->isVisible() && importer->isWindow());
    importer->choose_file(fixture_->program.write(file, script));
    importer->import_script();

    // The book is added some time after import_script is called, so its arrival is polled for
    // before anything about it is checked.
    QTRY_COMPARE(books.size(), before + 1);
    QCOMPARE(books.last()->name, QStringLiteral("harbour"));
    QCOMPARE(window->statusBar()->currentMessage(), QStringLiteral("Imported: harbour"));
    // The empty default makes a missing setting fail as a plain comparison instead of an
    // exception.
    QCOMPARE(window->settings().values.value("project_type_label", std::string()), std::string("Screenplay"));
    QCOMPARE(window->settings().values.value("default_writer_mode", std::string()), std::string("Script"));
    // QTEST fetches the undo_text column by its name, which is why it has no QFETCH above.
    QTEST(window->session().undo_stack().undoText(), "undo_text");
    window->session().undo_stack().undo();
    QCOMPARE(books.size(), before);
    window->session().undo_stack().redo();
    QCOMPARE(books.size(), before + 1);
    // Read after the redo, so it also shows that the book comes back with its acts, chapters and
    // scenes and not just as a name.
    QCOMPARE(books.last()->acts[0]->chapters[0]->scenes[0]->name, QStringLiteral("INT. DOCK - NIGHT"));
    QVERIFY(fixture_->prompts.shown.isEmpty());
}

// The .moc include after this is needed because the Q_OBJECT class is defined in a .cpp file, so
// its meta-object code has to be compiled in here.
TORVEL_TEST_MAIN(tst_ComponentPages)
#include "tst_component_pages.moc"
