// Objective: the Sources tab behaves as a writer expects: folders are added, renamed, moved and
// refused when their name is taken; filters list the right items; a reorder under a type filter
// leaves the hidden items in place; Copy fills the sources clipboard with images and notes only;
// imports report each failing file and go on; the preview pages load without writing back and
// edit the stored item; a picture opens fitted to its pane and follows it until the writer zooms;
// links need an outliner object; and thumbnails arrive from the workers.
#include "atlas/gallery_host.h"
#include "atlas/gallery_widget.h"
#include "atlas/note_import_dialog.h"
#include "atlas/image_preview_page.h"
#include "atlas/source_import.h"
#include "atlas/source_thumbnail_cache.h"
#include "atlas/sources_preview_pane.h"
#include "atlas/sources_tool_button.h"
#include "atlas/styled_box_page.h"
#include "atlas/table_preview_page.h"
#include "model/pending_edits.h"
#include "support/fixture_file.h"
#include "support/picture_bytes.h"
#include "support/docx_builder.h"
#include "support/scripted_prompts.h"
#include "support/test_main.h"
#include "writer/fake_writer_host.h"
#include "writer/note_scene_editor.h"
#include "writer/persistent_font_text_edit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

// Stands in for the program around the widget. It keeps what the widget reads (albums, settings,
// Outliner ids) and what it hands out (clipboard, change count) in public fields, so a test sets
// them before an action and reads them after it. The widget works on the host passed to it, so the
// host must outlive the gallery; the tests see to that by making each gallery a local of the test.
class FakeGalleryHost : public GalleryHost {
public:
    // The stored project. Tests compare against this record rather than the lists on screen, to
    // tell a real change from one that is only shown.
    SharedRecord shared_albums;
    // The order matters to linking, which takes the first id, while the Outliner filter accepts an
    // item linked to any of them.
    QStringList outline_ids;
    ordered_json settings = default_settings();
    // Replaced as a whole by each call, so an entry put here beforehand survives only if the
    // widget makes no call.
    QList<SourcesClipboardEntry> clipboard;
    // Goes up by one for each report of a change. A refused edit must leave it alone, even though
    // the widget puts the old text back in the row.
    int changes = 0;
    FakeWriterHost writer;
    PendingEdits pending;

    SharedRecord& gallery_albums() override { return shared_albums; }
    // Gives the folders as editable JSON. Keys of an ordered_json keep the order they were added
    // in, which is why the folder order can be stored and compared at all. Adding a folder can
    // move the others in memory, so don't hold a reference to one across that.
    ordered_json& albums() { return shared_albums.edit(); }
    QStringList outliner_current_ids() const override { return outline_ids; }
    const ordered_json& settings_values() const override { return settings; }
    void set_sources_clipboard(const QList<SourcesClipboardEntry>& entries) override { clipboard = entries; }
    void mark_sources_changed() override { ++changes; }
    PendingEdits& pending_edits() override { return pending; }
    WriterHost* note_editor_host() override { return &writer; }
};

namespace {

// The fixed id replaces whatever new_source_item gave, so tests can name items by short, known
// ids.
ordered_json named(const char* type, const char* id, const char* name)
{
    ordered_json item = new_source_item(QString::fromLatin1(type), QString::fromLatin1(name));
    item["id"] = id;
    return item;
}

// Makes a picture item of one flat colour, with the id used as its name too. PNG loses nothing, so
// the thumbnail test can look for exactly this red.
ordered_json tiny_picture(const char* id)
{
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    ordered_json item = named(SOURCE_IMAGE, id, id);
    item["b64"] = png_base64(image);
    return item;
}

// Reads the stored order of a folder, hidden items included, unlike listed_ids, which gives what
// the filters let through. The folder must exist, as operator[] on a const object can't add a
// missing key.
QStringList folder_ids(const ordered_json& albums, const char* folder)
{
    QStringList ids;
    for (const ordered_json& item : albums[folder])
        ids.append(json_string(item, "id"));
    return ids;
}

// The tiles of a listing are made over a few turns; a writer clicks the ones that show.
bool wait_for_tiles(GalleryWidget& gallery)
{
    // Compares rows made with rows due while the event loop runs. An empty listing passes at once;
    // false means the time ran out.
    return QTest::qWaitFor([&] { return gallery.image_list()->count() == gallery.listed_ids().size(); });
}

// Makes the selection exactly the given ids, as far as they are listed; an id the filters hide or
// another folder holds is passed over without a word.
void select_only(GalleryWidget& gallery, const QStringList& ids)
{
    // Rows not yet made could not be selected. On a timeout QVERIFY leaves only this helper, with
    // the test already marked as failed.
    QVERIFY(wait_for_tiles(gallery));
    // Selecting a row adds to what is selected, so the earlier selection has to go first.
    gallery.image_list()->clearSelection();
    for (int row = 0; row < gallery.image_list()->count(); ++row)
        if (ids.contains(gallery.image_list()->item(row)->data(Qt::UserRole).toString()))
            gallery.image_list()->item(row)->setSelected(true);
}

}  // namespace

