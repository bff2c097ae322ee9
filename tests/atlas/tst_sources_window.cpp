// Objective: the Sources tab as a writer reaches it in the window: the lazy tab builds the real
// page over the project's folders; folder moves, added notes and imported pictures mark the
// project changed and survive a save and reopen (the pictures byte for byte); New and Open show
// the new project's folders; Copy fills the window's sources clipboard; the outliner's current
// object drives the link button; a tab built in slices by the trickle, clicked at any point of
// its build, shows and behaves as one built at once, and follows the outliner; a long listing's
// tiles, made over several turns, end as the whole listing, a newer listing replacing an older
// one still filling, and Ctrl+A meanwhile selects every listed item.
#include "app/lazy_tabs.h"
#include "app/main_window.h"
#include "atlas/gallery_host.h"
#include "atlas/gallery_widget.h"
#include "atlas/sources_preview_pane.h"
#include "atlas/sources_tool_button.h"
#include "model/source_items.h"
#include "outline/outliner_tree_view.h"
#include "platform/clock.h"
#include "support/fixture_file.h"
#include "support/test_main.h"
#include "support/ticking_clock.h"
#include "support/window_fixture.h"
#include "writer/note_scene_editor.h"
#include "writer/oversized_text_view.h"
#include "writer/persistent_font_text_edit.h"
#include "writer/text_preparation.h"

#include <QBuffer>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QThreadPool>
#include <QtTest>

#include <functional>

namespace {

// Two folders of notes, tables and a styled box; the first note is linked to `linked_id`.
ordered_json research_folders(const std::string& linked_id)
{
    // Every item starts from new_source_item, which also gives it the id that tests later read
    // back, and only the fields a test needs are set on top. Links hold plain ids, so the caller
    // decides which outliner row the first note belongs to.
    ordered_json lighthouse = new_source_item("note", "Lighthouse keeper");
    lighthouse["html"] = "<p>Keeps a log of every ship</p>";
    lighthouse["links"] = ordered_json::array({linked_id});
    lighthouse["tags"] = ordered_json::array({"coast"});
    ordered_json tides = new_source_item("table", "Tide table");
    tides["rows"] = ordered_json::array({ordered_json::array({"High", "06:10"})});
    ordered_json warning = new_source_item("styled_box", "Storm warning");
    ordered_json ferry = new_source_item("note", "Ferry times");
    ferry["html"] = "<p>Twice a day in winter</p>";
    // The order is part of the fixture: ordered_json keeps keys as inserted, so Harbour is the
    // first folder a page lists. Tests also count on the positions inside: Harbour 0 is the linked
    // note, Harbour 1 the table and Island 0 the ferry note.
    return {{"Harbour", ordered_json::array({lighthouse, tides, warning})}, {"Island", ordered_json::array({ferry})}};
}

// `count` notes named "{prefix} n", every third tagged "tide".
ordered_json many_notes(const QString& prefix, int count)
{
    ordered_json notes = ordered_json::array();
    for (int n = 0; n < count; ++n) {
        notes.push_back(new_source_item("note", QStringLiteral("%1 %2").arg(prefix).arg(n)));
        // Numbers 0, 3, 6 and so on get the tag, so 1,500 notes hold 500 tagged ones. The tag
        // search test repeats this same rule to work out what it expects, so the two must change
        // together.
        if (n % 3 == 0)
            notes.back()["tags"] = ordered_json::array({"tide"});
    }
    return notes;
}

// The ids of the item list's tiles, in order.
QStringList tile_ids(GalleryWidget& gallery)
{
    // Reads the tiles that exist at this moment, through the id each one carries in Qt::UserRole.
    // While a long listing is filling this can be shorter than listed_ids(), which is why tests
    // compare the two once the filling should be over.
    QStringList ids;
    for (int row = 0; row < gallery.image_list()->count(); ++row)
        ids.append(gallery.image_list()->item(row)->data(Qt::UserRole).toString());
    return ids;
}

// The ids of `folder`'s items whose names pass `keep`.
QStringList ids_in(const ordered_json& albums, const std::string& folder, const std::function<bool(int)>& keep)
{
    // The callback is given the item's position in the folder, counted from 0, which for folders
    // made by many_notes is also the number in its name. The folder has to exist, since a lookup
    // in a const JSON object does not add a missing key.
    QStringList ids;
    for (std::size_t n = 0; n < albums[folder].size(); ++n)
        if (keep(int(n)))
            ids.append(json_string(albums[folder][n], "id"));
    return ids;
}

// What the writer sees of a Sources page: its folders, the current one, its listed items and
// what the preview shows.
QStringList page_state(GalleryWidget& gallery)
{
    // One entry per folder comes first, then four fixed ones, so a project with two folders gives
    // six. Two pages are compared by these lists alone, so anything else that must match between
    // them has to be added here.
    QStringList state;
    for (int row = 0; row < gallery.albums_list()->count(); ++row)
        state.append(QStringLiteral("folder ") + gallery.albums_list()->item(row)->text());
    state.append(QStringLiteral("current ") + gallery.get_current_album().value_or(QStringLiteral("(none)")));
    state.append(QStringLiteral("listed ") + gallery.listed_ids().join(QLatin1Char(',')));
    state.append(QStringLiteral("preview page %1").arg(gallery.preview()->currentIndex()));
    // Asks whether the bar would show if the page itself were shown. Plain isVisible() would be
    // false for a page that was never put on screen, and such a page could then not be compared
    // with one inside a window.
    state.append(QStringLiteral("tags bar %1").arg(gallery.tags_bar()->isVisibleTo(&gallery)));
    return state;
}

// Selects the outliner row whose path from the top is `rows`.
void select_outliner_row(MainWindow& window, const QList<int>& rows)
{
    // An invalid index stands for the root, and each row is looked up under the index found before
    // it. So {0} is the first top row, the book, and {0, 0, 0, 0} goes three levels further down
    // to the first scene.
    QModelIndex index;
    for (const int row : rows)
        index = window.outliner()->model()->index(row, 0, index);
    window.outliner()->setCurrentIndex(index);
}

// Clicks the row of the item `id` in the item list, as the writer selects it.
void click_item(GalleryWidget& gallery, const QString& id)
{
    // Works on the tiles already made, so for a long listing the caller waits until the wanted
    // tile exists. The click goes to the viewport because visualItemRect answers in viewport
    // coordinates. When no tile matches, QFAIL marks the test as failed but returns from this
    // helper alone, and the calling test runs on.
    QListWidget* list = gallery.image_list();
    for (int row = 0; row < list->count(); ++row)
        if (list->item(row)->data(Qt::UserRole).toString() == id) {
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
            return;
        }
    QFAIL("the item is not listed");
}

}  // namespace

