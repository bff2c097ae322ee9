// Objective: quick capture as a writer meets it in the window: Ctrl+K opens the "Rozodez" dialog;
// without a folder OK warns and keeps it open; a folder made through the selector stays after
// Cancel; each type files the item it shows (an untouched table is 3 x 3 empty plain cells), with
// tags, the chosen style unless "default", and a link to the outliner's current object (none, and
// never its parent's, when that object has no id); the
// Sources tab lists it at once; in the Writer's Book mode the item is inserted at the caret, in
// Script mode it is only filed.
#include "app/lazy_tabs.h"
#include "app/main_window.h"
#include "atlas/gallery_widget.h"
#include "atlas/rozodez_dialog.h"
#include "atlas/styled_box_page.h"
#include "atlas/table_preview_page.h"
#include "model/source_items.h"
#include "outline/outliner_tree_view.h"
#include "support/test_main.h"
#include "support/window_fixture.h"
#include "writer/inserts_controller.h"
#include "writer/note_scene_editor.h"
#include "writer/persistent_font_text_edit.h"
#include "writer/writer_controller.h"
#include "writer/writer_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTableWidget>
#include <QtTest>

// Runs quick capture inside a real main window and reads the outcome from the project's albums,
// the gallery or the book editor. Most tests go through capture(), which queues a function that
// fills the dialog, opens it and confirms that the function was used. make_window() has to come
// first, since albums() reaches into the window's session, and file names or folder names must be
// queued before the dialog asks for them. The fixture and the window are rebuilt for each data
// row, so nothing carries over.
class tst_QuickCapture : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void without_a_folder_ok_warns_and_stays_open();
    void new_folder_entry_data();
    void new_folder_entry();
    void each_type_files_its_item_data();
    void each_type_files_its_item();
    void style_default_sets_no_key_data();
    void style_default_sets_no_key();
    void sources_tab_lists_the_item_at_once();
    void inserted_only_in_book_mode_data();
    void inserted_only_in_book_mode();
    void links_the_current_object_only_data();
    void links_the_current_object_only();

private:
    void make_window();
    // Opens quick capture; `answer` fills the dialog and accepts or cancels it.
    void capture(const std::function<void(RozodezDialog&)>& answer);
    // Gives the live albums of the open project, not a copy, so a test can assign to it to set up
    // folders and read it again after the dialog has closed.
    ordered_json& albums() const { return window_->session().project().gallery_albums.edit(); }

    // Declared before window_ and so destroyed after it, the same order that cleanup() keeps. The
    // window is made by the fixture and uses its program folder and prompts.
    std::unique_ptr<WindowFixture> fixture_;
    std::unique_ptr<MainWindow> window_;
};

namespace {

// The prompts record every kind in one list, so a test that counts warnings or information boxes
// has to filter first. The order shown is kept.
QList<ShownPrompt> shown_of_kind(const QList<ShownPrompt>& shown, const QString& kind)
{
    QList<ShownPrompt> of_kind;
    std::copy_if(shown.begin(), shown.end(), std::back_inserter(of_kind),
                 [&](const ShownPrompt& prompt) { return prompt.kind == kind; });
    return of_kind;
}

// As a pick from the list does: the entry becomes current, and is picked even when it was.
void pick(QComboBox* selector, int index)
{
    selector->setCurrentIndex(index);
    // Qt emits activated when a user chooses an entry, not when code sets the index, so it is sent
    // by hand. It also covers picking the entry that is already current, where the index does not
    // change.
    emit selector->activated(index);
}

void choose(QComboBox* selector, const QString& text)
{
    const int index = selector->findText(text);
    // findText gives -1 for a missing entry. Stopping here names the text that was not found,
    // before pick() could clear the selection.
    QVERIFY2(index >= 0, qPrintable(text));
    pick(selector, index);
}

// The first row `depth` levels down: 1 a book, 2 an act, 3 a chapter, 4 a scene.
void select_first_at(MainWindow& window, int depth)
{
    window.outliner()->expandAll();
    QModelIndex index;
    // Starts at the invalid index, which stands for the root, and steps to the first child on each
    // pass. Depth 3 goes book, act, chapter.
    for (int level = 0; level < depth; ++level)
        index = window.outliner()->model()->index(0, 0, index);
    window.outliner()->setCurrentIndex(index);
}

void select_first_scene(MainWindow& window) { select_first_at(window, 4); }

}  // namespace