// Qt Test runs each private slot as a test, and calls init before each one and before each row of
// a _data slot. The tests share nothing but the host and the prompts that init sets up anew.
class tst_GalleryWidget : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { use_staged_program_folder(); }
    void init();
    void loads_folders_in_order_and_selects_the_first();
    void folder_names_must_be_unique_data();
    void folder_names_must_be_unique();
    void moving_a_folder_changes_the_stored_order();
    void reorder_under_a_type_filter_keeps_images();
    void tag_filter_applies_on_enter_only();
    void outliner_filter_with_nothing_selected_lists_nothing();
    void copy_takes_images_and_notes_only();
    void add_file_reports_each_failure_and_goes_on();
    void add_file_takes_documents_as_notes();
    void import_messages_wait_their_turn();
    void imports_for_a_replaced_project_are_forgotten();
    void renaming_an_item_to_blanks_keeps_its_name();
    void select_source_item_turns_filters_off_data();
    void select_source_item_turns_filters_off();
    void loading_never_writes_back();
    void preview_edits_reach_the_item();
    void a_picture_opens_fitted_to_its_pane_data();
    void a_picture_opens_fitted_to_its_pane();
    void table_commands();
    void link_needs_an_outliner_object();
    void thumbnails_arrive_from_the_workers_data();
    void thumbnails_arrive_from_the_workers();

private:
    // Replaced before each test, at a time when no gallery refers to the old one.
    std::unique_ptr<FakeGalleryHost> host_;
    // Borrowed from ScriptedPrompts::install, not owned. Answers are queued before the action that
    // asks for them, and what was shown is read from it afterwards.
    ScriptedPrompts* prompts_ = nullptr;
};

// Builds the project that the tests count on by position: in Research n1 is 0, i1 is 1, n2 is 2,
// i2 is 3 and t1 is 4, and Maps holds s1 alone. Inserting an item here shifts the indexes used
// throughout.
void tst_GalleryWidget::init()
{
    host_ = std::make_unique<FakeGalleryHost>();
    // Notes and images alternate, so a filter on notes leaves hidden items between the listed
    // ones, which the reorder test needs.
    host_->albums()["Research"] = ordered_json::array({named(SOURCE_NOTE, "n1", "First note"), tiny_picture("i1"),
                                                       named(SOURCE_NOTE, "n2", "Second note"), tiny_picture("i2"),
                                                       named(SOURCE_TABLE, "t1", "Table")});
    host_->albums()["Maps"] = ordered_json::array({named(SOURCE_STYLED_BOX, "s1", "Box")});
    prompts_ = &ScriptedPrompts::install();
}

void tst_GalleryWidget::loads_folders_in_order_and_selects_the_first()
{
    // An item without a type, in a folder that is not the one opened. It has to be added before
    // the widget is built, since building the widget loads the folders.
    host_->albums()["Old"] = ordered_json::array({{{"id", "o1"}, {"name", "untyped"}}});
    GalleryWidget gallery(*host_);
    QCOMPARE(gallery.albums_list()->count(), 3);
    QCOMPARE(gallery.albums_list()->item(1)->text(), QStringLiteral("Maps"));
    QCOMPARE(gallery.get_current_album(), std::optional<QString>(QStringLiteral("Research")));
    QCOMPARE(gallery.listed_ids(), (QStringList{"n1", "i1", "n2", "i2", "t1"}));
    // Loading fills in the missing type in the stored record itself, and, as the next check shows,
    // does not count that as a change by the writer.
    QCOMPARE(json_string(host_->albums()["Old"][0], "type"), QStringLiteral("image"));
    QCOMPARE(host_->changes, 0);
}

void tst_GalleryWidget::folder_names_must_be_unique_data()
{
    QTest::addColumn<bool>("by_rename");
    QTest::newRow("add") << false;
    QTest::newRow("rename") << true;
}

// Runs the same rule through both ways of naming a folder: first a taken name, which must change
// nothing, then a free one.
void tst_GalleryWidget::folder_names_must_be_unique()
{
    QFETCH(bool, by_rename);
    GalleryWidget gallery(*host_);
    if (by_rename) {
        // Setting the text of a row stands for editing it in place. The blanks are trimmed before
        // the comparison, so " Research " clashes with "Research" and the row must go back to
        // "Maps".
        gallery.albums_list()->item(1)->setText(QStringLiteral(" Research "));
        QCOMPARE(gallery.albums_list()->item(1)->text(), QStringLiteral("Maps"));
    } else {
        // The queued name is the answer to the prompt that add_folder opens, so it must be there
        // before the call.
        prompts_->file_names.enqueue(QStringLiteral(" Maps "));
        gallery.add_folder();
    }
    QCOMPARE(prompts_->shown.last().title, QStringLiteral("Error"));
    QCOMPARE(prompts_->shown.last().text, QStringLiteral("Folder name already exists"));
    QCOMPARE(source_folder_names(host_->albums()), (QStringList{"Research", "Maps"}));
    QCOMPARE(host_->changes, 0);

    // A free name is taken, trimmed; a rename keeps the folder's place.
    if (by_rename)
        gallery.albums_list()->item(0)->setText(QStringLiteral(" Notes "));
    else {
        prompts_->file_names.enqueue(QStringLiteral(" Notes "));
        gallery.add_folder();
    }
    // Renaming row 0 gives Notes, Maps, with the new name in the old place; adding puts Notes
    // last, after Research and Maps.
    QCOMPARE(source_folder_names(host_->albums()),
             by_rename ? QStringList({"Notes", "Maps"}) : QStringList({"Research", "Maps", "Notes"}));
    // One change in all: the refused attempt before it added none.
    QCOMPARE(host_->changes, 1);
}