// Each test, and each data row of a test, gets its own WindowFixture from init(). Windows made
// from one fixture share its program folder, which is how a second window can open what the first
// one saved. Dialogs are answered from the fixture's prompt queues, so an answer must be queued
// before the call that asks for it.
class tst_SourcesWindow : public QObject {
    Q_OBJECT
private slots:
    void init() { fixture_ = std::make_unique<WindowFixture>(); }
    void cleanup()
    {
        // Windows are locals of the test functions, so they are gone before the fixture they came
        // from is dropped. The clock is reset for every test, because window_with_long_folders
        // installs one for the whole process and it would otherwise carry over into the next test.
        fixture_.reset();
        install_clock(nullptr);
    }
    void the_tab_is_the_real_page();
    void folder_order_and_items_survive_save_and_reopen();
    void new_project_shows_its_own_folders();
    void copy_fills_the_window_clipboard();
    void outliner_ids_include_the_ancestors();
    void tab_clicked_during_its_build_shows_as_built_whole_data();
    void tab_clicked_during_its_build_shows_as_built_whole();
    void tab_built_by_the_trickle_follows_the_outliner();
    void long_notes_show_once_ready_data();
    void long_notes_show_once_ready();
    void a_note_loading_loses_nothing_data();
    void a_note_loading_loses_nothing();
    void long_listings_fill_to_the_whole_listing_data();
    void long_listings_fill_to_the_whole_listing();
    void a_second_folder_switch_replaces_the_first();
    void select_all_while_filling_selects_every_item();

private:
    std::unique_ptr<MainWindow> shown_window() const;
    static GalleryWidget* gallery_of(MainWindow& window);
    bool save(MainWindow& window, const QString& name) const;
    // A shown window whose Sources folders hold 1,500, 1,500 and 3 notes, on a ticking clock.
    std::unique_ptr<MainWindow> window_with_long_folders() const;

    // The helpers are const yet still queue prompts and make windows through this pointer, since
    // the constness of a unique_ptr does not reach the object it owns.
    std::unique_ptr<WindowFixture> fixture_;
};

std::unique_ptr<MainWindow> tst_SourcesWindow::shown_window() const
{
    // Each call makes a separate window with a new project. The reopen tests call it a second
    // time, so what they then check can have come only from the saved file and not from the first
    // window's memory.
    auto window = fixture_->make_window();
    window->session().new_project();
    window->resize(1366, 768);
    window->show();
    return window;
}