void tst_QuickCapture::init()
{
    fixture_ = std::make_unique<WindowFixture>();
    // Written before make_window() runs, so that the style selector can offer "harbour" beside the
    // default entry.
    fixture_->program.write("program/styles/harbour.json", R"({"p": {}})");
}

void tst_QuickCapture::cleanup()
{
    // The window goes first, while the fixture it was made from still exists.
    window_.reset();
    fixture_.reset();
}

void tst_QuickCapture::make_window()
{
    window_ = fixture_->make_window();
    // The new project supplies the first book, act, chapter and scene that select_first_at() and
    // the link tests walk down to.
    window_->session().new_project();
    window_->resize(1366, 768);
    window_->show();
    // Keyboard shortcuts act in the active window, so Ctrl+K needs this wait. A failed check here
    // leaves only this helper.
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
}

void tst_QuickCapture::capture(const std::function<void(RozodezDialog&)>& answer)
{
    // The answer is captured by value, so the queued function has its own copy. The title is
    // checked before the cast because the queue hands over a plain QDialog.
    fixture_->prompts.dialog_answers.enqueue([answer](QDialog& dialog) {
        QCOMPARE(dialog.windowTitle(), "Rozodez");
        answer(static_cast<RozodezDialog&>(dialog));
    });
    window_->open_rozodez();
    // An empty queue proves that the dialog really opened and took the answer. Without this, a
    // dialog that never appeared would leave the checks inside the answer unrun and unnoticed.
    QVERIFY(fixture_->prompts.dialog_answers.isEmpty());
}

void tst_QuickCapture::without_a_folder_ok_warns_and_stays_open()
{
    make_window();
    albums() = ordered_json::object();
    // -1 is neither Rejected (0) nor Accepted (1), so the later comparison also shows that the
    // answer got as far as reading the result.
    int result = -1;
    fixture_->prompts.file_names.enqueue("First");
    capture([&](RozodezDialog& dialog) {
        // With no folders the selector has a single entry, the one that makes a new folder. It is
        // current from the start, so it must still respond when picked without a change of index.
        QCOMPARE(dialog.folder_selector()->count(), 1);
        QCOMPARE(dialog.folder_selector()->currentText(), RozodezDialog::NEW_FOLDER_ENTRY);
        // This first OK has no folder to file into. The result is read right after it, and the
        // same dialog then goes on to make a folder and accept again.
        dialog.accept();
        result = dialog.result();
        QVERIFY(albums().empty());
        // The entry already shown still makes a folder when picked.
        pick(dialog.folder_selector(), 0);
        QCOMPARE(dialog.folder_selector()->currentText(), "First");
        dialog.accept();
    });
    QCOMPARE(result, int(QDialog::Rejected));
    const QList<ShownPrompt> warnings = shown_of_kind(fixture_->prompts.shown, "warning");
    QCOMPARE(warnings.size(), 1);
    QCOMPARE(warnings.first().title, "Rozodez");
    QCOMPARE(warnings.first().text, "Choose a folder for the new source (or create one).");
    QCOMPARE(source_folder_names(albums()), QStringList{"First"});
    // One item from two presses of OK: the refused one filed nothing.
    QCOMPARE(albums()["First"].size(), size_t(1));
}

void tst_QuickCapture::new_folder_entry_data()
{
    QTest::addColumn<QString>("typed");  // null: the writer cancels the name
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("information");
    // Spaces and the line end around the typed name are removed before the folder is made.
    QTest::newRow("new name") << " Maps\n"
                              << QStringList{"Notes", "Maps"} << "Maps"
                              << "";
    // A name already in use makes no second folder. The existing one is selected, and the writer
    // is told so.
    QTest::newRow("existing name") << "Notes" << QStringList{"Notes"} << "Notes"
                                   << "A folder named \u201cNotes\u201d already exists; selecting it.";
    QTest::newRow("blank name") << "   " << QStringList{"Notes"} << "Notes"
                                << "";
    QTest::newRow("cancelled") << QString() << QStringList{"Notes"} << "Notes"
                               << "";
}