void tst_GalleryWidget::moving_a_folder_changes_the_stored_order()
{
    GalleryWidget gallery(*host_);
    // The arguments are a row and a step, so this takes Maps from row 1 to row 0. The moved folder
    // becomes the current one, though Research was current before.
    gallery.move_folder(1, -1);
    QCOMPARE(source_folder_names(host_->albums()), (QStringList{"Maps", "Research"}));
    QCOMPARE(gallery.get_current_album(), std::optional<QString>(QStringLiteral("Maps")));
    gallery.move_folder(0, -1);  // nothing above the first
    QCOMPARE(source_folder_names(host_->albums()), (QStringList{"Maps", "Research"}));
}

void tst_GalleryWidget::reorder_under_a_type_filter_keeps_images()
{
    GalleryWidget gallery(*host_);
    gallery.type_selector()->setCurrentIndex(gallery.type_selector()->findText(QStringLiteral("Notes")));
    QCOMPARE(gallery.listed_ids(), (QStringList{"n1", "n2"}));
    // The listed notes hold the stored places 0 and 2. Moving row 1 to row 0 only deals the notes
    // out anew over those two places: n2 goes to 0 and n1 to 2, while i1, i2 and t1 stay at 1, 3
    // and 4.
    gallery.move_listed_row(1, 0);
    QCOMPARE(folder_ids(host_->albums(), "Research"), (QStringList{"n2", "i1", "n1", "i2", "t1"}));
    QCOMPARE(gallery.listed_ids(), (QStringList{"n2", "n1"}));
    // The moved item is the one selected afterwards, not the row it came from.
    QCOMPARE(gallery.selected_ids(), QStringList{"n2"});
    // The target is the gap before a row, so going from 0 to 1 means before the next row, which is
    // where n2 already stands.
    gallery.move_listed_row(0, 1);  // onto its own place
    QCOMPARE(folder_ids(host_->albums(), "Research"), (QStringList{"n2", "i1", "n1", "i2", "t1"}));
}

void tst_GalleryWidget::tag_filter_applies_on_enter_only()
{
    // Stored with a capital and looked for below in small letters: the match takes no notice of
    // case.
    host_->albums()["Research"][0]["tags"] = {"Castle"};
    GalleryWidget gallery(*host_);
    gallery.tag_filter_field()->setText(QStringLiteral("nothing"));
    gallery.tag_filter_button()->click();
    QVERIFY(gallery.listed_ids().isEmpty());
    // setText does not emit editingFinished, so the old filter must still hold in the next check.
    gallery.tag_filter_field()->setText(QString());
    QVERIFY(gallery.listed_ids().isEmpty());
    // Emitted by hand in place of Enter. With the filter still on, an empty field lets all five
    // items through instead of none.
    emit gallery.tag_filter_field()->editingFinished();
    QCOMPARE(gallery.listed_ids().size(), 5);
    gallery.tag_filter_field()->setText(QStringLiteral("castle"));
    emit gallery.tag_filter_field()->editingFinished();
    QCOMPARE(gallery.listed_ids(), QStringList{"n1"});
}

void tst_GalleryWidget::outliner_filter_with_nothing_selected_lists_nothing()
{
    host_->albums()["Research"][2]["links"] = {"chapter-1"};
    GalleryWidget gallery(*host_);
    // The filter goes on while outline_ids is empty. No selection means nothing matches, not that
    // the filter is off.
    gallery.outliner_filter_button()->click();
    QVERIFY(gallery.listed_ids().isEmpty());
    // n2 is linked to the second id only, so being listed shows that any of the selected ids will
    // do. The fake host sends no signal, so the test has to tell the widget of the new selection
    // itself.
    host_->outline_ids = {"scene-1", "chapter-1"};
    gallery.on_outliner_selection_changed();
    QCOMPARE(gallery.listed_ids(), QStringList{"n2"});
}