GalleryWidget* tst_SourcesWindow::gallery_of(MainWindow& window)
{
    // Selecting the tab comes first, as a writer would do it. The page is then asked for again: if
    // it is still a placeholder it is built on the spot, and if not, the cast gives null and the
    // step is skipped. The result is read from the window last, because the page does not exist
    // before the build.
    window.tabs()->setCurrentWidget(window.tab_page("sources"));
    if (auto* placeholder = qobject_cast<LazyTabPlaceholder*>(window.tab_page("sources")))
        placeholder->materialize();
    return window.gallery_page();
}

bool tst_SourcesWindow::save(MainWindow& window, const QString& name) const
{
    // The file name is queued before saving so that the save prompt finds its answer. A name
    // without an extension ends up as a .tvl file: "sources" is reopened as sources.tvl.
    fixture_->prompts.file_names.enqueue(fixture_->program.path(name));
    return window.session().save_project();
}

void tst_SourcesWindow::the_tab_is_the_real_page()
{
    // Goes around shown_window() so that the placeholder, and the absence of a page, can be
    // checked before anything is shown. The folder is put into the project at this stage too, so
    // the page has to find it while it is being built.
    auto window = fixture_->make_window();
    QVERIFY(qobject_cast<LazyTabPlaceholder*>(window->tab_page("sources")));
    QVERIFY(!window->gallery_page());
    window->session().project().gallery_albums.edit()["Clippings"] = ordered_json::array();
    window->show();
    GalleryWidget* gallery = gallery_of(*window);
    QVERIFY(gallery);
    // Compares addresses, not contents: the page must read the project's own record, as an equal
    // copy would miss later changes.
    QCOMPARE(&gallery->album_images(), &window->session().project().gallery_albums.read());
    QCOMPARE(gallery->get_current_album(), std::optional<QString>(QStringLiteral("Clippings")));
    QVERIFY(window->sources_clipboard().isEmpty());
}