// The folder is made at once and stays when the capture is cancelled.
void tst_QuickCapture::new_folder_entry()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, folders);
    QFETCH(QString, selected);
    QFETCH(QString, information);
    make_window();
    albums() = {{"Notes", ordered_json::array()}};
    fixture_->prompts.file_names.enqueue(typed);
    capture([&](RozodezDialog& dialog) {
        QCOMPARE(dialog.folder_selector()->currentText(), "Notes");
        // The entry for a new folder is last, here at index 1 after "Notes". It is found by
        // position because its place moves as folders are added.
        pick(dialog.folder_selector(), dialog.folder_selector()->count() - 1);
        QCOMPARE(dialog.folder_selector()->currentText(), selected);
        // After "Maps" is made the list reads Notes, Maps, new folder, so the special entry has to
        // be last again.
        QCOMPARE(dialog.folder_selector()->itemText(dialog.folder_selector()->count() - 1),
                 RozodezDialog::NEW_FOLDER_ENTRY);
        dialog.reject();
    });
    QCOMPARE(source_folder_names(albums()), folders);
    for (const QString& folder : folders)
        QVERIFY(source_folder(albums(), folder)->empty());
    const QList<ShownPrompt> shown = shown_of_kind(fixture_->prompts.shown, "information");
    QCOMPARE(shown.isEmpty() ? QString() : shown.last().text, information);
    // Only the row that ends with two folders has changed the project. The other three expect a
    // clean one, so the assignment to albums() above must not count as a change either.
    QCOMPARE(window_->session()._is_project_dirty(), folders.size() > 1);
}

void tst_QuickCapture::each_type_files_its_item_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("stored_name");
    QTest::addColumn<QString>("stored_type");
    QTest::newRow("note") << "Note"
                          << "  Harbour light "
                          << "Harbour light"
                          << "note";
    // An empty name falls back to "Untitled" and the type as the selector shows it. The stored
    // type is a separate lower-case key, "styled_box" for "Styled Box".
    QTest::newRow("table") << "Table"
                           << ""
                           << "Untitled Table"
                           << "table";
    QTest::newRow("styled box") << "Styled Box"
                                << ""
                                << "Untitled Styled Box"
                                << "styled_box";
    QTest::newRow("image") << "Image"
                           << "Door"
                           << "Door"
                           << "image";
}