void tst_GalleryWidget::copy_takes_images_and_notes_only()
{
    host_->albums()["Research"][0]["html"] = "<p style=\"x\">Hello</p>";
    GalleryWidget gallery(*host_);
    // A marker entry. A table gives nothing to copy, so copying t1 alone must leave this in place
    // and not empty the clipboard.
    const QList<SourcesClipboardEntry> before{{"note", "kept", {}, "<b>kept</b>"}};
    host_->clipboard = before;
    select_only(gallery, {"t1"});
    gallery.copy_selected_to_sources_clipboard();
    QCOMPARE(host_->clipboard.size(), 1);
    QCOMPARE(host_->clipboard.first().name, QStringLiteral("kept"));

    // In a mixed selection the table is dropped and the note still goes through, this time in
    // place of the marker.
    select_only(gallery, {"t1", "n1"});
    gallery.copy_selected_to_sources_clipboard();
    QCOMPARE(host_->clipboard.size(), 1);
    QCOMPARE(host_->clipboard.first().type, QStringLiteral("note"));
    // The paragraph tag and its style are gone, and the end of the paragraph has become a line
    // break.
    QCOMPARE(host_->clipboard.first().html, QStringLiteral("Hello<br>"));

    select_only(gallery, {"i2", "n1"});
    gallery.copy_selected_to_sources_clipboard();
    QCOMPARE(host_->clipboard.size(), 2);
    // Looked up by type, so the test doesn't depend on the order of the entries.
    const auto image = std::find_if(host_->clipboard.begin(), host_->clipboard.end(),
                                    [](const SourcesClipboardEntry& e) { return e.type == QLatin1String("image"); });
    QVERIFY(image != host_->clipboard.end());
    // Index 3 is i2; its picture data is handed over unchanged.
    QCOMPARE(image->b64, json_string(host_->albums()["Research"][3], "b64"));
}

void tst_GalleryWidget::add_file_reports_each_failure_and_goes_on()
{
    QTemporaryDir dir;
    write_fixture_file(dir.filePath("fake.pdf"), "not a pdf at all");
    write_fixture_file(dir.filePath("song.mp3"), "ID3");
    write_fixture_file(dir.filePath("field_notes.txt"), "Rain & wind");
    const QByteArray photo = encoded_picture(QSize(120, 90), "jpg");
    // Half of the bytes keep the start of the JPEG, so the file still passes for a picture and
    // only its missing end gives it away.
    write_fixture_file(dir.filePath("harbour.jpg"), photo.first(photo.size() / 2));
    GalleryWidget gallery(*host_);
    // Row 1 is Maps, and the imported items go into the current folder.
    gallery.albums_list()->setCurrentRow(1);
    // The three files that fail come before the good one, so the note can only arrive if each
    // failure lets the import go on. The messages are checked in this same order.
    prompts_->file_lists.enqueue({dir.filePath("fake.pdf"), dir.filePath("song.mp3"), dir.filePath("harbour.jpg"),
                                  dir.filePath("field_notes.txt")});
    gallery.add_file();
    // The files are imported on a worker: none arrives before the window's next events, and the
    // pointer shows that work goes on meanwhile.
    QVERIFY(gallery.file_imports().busy());
    QVERIFY(QGuiApplication::overrideCursor());
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::BusyCursor);
    // The one entry so far is the file dialog itself, which is recorded along with the messages.
    QCOMPARE(prompts_->shown.size(), 1);
    QCOMPARE(host_->albums()["Maps"].size(), std::size_t(1));
    gallery.file_imports().wait_for_pending();
    QVERIFY(!gallery.file_imports().busy());
    QVERIFY(!QGuiApplication::overrideCursor());

    // The file dialog and one message for each of the three files that failed; the imported text
    // file shows none.
    QCOMPARE(prompts_->shown.size(), 4);
    QCOMPARE(prompts_->shown[0].title, QStringLiteral("Add File"));
    QCOMPARE(prompts_->shown[1].title, QStringLiteral("Import Error"));
    QCOMPARE(prompts_->shown[1].text,
             QStringLiteral("Failed to import fake.pdf: File is not a valid PDF (missing %PDF- header)"));
    QCOMPARE(prompts_->shown[2].title, QStringLiteral("Unsupported"));
    QCOMPARE(prompts_->shown[2].text, QStringLiteral("Cannot import: song.mp3"));
    // A photograph cut short decodes with grey rows; it is refused as damaged, not added.
    QCOMPARE(prompts_->shown[3].title, QStringLiteral("Import Error"));
    QCOMPARE(prompts_->shown[3].text, QStringLiteral("Failed to import harbour.jpg: The picture is damaged: its data "
                                                     "ends before the picture does"));
    QCOMPARE(host_->albums()["Maps"].size(), std::size_t(2));
    // The name comes from the file name, without its ending and with the underscore turned into a
    // space.
    QCOMPARE(json_string(host_->albums()["Maps"][1], "name"), QStringLiteral("field notes"));
    QCOMPARE(gallery.listed_ids().size(), 2);
    // The new note is listed but not selected.
    QVERIFY(gallery.selected_ids().isEmpty());
    QVERIFY(host_->changes > 0);

    // Never in the program's own folder; the next Add File opens where the files came from.
    QVERIFY(prompts_->shown[0].text != QDir::currentPath());
    // An empty list stands for a cancelled dialog. The dialog's recorded text is the folder it
    // opened in, which is what the checks here compare.
    prompts_->file_lists.enqueue({});
    gallery.add_file();
    QCOMPARE(prompts_->shown.last().title, QStringLiteral("Add File"));
    QCOMPARE(prompts_->shown.last().text, dir.path());
}