void tst_SourcesWindow::folder_order_and_items_survive_save_and_reopen()
{
    QImage picture(64, 32, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    const QString picture_path = fixture_->program.path("blue_door.png");
    picture.save(picture_path);

    auto window = shown_window();
    GalleryWidget* gallery = gallery_of(*window);
    // Building the page must not count as a change. Without this check, the dirty test after the
    // folders are added could pass for the wrong reason.
    QVERIFY(!window->session()._is_project_dirty());
    for (const char* folder : {"Places", "People"}) {
        fixture_->prompts.file_names.enqueue(QString::fromLatin1(folder));
        gallery->add_folder();
    }
    QVERIFY(window->session()._is_project_dirty());
    // Takes People from row 1 up to row 0, which pushes Places down to row 1. The moved folder has
    // to stay current, because the note and the picture added next go into whichever folder is
    // current.
    gallery->move_folder(1, -1);
    QCOMPARE(gallery->get_current_album(), std::optional<QString>(QStringLiteral("People")));
    fixture_->prompts.file_names.enqueue(QStringLiteral("Aunt Mae"));
    gallery->add_item(QStringLiteral("note"));
    fixture_->prompts.file_lists.enqueue({picture_path});
    gallery->add_file();
    // The import finishes in the background, so the picture is not certain to be in the folder
    // until this returns. The next line reads it at index 1, after the note at index 0, and keeps
    // a copy of its stored text to compare with the reopened project.
    gallery->file_imports().wait_for_pending();
    const std::string stored_picture = window->session().project().gallery_albums.read()["People"][1]["b64"];
    QVERIFY(save(*window, "sources"));

    auto reopened = shown_window();
    reopened->session().open_project_with_path(fixture_->program.path("sources.tvl"));
    GalleryWidget* shown = gallery_of(*reopened);
    QCOMPARE(shown->albums_list()->count(), 2);
    QCOMPARE(shown->albums_list()->item(0)->text(), QStringLiteral("People"));
    QCOMPARE(shown->albums_list()->item(1)->text(), QStringLiteral("Places"));
    QCOMPARE(shown->image_list()->count(), 2);
    QCOMPARE(shown->image_list()->item(0)->text(), QStringLiteral("Aunt Mae"));
    // The picture's name is derived from its file: blue_door.png is listed as "blue door".
    QCOMPARE(shown->image_list()->item(1)->text(), QStringLiteral("blue door"));
    const ordered_json& albums = reopened->session().project().gallery_albums.read();
    QCOMPARE(albums["People"][1]["b64"].get<std::string>(), stored_picture);
    QVERIFY(!reopened->session()._is_project_dirty());
}

void tst_SourcesWindow::new_project_shows_its_own_folders()
{
    auto window = shown_window();
    GalleryWidget* gallery = gallery_of(*window);
    fixture_->prompts.file_names.enqueue(QStringLiteral("Scratch"));
    gallery->add_folder();
    QVERIFY(save(*window, "scratch"));
    // The same page pointer is used through New and Open, so the page has to survive both and turn
    // to the new project's record by itself. The address check proves it no longer reads the old
    // record, and the empty list and missing current folder prove it has redrawn.
    window->session().new_project();
    QCOMPARE(&gallery->album_images(), &window->session().project().gallery_albums.read());
    QCOMPARE(gallery->albums_list()->count(), 0);
    QVERIFY(!gallery->get_current_album());
    window->session().open_project_with_path(fixture_->program.path("scratch.tvl"));
    QCOMPARE(gallery->albums_list()->count(), 1);
    QCOMPARE(gallery->get_current_album(), std::optional<QString>(QStringLiteral("Scratch")));
}

void tst_SourcesWindow::copy_fills_the_window_clipboard()
{
    auto window = shown_window();
    ordered_json note = new_source_item("note", "Clue");
    note["html"] = "<p>The key is under the mat</p>";
    window->session().project().gallery_albums.edit()["Case"] = ordered_json::array({note});
    GalleryWidget* gallery = gallery_of(*window);
    gallery->image_list()->item(0)->setSelected(true);
    gallery->copy_selected_to_sources_clipboard();
    QCOMPARE(window->sources_clipboard().size(), 1);
    // The clipboard holds the note in a simpler form than the project does: the paragraph tags are
    // gone and the paragraph's end has become a line break.
    QCOMPARE(window->sources_clipboard().first().html, QStringLiteral("The key is under the mat<br>"));
}

void tst_SourcesWindow::outliner_ids_include_the_ancestors()
{
    auto window = shown_window();
    GalleryWidget* gallery = gallery_of(*window);
    QTreeView* outliner = window->outliner();
    outliner->clearSelection();
    QVERIFY(gallery->host().outliner_current_ids().isEmpty());
    const Project& project = window->session().project();
    const auto scene = project.get_flat_scenes().first();
    QModelIndex index = outliner->model()->index(0, 0);
    // Follows first children down to a row that has none, which is the project's first scene. The
    // four ids are that scene, the two levels around it and the book, ordered from the inside out.
    while (outliner->model()->rowCount(index) > 0)
        index = outliner->model()->index(0, 0, index);
    outliner->setCurrentIndex(index);
    const QStringList ids = gallery->host().outliner_current_ids();
    QCOMPARE(ids.size(), 4);
    QCOMPARE(ids.first(), scene->id);
    QCOMPARE(ids.last(), project.books.first()->id);

    ordered_json note = new_source_item("note", "Clue");
    window->session().project().gallery_albums.edit()["Case"] = ordered_json::array({note});
    // The folder was put into the project behind the page's back, after the page was built, so the
    // page must be told to read the folders again before it has a tile to select.
    gallery->load_gallery();
    gallery->image_list()->item(0)->setSelected(true);
    gallery->link_button()->click();
    // Just the scene's own id is stored, although the host reports four. The ancestors serve to
    // match existing links and are not written as new ones.
    QCOMPARE(json_string_list(window->session().project().gallery_albums.read()["Case"][0], "links"),
             QStringList{scene->id});
    QVERIFY(gallery->link_button()->isChecked());
}

void tst_SourcesWindow::tab_clicked_during_its_build_shows_as_built_whole_data()
{
    // A whole build takes three slices: the shell, the folders and the swap. The rows therefore
    // stop the build at every point before the swap, and the click has to supply whatever is left.
    QTest::addColumn<int>("slices_before_click");
    QTest::newRow("nothing built") << 0;
    QTest::newRow("its shell") << 1;
    QTest::newRow("all but the swap") << 2;
}

// Objective: the writer clicking Sources while the trickle has built only part of it gets the
// complete tab at once: the same folders, list and preview as a tab built whole, and the same
// answers to selecting an item.
void tst_SourcesWindow::tab_clicked_during_its_build_shows_as_built_whole()
{
    QFETCH(int, slices_before_click);
    auto window = shown_window();
    window->session().project().gallery_albums = research_folders(window->session().project().get_flat_scenes().first()->id.toStdString());
    auto* placeholder = qobject_cast<LazyTabPlaceholder*>(window->tab_page("sources"));
    QVERIFY(placeholder);
    for (int i = 0; i < slices_before_click; ++i)
        QVERIFY(placeholder->build_slice());
    // The swap has not happened yet in any of the rows, so what the window shows from here on is
    // due to the click and not to the slices built above.
    QVERIFY(window->is_lazy_placeholder(window->tab_page("sources")));

    window->tabs()->setCurrentWidget(placeholder);
    QTRY_VERIFY(window->gallery_page());
    GalleryWidget& clicked = *window->gallery_page();
    QCOMPARE(window->tabs()->currentWidget(), &clicked);

    // The reference page is built in one go over the same host, so both pages read the same
    // project and any difference between them comes from the way they were built. It is never
    // shown.
    GalleryWidget whole(clicked.host());
    const QStringList expected = page_state(whole);
    QCOMPARE(expected.size(), 6);
    QCOMPARE(expected.first(), QStringLiteral("folder Harbour"));
    QCOMPARE(page_state(clicked), expected);

    const ordered_json& ferry = window->session().project().gallery_albums.read()["Island"][0];
    const QString ferry_id = json_string(ferry, "id");
    // Both pages take the same steps, including a request for an id that does not exist. That
    // request has to answer false, and the states compared after the loop must still be equal, so
    // it may not upset one page more than the other.
    for (GalleryWidget* page : {&whole, &clicked}) {
        QVERIFY(page->select_source_item(QStringLiteral("Island"), ferry_id));
        QCOMPARE(page->preview()->currentIndex(), int(SourcesPreviewPane::PREVIEW_NOTE));
        QCOMPARE(page->selected_ids(), QStringList{ferry_id});
        QVERIFY(!page->select_source_item(QStringLiteral("Island"), QStringLiteral("no-such-item")));
    }
    QCOMPARE(page_state(clicked), page_state(whole));
    QVERIFY(clicked.preview()->note_editor()->get_note_html().contains(QLatin1String("Twice a day in winter")));
}

// Objective: a tab built by the background trickle, not by a click, follows the outliner as the
// writer moves through it: with Filter by Outliner on, a scene lists what is linked to it or to
// its book, and the book alone lists only what is linked to the book.
void tst_SourcesWindow::tab_built_by_the_trickle_follows_the_outliner()
{
    auto window = shown_window();
    const Project& project = window->session().project();
    window->session().project().gallery_albums = research_folders(project.get_flat_scenes().first()->id.toStdString());
    ordered_json& harbour = window->session().project().gallery_albums.edit()["Harbour"];
    // The table is linked to the book while the first note is linked to the scene, and the storm
    // warning has no links. The three cases let the outliner filter tell a direct link, a link
    // through an ancestor and no link apart.
    harbour[1]["links"] = ordered_json::array({project.books.first()->id.toStdString()});
    const QString lighthouse = json_string(harbour[0], "id");
    const QString tides = json_string(harbour[1], "id");

    LazyTabPrewarmScheduler trickle({qobject_cast<LazyTabPlaceholder*>(window->tab_page("sources"))}, 1);
    int slices = 0;
    // Connected before start() so that no slice goes uncounted.
    connect(&trickle, &LazyTabPrewarmScheduler::slice_built, this, [&] { ++slices; });
    trickle.start();
    QTRY_VERIFY(window->gallery_page());
    QCOMPARE(slices, 3);  // the shell, the folders and the swap, each in a turn of its own
    GalleryWidget* gallery = window->gallery_page();
    QVERIFY(window->tabs()->currentWidget() != gallery);

    gallery->outliner_filter_button()->click();
    // On the scene the outliner ids include its ancestors, so the note linked to the scene and the
    // table linked to the book are both listed. On the book the scene's id is no longer among
    // them, which leaves the table alone.
    select_outliner_row(*window, {0, 0, 0, 0});
    QCOMPARE(gallery->host().outliner_current_ids().first(), project.get_flat_scenes().first()->id);
    QCOMPARE(gallery->listed_ids(), (QStringList{lighthouse, tides}));
    select_outliner_row(*window, {0});
    QCOMPARE(gallery->listed_ids(), QStringList{tides});

    window->tabs()->setCurrentWidget(gallery);
    // The list still holds the book's single match, so item 0 is the table. The link button shows
    // as checked because that table is linked to the row now current, the book.
    gallery->image_list()->item(0)->setSelected(true);
    QVERIFY(gallery->link_button()->isChecked());
    QCOMPARE(gallery->preview()->currentIndex(), int(SourcesPreviewPane::PREVIEW_TABLE));
}

void tst_SourcesWindow::long_notes_show_once_ready_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<bool>("editable");
    const QString words = QStringLiteral("harbour lantern ");
    // The repeat count puts the text over the limit whatever the limit is. The phrase has 16
    // characters; for a limit of 1,007 the division gives 62, so 64 repeats make 1,024 characters,
    // or 1,023 once the last space is trimmed. With one repeat fewer the trimmed text would be
    // exactly 1,007 and not above it.
    QTest::newRow("one paragraph too long to edit")
        << QStringLiteral("<p>%1</p>").arg(words.repeated(int(MAX_EDITABLE_PARAGRAPH / words.size()) + 2).trimmed())
        << false;
    QString paragraphs;
    for (int i = 0; i < 3000; ++i)
        paragraphs += QStringLiteral("<p>The ferry leaves at dawn, trip %1.</p>").arg(i);
    QTest::newRow("long, in paragraphs") << paragraphs << true;
}