void tst_QuickCapture::each_type_files_its_item()
{
    QFETCH(QString, type);
    QFETCH(QString, name);
    QFETCH(QString, stored_name);
    QFETCH(QString, stored_type);
    make_window();
    // A new item links to the outliner's current object, so the selection is cleared to get an
    // empty list of links.
    window_->outliner()->selectionModel()->clear();
    // Two folders, so that the item can be seen to land in the chosen one and the first one stays
    // empty.
    albums() = {{"Notes", ordered_json::array()}, {"Research", ordered_json::array()}};
    QImage picture(1200, 300, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    const QString picture_path = fixture_->program.path("door.png");
    QVERIFY(picture.save(picture_path));
    // Used by the Image row: choosing that type already asks for a file, as no button is pressed
    // before the label shows "door.png".
    fixture_->prompts.file_names.enqueue(picture_path);
    capture([&](RozodezDialog& dialog) {
        QCOMPARE(dialog.width(), 560);
        choose(dialog.folder_selector(), "Research");
        choose(dialog.type_selector(), type);
        dialog.name_field()->setText(name);
        // Tags are split at commas, trimmed, and dropped when blank, so this text gives "coast"
        // and "night".
        dialog.tags_field()->setText(" coast, , night ");
        if (type == "Note")
            dialog.note_editor()->editor->setPlainText("Keeps a log");
        if (type == "Styled Box") {
            dialog.styled_box_page()->upper_field()->setText("Warning");
            dialog.styled_box_page()->lower_switch()->setChecked(false);
        }
        if (type == "Image")
            QCOMPARE(dialog.image_label()->text(), "door.png");
        // The pages follow the order of the type selector, and the same index has to lead to both.
        // A new type must be added at the same place in each.
        QCOMPARE(dialog.pages()->currentIndex(), dialog.type_selector()->currentIndex());
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    });
    QVERIFY(albums()["Notes"].empty());
    QCOMPARE(albums()["Research"].size(), size_t(1));
    const ordered_json& item = albums()["Research"][0];
    QCOMPARE(json_string(item, "name"), stored_name);
    QCOMPARE(json_string(item, "type"), stored_type);
    QCOMPARE(item["tags"], ordered_json::array({"coast", "night"}));
    QCOMPARE(item["links"], ordered_json::array());  // nothing is selected in the outliner
    // The style selector was left alone, and an untouched default is stored as no key at all.
    QVERIFY(!item.contains("default_style"));
    if (type == "Note") {
        QVERIFY(json_string(item, "html").contains("Keeps a log"));
    } else if (type == "Table") {
        const ordered_json empty_row = ordered_json::array({"", "", ""});
        // The table page was not touched, so this is what it starts with: three rows of three
        // empty strings, with a matching grid of cell formats.
        QCOMPARE(item["rows"], ordered_json::array({empty_row, empty_row, empty_row}));
        const ordered_json plain = ordered_json::array({plain_cell_format(), plain_cell_format(), plain_cell_format()});
        QCOMPARE(item["cell_fmt"], ordered_json::array({plain, plain, plain}));
        QCOMPARE(plain_cell_format(), ordered_json({{"b", false}, {"i", false}, {"u", false}}));
    } else if (type == "Styled Box") {
        QCOMPARE(json_string(item, "upper_text"), "Warning");
        QVERIFY(json_truthy(item, "upper_enabled"));
        QVERIFY(!json_truthy(item, "lower_enabled"));
    } else {
        QImage stored;
        QVERIFY(stored.loadFromData(QByteArray::fromBase64(QByteArray::fromStdString(item["b64"]))));
        // 1200 x 300 is reduced to a width of 800, a factor of 2/3, so the height becomes 200 and
        // the proportions stay. The thumbnail is stored separately, 180 wide.
        QCOMPARE(stored.size(), QSize(800, 200));  // scaled to the import width
        QImage thumb;
        QVERIFY(thumb.loadFromData(QByteArray::fromBase64(QByteArray::fromStdString(item["thumb_b64"]))));
        QCOMPARE(thumb.width(), 180);
    }
}

void tst_QuickCapture::style_default_sets_no_key_data()
{
    QTest::addColumn<QString>("style");
    QTest::newRow("default") << "default";
    QTest::newRow("harbour") << "harbour";
}

void tst_QuickCapture::style_default_sets_no_key()
{
    QFETCH(QString, style);
    make_window();
    albums() = {{"Notes", ordered_json::array()}};
    capture([&](RozodezDialog& dialog) {
        // The default is the first entry and already current. The "default" row picks it again,
        // which must still leave the key out.
        QCOMPARE(dialog.style_selector()->currentIndex(), 0);
        choose(dialog.style_selector(), style);
        dialog.accept();
    });
    const ordered_json& item = albums()["Notes"][0];
    QCOMPARE(item.contains("default_style"), style != "default");
    if (style != "default")
        QCOMPARE(json_string(item, "default_style"), style);
}

void tst_QuickCapture::sources_tab_lists_the_item_at_once()
{
    make_window();
    albums() = {{"Notes", ordered_json::array()}};
    window_->tabs()->setCurrentWidget(window_->tab_page("sources"));
    // The Sources tab may still be a placeholder that builds its page on demand. The cast gives
    // null when the real page is already there, and then nothing needs doing.
    if (auto* placeholder = qobject_cast<LazyTabPlaceholder*>(window_->tab_page("sources")))
        placeholder->materialize();
    // Fetched before the capture on purpose: the same open gallery has to show the new folder and
    // item without being reopened.
    GalleryWidget* gallery = window_->gallery_page();
    QVERIFY(gallery);
    fixture_->prompts.file_names.enqueue("Fresh");
    capture([&](RozodezDialog& dialog) {
        pick(dialog.folder_selector(), dialog.folder_selector()->count() - 1);
        dialog.name_field()->setText("Overheard");
        dialog.accept();
    });
    QCOMPARE(gallery->albums_list()->count(), 2);
    QCOMPARE(gallery->albums_list()->item(1)->text(), "Fresh");
    gallery->albums_list()->setCurrentRow(1);
    // Compares ids as well as the name below, so the row is known to be the stored item and not
    // one that merely has the same title.
    QCOMPARE(gallery->listed_ids(), QStringList{json_string(albums()["Fresh"][0], "id")});
    QCOMPARE(gallery->image_list()->item(0)->text(), "Overheard");
}

void tst_QuickCapture::inserted_only_in_book_mode_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("inserted");
    QTest::newRow("Book") << "Book" << true;
    QTest::newRow("Script") << "Script" << false;
}