// Objective: a message box runs an event loop of its own, where the next file's outcome arrives;
// it waits for the box to close, so no box opens over another and the order is the files' own.
// Objective: Add File takes Word and RTF files through the notes import on the worker: an RTF
// file and a short Word document become one note each, a long one is split where the writer
// says, and an unreadable one is reported and adds nothing, all in the order chosen.
void tst_GalleryWidget::add_file_takes_documents_as_notes()
{
    QTemporaryDir dir;
    write_fixture_file(dir.filePath("Field_Notes.rtf"), "{\\rtf1 Gulls {\\b screaming}\\par}");
    DocxBuilder().paragraph("A short letter.").write(dir.filePath("letter.docx"));
    // Two headed parts of 800 words each. This is the only file here that leads to the question of
    // splitting, and its headings become the names of the notes.
    DocxBuilder long_document;
    for (const char* title : {"Arrival", "Departure"})
        long_document.paragraph(title, {}, docx::style("Heading1")).paragraph(docx::words(800));
    long_document.write(dir.filePath("novel.docx"));
    write_fixture_file(dir.filePath("broken.docx"), "not a Word document");
    GalleryWidget gallery(*host_);
    gallery.albums_list()->setCurrentRow(1);
    prompts_->file_lists.enqueue({dir.filePath("Field_Notes.rtf"), dir.filePath("letter.docx"),
                                  dir.filePath("novel.docx"), dir.filePath("broken.docx")});
    // One answer for one question. The QCOMPARE inside leaves only the lambda, so with a wrong
    // title the button is not pressed.
    prompts_->dialog_answers.enqueue([](QDialog& dialog) {
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Import 'novel.docx'"));
        // The cast is unchecked and rests on the title compared just before it.
        static_cast<NoteImportDialog&>(dialog).separate_button()->click();
    });
    gallery.add_file();
    gallery.file_imports().wait_for_pending();
    // An empty queue shows that the question was really asked.
    QVERIFY(prompts_->dialog_answers.isEmpty());
    QStringList names;
    for (const ordered_json& item : host_->albums()["Maps"])
        names.append(json_string(item, "name") + " " + json_string(item, "type"));
    // Box is the item Maps began with. The rest follow in the order chosen, with the two parts of
    // novel.docx in the place of that one file.
    QCOMPARE(names,
             (QStringList{"Box styled_box", "Field Notes note", "letter note", "Arrival note", "Departure note"}));
    QVERIFY(json_string(host_->albums()["Maps"][1], "html").contains("<b>screaming</b>"));
    // A document that can't be read is reported under this title, not the "Import Error" used for
    // the PDF and the picture. The text is compared by its beginning only, leaving the reason
    // open.
    QCOMPARE(prompts_->shown.last().title, QStringLiteral("Import failed"));
    QVERIFY(prompts_->shown.last().text.startsWith(QStringLiteral("Could not read .docx: ")));
    QCOMPARE(gallery.listed_ids().size(), 5);
}

void tst_GalleryWidget::import_messages_wait_their_turn()
{
    QTemporaryDir dir;
    write_fixture_file(dir.filePath("fake.pdf"), "not a pdf at all");
    write_fixture_file(dir.filePath("song.mp3"), "ID3");
    write_fixture_file(dir.filePath("tide_table.csv"), "high,low");
    GalleryWidget gallery(*host_);
    gallery.albums_list()->setCurrentRow(1);
    // Brings in the remaining outcomes while the first warning is still open, the moment at which
    // a second box could open over it.
    prompts_->while_a_warning_shows = [&gallery] { gallery.file_imports().wait_for_pending(); };
    prompts_->file_lists.enqueue({dir.filePath("fake.pdf"), dir.filePath("song.mp3"), dir.filePath("tide_table.csv")});
    gallery.add_file();
    gallery.file_imports().wait_for_pending();

    QCOMPARE(prompts_->titles(), (QStringList{"Add File", "Import Error", "Unsupported"}));
    // The highest number of warnings open at one time, so 1 means they came one after another.
    QCOMPARE(prompts_->most_open_warnings, 1);
    QCOMPARE(host_->albums()["Maps"].size(), std::size_t(2));
    QCOMPARE(json_string(host_->albums()["Maps"][1], "name"), QStringLiteral("tide table"));
}

// Objective: files still being imported when New or Open replace the project never reach the new
// project, even into a folder of the same name, and the pointer shows no work left.
void tst_GalleryWidget::imports_for_a_replaced_project_are_forgotten()
{
    QTemporaryDir dir;
    write_fixture_file(dir.filePath("field_notes.txt"), "Rain & wind");
    GalleryWidget gallery(*host_);
    gallery.albums_list()->setCurrentRow(1);
    prompts_->file_lists.enqueue({dir.filePath("field_notes.txt")});
    gallery.add_file();
    QVERIFY(gallery.file_imports().busy());

    // Has a folder with the same name as the one the import was meant for, so matching by name
    // alone would put the note here.
    SharedRecord replaced(ordered_json{{"Maps", ordered_json::array()}});
    gallery.set_album_images(replaced);
    QVERIFY(!gallery.file_imports().busy());
    QVERIFY(!QGuiApplication::overrideCursor());
    // Gives a late result its chance to arrive. Without this the checks below could pass merely
    // because it was still on its way.
    gallery.file_imports().wait_for_pending();
    QCOMPARE(replaced.read()["Maps"].size(), std::size_t(0));
    // The old project gets nothing either: Maps still holds just its box.
    QCOMPARE(host_->albums()["Maps"].size(), std::size_t(1));
    QCOMPARE(prompts_->shown.size(), 1);
}