// Objective: a note long enough to be made ready off the GUI thread shows once ready: meanwhile
// its page takes no typing and stores nothing; a note too large to edit shows read only, on a
// page of its own that says so, and is saved exactly as stored whatever keys the writer presses;
// a long note that can be edited takes typing, which is saved. Selecting a note copies none of the
// project's records.
void tst_SourcesWindow::long_notes_show_once_ready()
{
    QFETCH(QString, html);
    QFETCH(bool, editable);
    // Guards the premise of the test: if this text were loaded at once, there would be no pending
    // state to look at and the checks below would mean nothing.
    QVERIFY(loads_off_the_gui_thread(html));
    auto window = shown_window();
    ordered_json note = new_source_item("note", "Imported");
    note["html"] = html.toStdString();
    const QString id = json_string(note, "id");
    window->session().project().gallery_albums.edit()["Research"] = ordered_json::array({note});
    GalleryWidget* gallery = gallery_of(*window);
    gallery->load_gallery();
    SourcesPreviewPane& pane = *gallery->preview();

    // Looking at the note takes no copy of the records a save may share.
    const SharedRecord saved_albums = window->session().project().gallery_albums;
    click_item(*gallery, id);
    QCOMPARE(&window->session().project().gallery_albums.read(), &saved_albums.read());
    QVERIFY(pane.note_pending());
    QCOMPARE(pane.currentIndex(), int(SourcesPreviewPane::PREVIEW_NOTE));
    PersistentFontTextEdit* editor = pane.note_editor()->editor;
    QVERIFY(editor->isReadOnly());
    QCOMPARE(editor->placeholderText(), QStringLiteral("Loading…"));
    // Typed while the editor is read only, so these letters must vanish. The editable row looks
    // for them again in the saved file.
    QTest::keyClicks(editor, "early");
    QTRY_VERIFY(!pane.note_pending());

    if (editable) {
        QCOMPARE(pane.currentIndex(), int(SourcesPreviewPane::PREVIEW_NOTE));
        QVERIFY(!editor->isReadOnly());
        QVERIFY(editor->toPlainText().startsWith(QStringLiteral("The ferry leaves at dawn, trip 0.")));
        editor->moveCursor(QTextCursor::Start);
        QTest::keyClicks(editor, "Note: ");
    } else {
        QCOMPARE(pane.currentIndex(), int(SourcesPreviewPane::PREVIEW_OVERSIZED_NOTE));
        OversizedTextView* view = pane.oversized_note_page();
        QVERIFY(view->lines_view()->isReadOnly());
        QVERIFY(view->notice()->text().startsWith(QStringLiteral("This text is too large to edit here")));
        // The view lays the text out in lines of its own, so line breaks are taken out before
        // comparing it with the plain text of the note.
        QCOMPARE(view->lines_view()->toPlainText().remove(QLatin1Char('\n')),
                 QTextDocumentFragment::fromHtml(html).toPlainText());
        view->lines_view()->setFocus();
        QTest::keyClicks(view->lines_view(), "abc");
        QTest::keyClick(view->lines_view(), Qt::Key_Delete);
    }
    QVERIFY(save(*window, "notes"));

    auto reopened = shown_window();
    reopened->session().open_project_with_path(fixture_->program.path("notes.tvl"));
    // Read from the file through a second window, so this is what was really stored. The unedited
    // giant has to match its source to the character, while the edited note only has to contain
    // the typed words, as its HTML is written anew.
    const QString stored = json_string(reopened->session().project().gallery_albums.read()["Research"][0], "html");
    if (editable) {
        QVERIFY(stored.contains(QStringLiteral("Note: The ferry leaves at dawn, trip 0.")));
        QVERIFY(!stored.contains(QStringLiteral("early")));
    } else {
        QCOMPARE(stored, html);
    }
}