// Ctrl+K with the Writer showing a scene: the writer's own path to quick capture.
void tst_QuickCapture::inserted_only_in_book_mode()
{
    QFETCH(QString, mode);
    QFETCH(bool, inserted);
    make_window();
    albums() = {{"Notes", ordered_json::array()}};
    // The scene must be current before the Writer is used: the editor works on it, and the new
    // item links to it.
    select_first_scene(*window_);
    WriterController& writer = window_->components().writer;
    QVERIFY(writer.current_scene());
    window_->tabs()->setCurrentWidget(window_->tab_page("writer"));
    writer.select_mode(mode);
    // The book editor is examined in both rows. In Script mode it must stay without the item,
    // although the item is filed all the same.
    PersistentFontTextEdit* book = writer.page()->book_editor->editor;
    book->setPlainText("Before after");
    QTextCursor caret(book->document());
    // Position 7 is just after "Before " with its space, so an insertion lands between the two
    // words.
    caret.setPosition(7);
    book->setTextCursor(caret);
    // Queued directly and not through capture(), which opens the dialog by a method call. Here the
    // key press below has to open it.
    fixture_->prompts.dialog_answers.enqueue([](QDialog& dialog) {
        auto& capture = static_cast<RozodezDialog&>(dialog);
        capture.name_field()->setText("Lamp");
        capture.accept();
    });
    QTest::keyClick(window_.get(), Qt::Key_K, Qt::ControlModifier);
    QVERIFY(fixture_->prompts.dialog_answers.isEmpty());
    const ordered_json& item = albums()["Notes"][0];
    QCOMPARE(json_string(item, "name"), "Lamp");
    QCOMPARE(item["links"], ordered_json::array({writer.current_scene()->id}));
    const QString id = json_string(item, "id");
    // The inserted item is recognised by its id in the editor's HTML. Comparing positions shows
    // that it stands between "Before" and "after", not at either end.
    const QString text = book->inserts_controller()->read_html();
    QCOMPARE(text.contains(id), inserted);
    if (inserted)
        QVERIFY2(text.indexOf("Before") < text.indexOf(id) && text.indexOf(id) < text.indexOf("after"),
                 qPrintable(text));
}

void tst_QuickCapture::links_the_current_object_only_data()
{
    QTest::addColumn<int>("depth");
    QTest::addColumn<bool>("without_id");
    QTest::newRow("a scene") << 4 << false;
    QTest::newRow("a chapter") << 3 << false;
    QTest::newRow("a chapter without an id") << 3 << true;
}

// The outliner's current row is what the new item links to; a row whose object has no id (an old
// file may hold one) gives no link rather than its act's.
void tst_QuickCapture::links_the_current_object_only()
{
    QFETCH(int, depth);
    QFETCH(bool, without_id);
    make_window();
    albums() = {{"Notes", ordered_json::array()}};
    const std::shared_ptr<Chapter> chapter = window_->session().project().books.first()->acts.first()->chapters.first();
    // Cleared before the row is selected, so the capture meets a current object that has no id to
    // link to.
    if (without_id)
        chapter->id.clear();
    select_first_at(*window_, depth);
    // Depth 4 selects the scene, depth 3 its chapter. In the row without an id this is an empty
    // string.
    const QString expected = depth == 4 ? chapter->scenes.first()->id : chapter->id;
    capture([](RozodezDialog& dialog) {
        dialog.name_field()->setText("Lamp");
        dialog.accept();
    });
    const ordered_json& item = albums()["Notes"][0];
    // No id must give an empty list, not a list holding an empty string, and not the id of the act
    // above.
    QCOMPARE(item["links"], expected.isEmpty() ? ordered_json::array() : ordered_json::array({expected}));
}

TORVEL_TEST_MAIN(tst_QuickCapture)
#include "tst_quick_capture.moc"