void tst_GalleryWidget::renaming_an_item_to_blanks_keeps_its_name()
{
    GalleryWidget gallery(*host_);
    // Used without waiting for the tiles, so the first one must be there as soon as the widget is
    // built. The pointer is used again after both renames, so a rename must not rebuild the rows.
    QListWidgetItem* row = gallery.image_list()->item(0);
    // Only blanks trim to nothing, which is refused: the row shows the old name again and the
    // stored name stays.
    row->setText(QStringLiteral("   "));
    QCOMPARE(row->text(), QStringLiteral("First note"));
    QCOMPARE(json_string(host_->albums()["Research"][0], "name"), QStringLiteral("First note"));
    row->setText(QStringLiteral(" Harbour "));
    QCOMPARE(json_string(host_->albums()["Research"][0], "name"), QStringLiteral("Harbour"));
    // Only the rename to Harbour counts; the refused one and the restored text do not.
    QCOMPARE(host_->changes, 1);
}

// An id that isn't found still opens the folder, whereas an unknown folder stops everything before
// the current folder or the filters are touched.
void tst_GalleryWidget::select_source_item_turns_filters_off_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("current");
    QTest::newRow("item in another folder") << "Maps" << "s1" << true << "Maps";
    QTest::newRow("missing id keeps the folder") << "Maps" << "zz" << false << "Maps";
    QTest::newRow("no id") << "Maps" << "" << false << "Maps";
    QTest::newRow("unknown folder changes nothing") << "Gone" << "s1" << false << "Research";
}

void tst_GalleryWidget::select_source_item_turns_filters_off()
{
    QFETCH(QString, folder);
    QFETCH(QString, id);
    QFETCH(bool, found);
    QFETCH(QString, current);
    GalleryWidget gallery(*host_);
    // The tag filter hides every item first, so a found row can only be selected if the call turns
    // the filter off.
    gallery.tag_filter_field()->setText(QStringLiteral("none"));
    gallery.tag_filter_button()->click();
    QCOMPARE(gallery.select_source_item(folder, id), found);
    QCOMPARE(gallery.get_current_album(), std::optional<QString>(current));
    // Nothing was changed in this case, so the tag filter is still on and the checks below don't
    // apply.
    if (folder == QLatin1String("Gone"))
        return;
    QVERIFY(!gallery.tag_filter_button()->isChecked());
    QVERIFY(!gallery.outliner_filter_button()->isChecked());
    QVERIFY(gallery.folder_filter_button()->isChecked());
    // When the id isn't found, the selection and the preview are both emptied, and no earlier item
    // is left showing.
    QCOMPARE(gallery.selected_ids(), found ? QStringList{id} : QStringList{});
    QCOMPARE(gallery.preview()->currentIndex(),
             int(found ? SourcesPreviewPane::PREVIEW_STYLED_BOX : SourcesPreviewPane::PREVIEW_EMPTY));
}

void tst_GalleryWidget::loading_never_writes_back()
{
    host_->albums()["Research"][0]["html"] = "<p>A <b>bold</b> note</p>";
    // Index 4 is t1. A bold cell gives the table page formatting to load, which must not come back
    // as an edit.
    host_->albums()["Research"][4]["cell_fmt"][0][0]["b"] = true;
    GalleryWidget gallery(*host_);
    // A first show completes the records; showing them again must leave them as they are.
    for (const char* id : {"n1", "t1"}) {
        select_only(gallery, {id});
    }
    // Taken after the first showing of n1 and t1, since that may fill in missing fields. From here
    // on the whole project must stay the same to the letter.
    const std::string loaded = host_->albums().dump();
    const int changes = host_->changes;
    const std::pair<const char*, int> SHOWN[]{{"n1", SourcesPreviewPane::PREVIEW_NOTE},
                                              {"i1", SourcesPreviewPane::PREVIEW_IMAGE},
                                              {"t1", SourcesPreviewPane::PREVIEW_TABLE}};
    for (const auto& [id, page] : SHOWN) {
        select_only(gallery, {id});
        QCOMPARE(gallery.preview()->currentIndex(), page);
    }
    // The box was not shown before the dump was taken, so its page must leave the record alone
    // even the first time.
    gallery.select_source_item(QStringLiteral("Maps"), QStringLiteral("s1"));
    QCOMPARE(gallery.preview()->currentIndex(), int(SourcesPreviewPane::PREVIEW_STYLED_BOX));
    QCOMPARE(host_->albums().dump(), loaded);
    QCOMPARE(host_->changes, changes);
    QCOMPARE(host_->albums()["Research"][0]["html"], "<p>A <b>bold</b> note</p>");
}