void tst_SourcesWindow::a_note_loading_loses_nothing_data()
{
    QTest::addColumn<bool>("switch_away");
    QTest::newRow("Ctrl+S while it loads") << false;
    QTest::newRow("another note chosen, typed in and saved while it loads") << true;
}

// Objective: a writer need not wait for a note too large to edit: Ctrl+S pressed while it is made
// ready saves it exactly as stored, and another note chosen meanwhile shows, takes typing and is
// saved with it, and is not replaced when the first one is ready.
void tst_SourcesWindow::a_note_loading_loses_nothing()
{
    QFETCH(bool, switch_away);
    const QString words = QStringLiteral("harbour lantern ");
    const QString giant_html =
        QStringLiteral("<p>%1</p>").arg(words.repeated(int(MAX_EDITABLE_PARAGRAPH / words.size()) + 2).trimmed());
    auto window = shown_window();
    ordered_json giant = new_source_item("note", "Imported");
    giant["html"] = giant_html.toStdString();
    ordered_json ferry = new_source_item("note", "Ferry times");
    ferry["html"] = "<p>Twice a day in winter</p>";
    const QString giant_id = json_string(giant, "id");
    const QString ferry_id = json_string(ferry, "id");
    window->session().project().gallery_albums.edit()["Research"] = ordered_json::array({giant, ferry});
    GalleryWidget* gallery = gallery_of(*window);
    gallery->load_gallery();
    // Gives the project its file early. No file name is queued for the Ctrl+S further down, so
    // that save has to go to a known file without asking.
    QVERIFY(save(*window, "notes.tvl"));
    // Qt delivers keyboard shortcuts in the active window, so Ctrl+S would do nothing without this
    // wait.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    SourcesPreviewPane& pane = *gallery->preview();

    click_item(*gallery, giant_id);
    QVERIFY(pane.note_pending());
    if (switch_away) {
        click_item(*gallery, ferry_id);
        PersistentFontTextEdit* editor = pane.note_editor()->editor;
        QVERIFY(!editor->isReadOnly());
        editor->setFocus();
        editor->moveCursor(QTextCursor::Start);
        QTest::keyClicks(editor, "Ask the harbour master. ");
    }
    // In the row that types nothing, merely looking at a note leaves the project unchanged, so the
    // change is marked by hand to give Ctrl+S something to save.
    window->session().mark_project_changed();
    // The spy is set up before the key press, or a quick save could send its signal unseen.
    QSignalSpy saved(&window->session(), &ProjectSession::project_saved);
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window.get(), Qt::Key_S,
                    Qt::ControlModifier);
    QVERIFY(saved.wait(10000));
    // Lets the preparation of the giant note finish, then delivers its result to the window. Only
    // after both steps does it mean something that the ferry note is still shown: a late result
    // has had its chance to replace it.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();

    const ordered_json stored = read_tvl_dict(fixture_->program.path("notes.tvl"));
    const ordered_json& folder = stored["gallery_albums"]["Research"];
    QCOMPARE(json_string(folder[0], "html"), giant_html);
    if (switch_away) {
        QCOMPARE(pane.shown_id(), ferry_id);
        QCOMPARE(pane.currentIndex(), int(SourcesPreviewPane::PREVIEW_NOTE));
        QVERIFY(pane.note_editor()->editor->toPlainText().startsWith(QStringLiteral("Ask the harbour master. ")));
        QVERIFY(json_string(folder[1], "html").contains(QStringLiteral("Ask the harbour master. Twice a day")));
    } else {
        QCOMPARE(pane.currentIndex(), int(SourcesPreviewPane::PREVIEW_OVERSIZED_NOTE));
    }
}