// The sizes lie well clear of the pane's, so it makes no difference to the expected result that
// the page's slider takes some of the room.
void tst_GalleryWidget::a_picture_opens_fitted_to_its_pane_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("pane");
    QTest::newRow("wider than the pane") << QSize(2400, 800) << QSize(400, 300);
    QTest::newRow("taller than the pane") << QSize(500, 1500) << QSize(400, 300);
    QTest::newRow("larger both ways") << QSize(1600, 1200) << QSize(400, 300);
    QTest::newRow("smaller than the pane") << QSize(120, 80) << QSize(400, 300);
}

// Objective: a picture larger than its pane shows whole, scaled down with its aspect kept and
// touching the pane's edges on one side; a smaller one shows at 100 %; the slider shows the zoom;
// the picture follows the pane as it is resized, until the writer zooms.
void tst_GalleryWidget::a_picture_opens_fitted_to_its_pane()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, pane);
    QImage image(picture, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);
    ImagePreviewPage page;
    page.resize(pane);
    page.show();
    // The room for the picture is only known once the window is shown and laid out.
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    page.show_image(image);
    // Measures the page afresh at each call, so the same check serves after every resize.
    const auto fitted = [&page, picture] {
        // The picture has the viewport to itself, not the whole pane, which also holds the slider.
        const QSize room = page.scroll_area()->viewport()->size();
        const QSize shown = page.shown_size();
        const bool whole = shown.width() <= room.width() && shown.height() <= room.height();
        // Touching one side is enough, and one pixel is allowed for rounding. A picture at its own
        // size passes without touching.
        const bool largest = shown == picture || shown.width() >= room.width() - 1 || shown.height() >= room.height() - 1;
        // Compares the two shapes by cross products, without dividing. Rounding a side to whole
        // pixels shifts the difference by up to the picture's longer side: 2400 x 800 shown at 400
        // x 133 gives 320000 - 319200 = 800, within 2400.
        const bool aspect_kept = qAbs(qint64(shown.width()) * picture.height() - qint64(shown.height()) * picture.width())
                                 <= std::max(picture.width(), picture.height());
        return whole && largest && aspect_kept && page.slider()->value() == qRound(page.zoom() * 100);
    };
    QVERIFY2(fitted(), qPrintable(QStringLiteral("%1 x %2 shown in %3 x %4")
                                      .arg(page.shown_size().width())
                                      .arg(page.shown_size().height())
                                      .arg(page.scroll_area()->viewport()->width())
                                      .arg(page.scroll_area()->viewport()->height())));
    // Both sides are yes or no: the zoom is below 100 % exactly when the picture exceeds the pane
    // in some direction.
    QCOMPARE(page.zoom() < 1.0, picture.width() > pane.width() || picture.height() > pane.height());

    page.resize(pane * 3 / 4);
    // A resize takes effect through the event loop, so the check is repeated until it holds.
    QTRY_VERIFY(fitted());
    page.resize(pane * 2);
    QTRY_VERIFY(fitted());
    QVERIFY(page.is_fitted());

    // The writer's zoom stays as the pane changes.
    page.slider()->setValue(40);
    const QSize zoomed = page.shown_size();
    // The slider counts in per cent: at 40 a picture of 2400 x 800 shows at 960 x 320, larger than
    // its pane.
    QCOMPARE(zoomed, (QSizeF(picture) * 0.4).toSize());
    page.resize(pane);
    // Lets the resize be dealt with first; otherwise an unchanged size would prove nothing.
    QCoreApplication::processEvents();
    QVERIFY(!page.is_fitted());
    QCOMPARE(page.shown_size(), zoomed);

    // The next picture opens fitted again.
    page.show_image(image);
    QVERIFY(page.is_fitted());
    QVERIFY(fitted());
}

void tst_GalleryWidget::preview_edits_reach_the_item()
{
    GalleryWidget gallery(*host_);
    gallery.select_source_item(QStringLiteral("Maps"), QStringLiteral("s1"));
    StyledBoxPage& box = *gallery.preview()->styled_box_page();
    box.message_field()->setPlainText(QStringLiteral("Line one\nLine two"));
    box.upper_switch()->setChecked(false);
    const ordered_json& stored = host_->albums()["Maps"][0];
    QCOMPARE(json_string(stored, "message_text"), QStringLiteral("Line one\nLine two"));
    QCOMPARE(stored["upper_enabled"], false);
    // At least one for each of the two edits; a text field may report a single new text more than
    // once.
    QVERIFY(host_->changes >= 2);

    QVERIFY(gallery.select_source_item(QStringLiteral("Research"), QStringLiteral("n2")));
    // Real key events to the editor, so the text takes the same way as typing. The stored html is
    // searched for the word only, since the editor adds markup of its own.
    QTest::keyClicks(gallery.preview()->note_editor()->editor, QStringLiteral("Typed"));
    QVERIFY(json_string(host_->albums()["Research"][2], "html").contains(QStringLiteral("Typed")));
}