std::unique_ptr<MainWindow> tst_SourcesWindow::window_with_long_folders() const
{
    auto window = shown_window();
    // The clock goes in before the page is built, so the listing work runs on it from the start.
    // cleanup() takes it out again.
    install_clock(std::make_unique<TickingClock>());
    ordered_json& albums = window->session().project().gallery_albums.edit();
    // Starts from an empty object so that no other folder gets in. The folders then stand at rows
    // 0, 1 and 2, which the folder switch test clicks by number, and hold 3,003 notes together,
    // the total the Ctrl+A test expects.
    albums = ordered_json::object();
    albums["Harbour"] = many_notes(QStringLiteral("Harbour"), 1500);
    albums["Island"] = many_notes(QStringLiteral("Island"), 1500);
    albums["Lighthouse"] = many_notes(QStringLiteral("Lighthouse"), 3);
    return window;
}

void tst_SourcesWindow::long_listings_fill_to_the_whole_listing_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<bool>("tagged_only");
    // The three rows expect 1,500, 3,003 and 500 tiles. The search is typed as TIDE while the tag
    // is stored as tide, so that row also needs the match to ignore case.
    QTest::newRow("open") << "open" << QStringList{"Harbour"} << false;
    QTest::newRow("filter by folder off") << "all folders" << QStringList{"Harbour", "Island", "Lighthouse"} << false;
    QTest::newRow("tag search") << "search" << QStringList{"Harbour"} << true;
}

void tst_SourcesWindow::long_listings_fill_to_the_whole_listing()
{
    QFETCH(QString, action);
    QFETCH(QStringList, folders);
    QFETCH(bool, tagged_only);
    auto window = window_with_long_folders();
    GalleryWidget* gallery = gallery_of(*window);
    QVERIFY(gallery);
    if (action == QLatin1String("all folders")) {
        QTest::mouseClick(gallery->folder_filter_button(), Qt::LeftButton);
    } else if (action == QLatin1String("search")) {
        QTest::mouseClick(gallery->tag_filter_button(), Qt::LeftButton);
        gallery->tag_filter_field()->setFocus();
        QTest::keyClicks(gallery->tag_filter_field(), QStringLiteral("TIDE"));
        QTest::keyClick(gallery->tag_filter_field(), Qt::Key_Return);
    }
    QStringList expected;
    for (const QString& folder : folders)
        expected += ids_in(gallery->album_images(), folder.toStdString(),
                           [&](int n) { return !tagged_only || n % 3 == 0; });
    // Waits for the count first, since tiles arrive over several turns of the event loop. One more
    // turn follows so that a surplus tile would show up before the ids are compared in order.
    QTRY_COMPARE(gallery->image_list()->count(), expected.size());
    QCoreApplication::processEvents();
    QCOMPARE(tile_ids(*gallery), expected);
    QCOMPARE(gallery->listed_ids(), expected);
    QVERIFY(gallery->selected_ids().isEmpty());
    click_item(*gallery, expected.last());
    QCOMPARE(gallery->selected_ids(), QStringList{expected.last()});
    QCOMPARE(gallery->preview()->currentIndex(), int(SourcesPreviewPane::PREVIEW_NOTE));
}

void tst_SourcesWindow::a_second_folder_switch_replaces_the_first()
{
    auto window = window_with_long_folders();
    GalleryWidget* gallery = gallery_of(*window);
    QVERIFY(gallery);
    QListWidget* folders = gallery->albums_list();
    // Island's 1,500 tiles are still to be made when the next click asks for Lighthouse, because
    // the test does not wait for the list between the two.
    QTest::mouseClick(folders->viewport(), Qt::LeftButton, {}, folders->visualItemRect(folders->item(1)).center());
    QCOMPARE(gallery->get_current_album(), std::optional<QString>(QStringLiteral("Island")));
    QTest::mouseClick(folders->viewport(), Qt::LeftButton, {}, folders->visualItemRect(folders->item(2)).center());
    QCOMPARE(gallery->get_current_album(), std::optional<QString>(QStringLiteral("Lighthouse")));
    const QStringList lighthouse = ids_in(gallery->album_images(), "Lighthouse", [](int) { return true; });
    QTRY_COMPARE(tile_ids(*gallery), lighthouse);
    // The first match could be a lucky moment, so twenty more turns give any leftover work for
    // Island the chance to add its tiles. The list must still hold Lighthouse's three.
    for (int turn = 0; turn < 20; ++turn)
        QCoreApplication::processEvents();
    QCOMPARE(tile_ids(*gallery), lighthouse);
}

void tst_SourcesWindow::select_all_while_filling_selects_every_item()
{
    auto window = window_with_long_folders();
    GalleryWidget* gallery = gallery_of(*window);
    QVERIFY(gallery);
    QTest::mouseClick(gallery->folder_filter_button(), Qt::LeftButton);
    gallery->image_list()->setFocus();
    QTest::keyClick(gallery->image_list(), Qt::Key_A, Qt::ControlModifier);
    const QStringList every = gallery->listed_ids();
    QCOMPARE(every.size(), 3003);
    // Compared at once and not retried, so Ctrl+A itself has to bring the list to its full length.
    // If it selected only the tiles made so far, the count of selected ids would fall short of
    // 3,003.
    QCOMPARE(tile_ids(*gallery), every);
    QCOMPARE(gallery->selected_ids().size(), every.size());
}

TORVEL_TEST_MAIN(tst_SourcesWindow)
#include "tst_sources_window.moc"