void tst_GalleryWidget::table_commands()
{
    GalleryWidget gallery(*host_);
    select_only(gallery, {"t1"});
    TablePreviewPage& table = *gallery.preview()->table_page();
    // Refers into the stored array. It stays good because the commands below change this item in
    // place and add none to Research.
    ordered_json& stored = host_->albums()["Research"][4];

    table.grid()->item(0, 0)->setSelected(true);
    table.toggle_format("b");
    // Adds to the selection, so cells (0, 0) and (0, 1) are both selected now. Each is toggled by
    // its own state, not set to a common one.
    table.grid()->item(0, 1)->setSelected(true);
    table.toggle_format("b");  // one bold and one plain cell swap
    QCOMPARE(stored["cell_fmt"][0][0]["b"], false);
    QCOMPARE(stored["cell_fmt"][0][1]["b"], true);

    table.grid()->item(2, 2)->setText(QStringLiteral("cell"));
    QCOMPARE(stored["rows"][2][2], "cell");

    // Zoom belongs to the view: the record must be the same after zooming in and out.
    const std::string before_zoom = stored.dump();
    table.zoom_by_notches(3);
    QVERIFY(table.zoom() > 1.3);
    // Far more notches than the range has, so the zoom must stop exactly at its minimum.
    table.zoom_by_notches(-40);
    QCOMPARE(table.zoom(), TablePreviewPage::TABLE_ZOOM_MIN);
    QCOMPARE(stored.dump(), before_zoom);

    table.add_column();
    // From three columns to four. The texts and the formats are separate grids and must keep the
    // same shape, so one row of each is checked.
    QCOMPARE(stored["rows"][0].size(), std::size_t(4));
    QCOMPARE(stored["cell_fmt"][2].size(), std::size_t(4));
    for (int i = 0; i < 5; ++i)
        table.remove_row();  // never below one row
    QCOMPARE(stored["rows"].size(), std::size_t(1));
    QCOMPARE(table.grid()->rowCount(), 1);
    table.add_row();
    // A new row gets an empty text for each of the four columns the table has by now.
    QCOMPARE(stored["rows"][1], ordered_json::array({"", "", "", ""}));
}

void tst_GalleryWidget::link_needs_an_outliner_object()
{
    GalleryWidget gallery(*host_);
    select_only(gallery, {"n1", "i1"});
    gallery.link_button()->click();
    QCOMPARE(prompts_->shown.last().title, QStringLiteral("Link"));
    QCOMPARE(prompts_->shown.last().text, QStringLiteral("Select an item in the Outliner first"));
    // The click itself checks the button, so the refusal has to uncheck it again.
    QVERIFY(!gallery.link_button()->isChecked());

    host_->outline_ids = {"scene-9", "chapter-9"};
    // Both selected items get the first Outliner id only; chapter-9 is not linked.
    gallery.link_button()->click();
    QCOMPARE(host_->albums()["Research"][0]["links"], ordered_json::array({"scene-9"}));
    QCOMPARE(host_->albums()["Research"][1]["links"], ordered_json::array({"scene-9"}));
    QCOMPARE(gallery.selected_ids().size(), 2);
    select_only(gallery, {"n1"});
    // The button shows the state of the selected item, and so decides what a click does: checked,
    // it takes the link away and leaves an empty list.
    QVERIFY(gallery.link_button()->isChecked());
    gallery.link_button()->click();
    QCOMPARE(host_->albums()["Research"][0]["links"], ordered_json::array());
}

void tst_GalleryWidget::thumbnails_arrive_from_the_workers_data()
{
    QTest::addColumn<bool>("waited");  // all taken in at once, or as the event loop turns
    QTest::newRow("waited for") << true;
    QTest::newRow("taken in over turns") << false;
}

void tst_GalleryWidget::thumbnails_arrive_from_the_workers()
{
    QFETCH(bool, waited);
    GalleryWidget gallery(*host_);
    if (waited)
        gallery.thumbnails().wait_for_pending();
    // In the first case nothing is left to wait for; in the second the event loop turns here until
    // the last result is in.
    QTRY_COMPARE(gallery.thumbnails().pending_count(), 0);
    QVERIFY(wait_for_tiles(gallery));
    // Row 1 is i1. The middle is sampled because the picture is twice as wide as high, so the
    // edges of a square tile need not be covered.
    const QImage picture = gallery.image_list()->item(1)->icon().pixmap(180, 180).toImage();
    QCOMPARE(picture.pixelColor(picture.width() / 2, picture.height() / 2), QColor(Qt::red));
    const QImage note = gallery.image_list()->item(0)->icon().pixmap(180, 180).toImage();
    // Row 0 is the note n1. The point lies near the bottom edge, clear of its text, and shows the
    // colour of the paper. It is a fixed position, so the tile must really be 180 pixels high.
    QCOMPARE(note.pixelColor(90, 170), QColor(QStringLiteral("#fffef5")));
}

TORVEL_TEST_MAIN(tst_GalleryWidget)
#include "tst_gallery_widget.moc"
