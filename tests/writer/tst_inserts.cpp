// Objective: insert tokens in scene text show in the Writer's book editor as marker pictures and
// are stored as the same tokens, through loads, edits, saves and reopening; the Insert sub-menus
// offer the Sources items linked to the scene or its chapter, act and book, and the designer's
// frames and Referenced pages; a marker's style can be changed; the tool tip names what a marker
// stands for.
#include "model/insert_markers.h"
#include "model/asset_folders.h"
#include "model/project_container.h"
#include "support/picture_bytes.h"
#include "support/test_main.h"
#include "writer/insert_marker_pictures.h"
#include "writer/insert_tooltip.h"
#include "writer/inserts_controller.h"
#include "writer/note_scene_editor.h"
#include "writer/persistent_font_text_edit.h"
#include "writer/scene_editor.h"
#include "writer_fixture.h"

#include <QInputDialog>
#include <QMenu>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QtTest>

namespace {

// Reads the HTML as Qt does and keeps just its characters, so comparisons don't depend on the
// markup the editor writes. Entities are decoded on the way: &lt;b&gt; comes out as <b>.
QString plain(const QString& html) { return QTextDocumentFragment::fromHtml(html).toPlainText(); }

// The argument goes in as raw HTML, so callers escape literal angle brackets, quotes and
// ampersands themselves. A percent-encoded bar such as %7C passes through untouched, because arg
// doesn't look for place markers in the text it has just inserted.
QString body(const QString& paragraph_html)
{
    return QStringLiteral("<html><body><p>%1</p></body></html>").arg(paragraph_html);
}

// The marker addresses of the document, in order.
QStringList marker_addresses(const QTextDocument& document)
{
    QStringList addresses;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            // A fragment is a run of characters with one format, so two identical markers side by
            // side would be reported as a single address. Tests that count markers need them to
            // differ or to have text between them.
            const QTextCharFormat format = it.fragment().charFormat();
            // An ordinary picture has an image format too; the address prefix tells markers apart
            // from it.
            if (format.isImageFormat() && format.toImageFormat().name().startsWith(_MARKER_SCHEME))
                addresses << format.toImageFormat().name();
        }
    return addresses;
}

// Searches the direct entries of the menu for an exact title and returns null if none matches.
// Nested menus are reached by calling it again on the result, as the designer test does for
// "Insert Frame" and then "Book".
QMenu* submenu(const QMenu& menu, const QString& title)
{
    for (QAction* action : menu.actions())
        if (action->menu() && action->text() == title)
            return action->menu();
    return nullptr;
}

// Folds the enabled state into the text, so one list comparison checks both: a greyed-out hint
// reads "disabled: (no linked notes)". An entry that opens a sub-menu appears under its title. The
// menu must not be null.
QStringList entry_texts(const QMenu* menu)
{
    QStringList texts;
    for (QAction* action : menu->actions())
        texts << (action->isEnabled() ? action->text() : QStringLiteral("disabled: ") + action->text());
    return texts;
}

// Builds a Sources item with a single link, the id that the Insert menus compare with the scene
// and its parents. Inner lists of two elements starting with a string make the JSON library read
// the outer braces as an object; the explicit array call keeps the lone link an array.
ordered_json source(const QString& id, const QString& type, const QString& name, const QString& link)
{
    ordered_json item{{"id", id.toStdString()}, {"type", type.toStdString()}, {"name", name.toStdString()},
                      {"links", ordered_json::array({link.toStdString()})}};
    return item;
}

}  // namespace

// Drives the real book editor through the fixture's page. Most tests put a stored text into the
// first scene, act on the editor or its menus, then check the marker addresses in the document,
// the text saved back to the scene, or both.
class tst_Inserts : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void tokens_round_trip_through_the_editor_data();
    void tokens_round_trip_through_the_editor();
    void token_beside_formatting_survives_an_edit_and_a_save();
    void note_editor_keeps_tokens_as_text();
    void missing_source_in_the_tool_tip();
    void tool_tip_escapes_what_the_item_holds();
    void insert_menus_offer_sources_linked_up_the_tree();
    void sources_that_cannot_be_inserted_are_refused();
    void designer_menus_list_frames_and_referenced_pages();
    void designer_menus_are_empty_without_a_design();
    void style_change_from_either_half_of_a_marker_data();
    void style_change_from_either_half_of_a_marker();
    void frame_markers_offer_no_style_change();
    void placeholder_pictures_are_painted_per_kind_data();
    void placeholder_pictures_are_painted_per_kind();
    void marker_picture_files_are_checked_data();
    void marker_picture_files_are_checked();

private:
    // The reference is good for the current test row only, since the editor goes away with the
    // fixture.
    PersistentFontTextEdit& editor() const { return *fixture_->page().book_editor->editor; }
    // Dereferences without a check because the book editor has a controller; the note editor has
    // none, which a test below relies on.
    InsertsController& controller() const { return *editor().inserts_controller(); }
    // Shows `stored` as the first scene's book text, as choosing the scene does.
    void show_in_first_scene(const QString& stored);
    QString stored_after_switching_away();
    void add_sources_and_design();

    // Set between init and cleanup, and null outside them.
    std::unique_ptr<WriterFixture> fixture_;
};

// Qt Test calls init before every data row as well as every plain test, so no row sees the project
// or editor text of the one before.
void tst_Inserts::init() { fixture_ = std::make_unique<WriterFixture>(); }

// Destroys the old fixture before the next is built. Without this, the assignment in init would
// construct the new one while the old one was still alive.
void tst_Inserts::cleanup() { fixture_.reset(); }

void tst_Inserts::show_in_first_scene(const QString& stored)
{
    // Leaving a scene saves the editor's text into it. Moving to the second scene first keeps that
    // save from overwriting the text set on the next line, and makes the final selection a real
    // change that loads it.
    fixture_->select(fixture_->scene(1));
    fixture_->scene(0)->book_versions[1] = stored;
    fixture_->select(fixture_->scene(0));
}

// Returns the first scene's text as the editor saved it. The selection has to come before the
// read, since switching scenes is what carries the edit from the editor to the scene. Afterwards
// the editor shows the second scene, so marker checks belong before this call.
QString tst_Inserts::stored_after_switching_away()
{
    fixture_->select(fixture_->scene(1));
    return fixture_->scene(0)->book_versions[1];
}

// Each stored text shows the given markers and comes back as the given text after an edit.
void tst_Inserts::tokens_round_trip_through_the_editor_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("markers");
    // Given without the exclamation mark that the test types at the end.
    QTest::addColumn<QString>("saved_text");
    // The marker's address carries the token's own parts, kind, id and style, separated by bars.
    QTest::newRow("token") << body("[insert:image|abc|Noir]") << QStringList{"torvel-insert:image|abc|Noir"}
                           << "[insert:image|abc|Noir]";
    // Trimming happens on loading, so the marker and the saved token are both already without the
    // spaces.
    QTest::newRow("spaces trimmed") << body("[insert:image| abc | Noir ]")
                                    << QStringList{"torvel-insert:image|abc|Noir"} << "[insert:image|abc|Noir]";
    // A style of nothing but spaces counts as no style, and "default" is written out in its place
    // when saved.
    QTest::newRow("blank style is default") << body("[insert:image|abc| ]")
                                            << QStringList{"torvel-insert:image|abc|default"}
                                            << "[insert:image|abc|default]";
    // A page marker has no style, so its address ends in a bare bar and the saved token has no
    // third part.
    QTest::newRow("page keyword in lower case") << body("[Page:Cover]") << QStringList{"torvel-insert:page|Cover|"}
                                                << "[page:Cover]";
    // Text that isn't taken for a token comes back letter for letter; the capital in "Frame"
    // stays, unlike the one in "Page" in the row above.
    QTest::newRow("unknown kinds stay text") << body("[Frame:Cover] [insert:video|a|b]") << QStringList{}
                                             << "[Frame:Cover] [insert:video|a|b]";
    // The first two bars separate kind, id and style. Later bars belong to the style, which here
    // is "A|B".
    QTest::newRow("style with a bar") << body("[insert:note|abc|A|B]") << QStringList{"torvel-insert:note|abc|A|B"}
                                      << "[insert:note|abc|A|B]";
    // Here the stored text already holds a picture element instead of a token. The address keeps
    // its encoded bars in the document, in either letter case, and they are decoded when the token
    // is written.
    QTest::newRow("percent-encoded bars") << body("<img src=\"torvel-insert:image%7Cabc%7cNoir\" />")
                                          << QStringList{"torvel-insert:image%7Cabc%7cNoir"}
                                          << "[insert:image|abc|Noir]";
    // The marker holds the decoded characters, and saving must escape them again or <b> would turn
    // into formatting. The letters on both sides show that the neighbouring text stays in place.
    QTest::newRow("quotes and angle brackets")
        << body("a [insert:note|say &quot;hi&quot; &lt;b&gt;|Tom &amp; Jerry] b")
        << QStringList{"torvel-insert:note|say \"hi\" <b>|Tom & Jerry"} << "a [insert:note|say \"hi\" <b>|Tom & Jerry] b";
}

void tst_Inserts::tokens_round_trip_through_the_editor()
{
    QFETCH(QString, stored);
    QFETCH(QStringList, markers);
    QFETCH(QString, saved_text);
    show_in_first_scene(stored);
    // Checked before typing, so a failure here points to loading and not to the edit or the save.
    QCOMPARE(marker_addresses(*editor().document()), markers);
    editor().setFocus();
    editor().moveCursor(QTextCursor::End);
    // The mark wasn't in the stored text, so finding it there later proves that the text was
    // written from the editor's document.
    QTest::keyClicks(&editor(), QStringLiteral("!"));
    // A marker left as a picture in the stored HTML would come out of plain() as an object
    // replacement character, so equality also proves it became a token again.
    QCOMPARE(plain(stored_after_switching_away()), saved_text + u'!');
}

// A token right between bold and italic runs keeps its place and its neighbours' formatting
// through typing, a save to a file and reopening that file.
void tst_Inserts::token_beside_formatting_survives_an_edit_and_a_save()
{
    show_in_first_scene(body("<b>Bold</b>[insert:table|t1|Noir]<i>slanted</i>"));
    QCOMPARE(marker_addresses(*editor().document()).size(), 1);
    QTextCursor cursor = editor().textCursor();
    cursor.setPosition(4);  // just before the marker, after the bold word
    editor().setTextCursor(cursor);
    editor().setFocus();
    // Typed characters take the format of the character before the cursor, so "er" turns bold and
    // the marker moves from position 4 to 6.
    QTest::keyClicks(&editor(), QStringLiteral("er"));
    const QString path = fixture_->program.path("novel.tvl");
    // The file name is queued first because saving a project that has no file yet asks for one.
    fixture_->prompts.file_names.enqueue(path);
    QVERIFY(fixture_->session.save_project());

    fixture_->session.open_project_with_path(path);
    fixture_->window.outliner_host.view.expandAll();
    // The scene is looked up again after reopening, so what follows reads the project loaded from
    // the file and not the one that was saved.
    fixture_->select(fixture_->scene(0));
    const QString stored = fixture_->scene(0)->book_versions[1];
    // Looks at the raw HTML because a token broken up by formatting tags would still look whole in
    // the plain text compared next.
    QVERIFY2(stored.contains(QLatin1String("[insert:table|t1|Noir]")), qPrintable(stored));
    QCOMPARE(plain(stored), QStringLiteral("Bolder[insert:table|t1|Noir]slanted"));
    QCOMPARE(marker_addresses(*editor().document()), QStringList{"torvel-insert:table|t1|Noir"});
    const QTextBlock block = editor().document()->findBlockByNumber(0);
    // In the document the marker takes up one character, so the block has 6 + 1 + 7 = 14
    // characters, not the length of the token.
    QCOMPARE(block.text(), QStringLiteral("Bolder") + QChar(QChar::ObjectReplacementCharacter) + "slanted");
    QVERIFY(block.begin().fragment().charFormat().fontWeight() >= QFont::Bold);
    QTextCursor last(block);
    last.movePosition(QTextCursor::EndOfBlock);
    // A cursor at the end of a block reports the format of the character before it, here the last
    // letter of "slanted".
    QVERIFY(last.charFormat().fontItalic());
}

void tst_Inserts::note_editor_keeps_tokens_as_text()
{
    NoteSceneEditor note(&fixture_->writer);
    note.set_note_html(body("[insert:image|abc|Noir]"));
    // With no controller in the note editor, the token stays as the characters the writer typed
    // and no picture replaces it.
    QVERIFY(!note.editor->inserts_controller());
    QCOMPARE(note.editor->toPlainText(), QStringLiteral("[insert:image|abc|Noir]"));
}

void tst_Inserts::missing_source_in_the_tool_tip()
{
    // No album holds the id "gone", so the tip falls back on what the token itself says.
    const QString tip = _build_tooltip_html(QStringLiteral("[insert:note|gone|Noir]"), &fixture_->project());
    QCOMPARE(tip, QStringLiteral("<b>note</b> (missing source)<br/>id: <code>gone</code><br/>style: Noir"));
    // Text that isn't a token gives an empty tip instead of an error.
    QVERIFY(_build_tooltip_html(QStringLiteral("plain words"), &fixture_->project()).isEmpty());
}

void tst_Inserts::tool_tip_escapes_what_the_item_holds()
{
    // The link "x" matches nothing, which doesn't matter here: the tool tip finds an item by its
    // id, not by its links.
    fixture_->project().gallery_albums.edit()["Research"] =
        ordered_json::array({source("t1", "table", "<Cast>", "x"), source("b1", "styled_box", "Box", "x")});
    ordered_json& table = fixture_->project().gallery_albums.edit()["Research"][0];
    // The first row becomes the headings and five data rows remain. The tip shows three of them,
    // "A & B", "3" and "4", and reports the other two as "+2 more rows".
    table["rows"] = ordered_json::array({ordered_json::array({"Name", "Role"}), ordered_json::array({"A & B", "<i>"}),
                                         ordered_json::array({"3"}), ordered_json::array({"4"}),
                                         ordered_json::array({"5"}), ordered_json::array({"6"})});
    ordered_json& box = fixture_->project().gallery_albums.edit()["Research"][1];
    box["upper_text"] = "Line one\nline two";
    // Longer than the tip shows: 200 characters are cut to 180 and an ellipsis is added.
    box["message_text"] = std::string(200, 'm');
    // The lower text is filled in but switched off, so it must stay out of the tip.
    box["lower_enabled"] = false;
    box["lower_text"] = "hidden";

    const QString table_tip = _build_tooltip_html(QStringLiteral("[insert:table|t1|default]"), &fixture_->project());
    QVERIFY2(table_tip.startsWith(QLatin1String("<b>table: &lt;Cast&gt;</b>")), qPrintable(table_tip));
    QVERIFY(table_tip.contains(QLatin1String("<th>Name</th><th>Role</th>")));
    QVERIFY(table_tip.contains(QLatin1String("<td>A &amp; B</td><td>&lt;i&gt;</td>")));
    QVERIFY(table_tip.contains(QLatin1String("<small>(+2 more rows)</small>")));
    const QString box_tip = _build_tooltip_html(QStringLiteral("[insert:styled_box|b1|default]"), &fixture_->project());
    QVERIFY2(box_tip.contains(QStringLiteral("<b>Line one \u23ce line two</b><br/>") + QString(180, u'm') + u'\u2026'),
             qPrintable(box_tip));
    QVERIFY(!box_tip.contains(QLatin1String("hidden")));
}

// Gives the project items that should and should not be offered, so the menu tests check the
// filtering as well as the listing. Call it before the menu is built, because the entries are made
// from the project at that moment.
void tst_Inserts::add_sources_and_design()
{
    Project& project = fixture_->project();
    const std::shared_ptr<Scene> scene = fixture_->scene(0);
    // "Map" is linked to the chapter and not to the scene, so it is offered only if the search
    // climbs from the scene to its parents.
    const QString chapter_id = project.books[0]->acts[0]->chapters[0]->id;
    ordered_json map = source("img1", "image", "Map", chapter_id);
    map["default_style"] = "Noir";
    // "Paper" is linked to the scene but has a type that can't be inserted; "Elsewhere" has a
    // usable type but a link to something else. Neither may appear in a menu.
    project.gallery_albums.edit()["Research"] = ordered_json::array(
        {map, source("pdf1", "pdf", "Paper", scene->id), source("note1", "note", "Elsewhere", "another id")});
    project.gallery_albums.edit()["People"] = ordered_json::array({source("tab1", "table", "", scene->id)});
    // The "Book" content uses the layout; "Loose" has none. In the layout, "missing" names no
    // existing item, "title" has a page type of its own, and the text entry repeats "sidebar"
    // without being a frame. The frame "unused" exists but no layout places it.
    project.designer_state_cached = ordered_json::parse(
        "{\"items\": [{\"type\": \"FrameItem\", \"name\": \"sidebar\"}, {\"type\": \"FrameItem\", \"name\": \"unused\"},"
        "  {\"type\": \"PageItem\", \"name\": \"cover\"},"
        "  {\"type\": \"PageItem\", \"name\": \"title\", \"page_type\": \"Title\"},"
        "  {\"type\": \"PageItem\", \"name\": \"spread1\"}],"
        " \"content_manager\": {\"contents\": [{\"name\": \"Book\", \"layout_id\": \"default\"},"
        "  {\"name\": \"Loose\", \"layout_id\": null}]},"
        " \"layout_manager\": {\"layouts\": [{\"id\": \"default\", \"items\": ["
        "  {\"type\": \"frame\", \"item_id\": \"sidebar\"}, {\"type\": \"frame\", \"item_id\": \"missing\"},"
        "  {\"type\": \"page\", \"item_id\": \"cover\"}, {\"type\": \"page\", \"item_id\": \"title\"},"
        "  {\"type\": \"spread\", \"item_id\": \"spread1\"}, {\"type\": \"text\", \"item_id\": \"sidebar\"}]}]}}");
}

void tst_Inserts::insert_menus_offer_sources_linked_up_the_tree()
{
    add_sources_and_design();
    show_in_first_scene(body("Start"));
    QMenu menu;
    controller().build_context_menu(menu);
    // An entry shows the item's name and then its album, so items with the same name in two albums
    // can be told apart.
    QCOMPARE(entry_texts(submenu(menu, "Insert Image")), QStringList{QStringLiteral("Map  \u2014  Research")});
    QCOMPARE(entry_texts(submenu(menu, "Insert Note")), QStringList{"disabled: (no linked notes)"});
    QCOMPARE(entry_texts(submenu(menu, "Insert Table")), QStringList{QStringLiteral("(unnamed)  \u2014  People")});
    QCOMPARE(entry_texts(submenu(menu, "Insert Styled Box")), QStringList{"disabled: (no linked styled boxes)"});

    // The entry inserts at the editor's cursor, so the cursor goes behind "Start" before the
    // trigger.
    editor().moveCursor(QTextCursor::End);
    submenu(menu, "Insert Image")->actions().first()->trigger();
    // The token ends in "Noir" because "Map" names it as its default style; an item without one
    // gets "default".
    QCOMPARE(plain(stored_after_switching_away()), QStringLiteral("Start[insert:image|img1|Noir]"));
}

void tst_Inserts::sources_that_cannot_be_inserted_are_refused()
{
    add_sources_and_design();
    show_in_first_scene(body("Start"));
    // This item exists and is linked to the scene, yet asking for it as an image doesn't get round
    // its own type.
    controller().insert_source(QStringLiteral("pdf1"), QStringLiteral("image"));
    controller().insert_source(QStringLiteral("no such id"), QStringLiteral("image"));
    QVERIFY(marker_addresses(*editor().document()).isEmpty());
    // This note isn't linked to the scene either. Links decide what the menus offer, while
    // insert_source goes by the item's type.
    controller().insert_source(QStringLiteral("note1"), QStringLiteral("image"));  // its own type wins
    QCOMPARE(marker_addresses(*editor().document()), QStringList{"torvel-insert:note|note1|default"});
}

void tst_Inserts::designer_menus_list_frames_and_referenced_pages()
{
    add_sources_and_design();
    show_in_first_scene(body("Start"));
    QMenu menu;
    controller().build_context_menu(menu);
    QMenu* frames = submenu(menu, "Insert Frame");
    QCOMPARE(entry_texts(frames), QStringList{"Book"});
    QCOMPARE(entry_texts(submenu(*frames, "Book")), QStringList{"sidebar"});
    QMenu* pages = submenu(menu, "Insert Page");
    // Pages without a page type count as Referenced, and a page placed through a spread entry is
    // listed like the others. The brackets around the list keep the macro from splitting it at the
    // comma.
    QCOMPARE(entry_texts(submenu(*pages, "Book")), (QStringList{"cover", "spread1"}));

    editor().moveCursor(QTextCursor::End);
    submenu(*frames, "Book")->actions().first()->trigger();
    // The frame marker leaves the cursor behind it, so the page lands after the frame without
    // another move.
    submenu(*pages, "Book")->actions().first()->trigger();
    QCOMPARE(plain(stored_after_switching_away()), QStringLiteral("Start[frame:Book/sidebar][page:Book/cover]"));
}

void tst_Inserts::designer_menus_are_empty_without_a_design()
{
    show_in_first_scene(body("Start"));
    QMenu menu;
    controller().build_context_menu(menu);
    // The sub-menus are still there when they have nothing to offer; a greyed-out line says why.
    QCOMPARE(entry_texts(submenu(menu, "Insert Frame")), QStringList{"disabled: (no content items with frames)"});
    QCOMPARE(entry_texts(submenu(menu, "Insert Page")), QStringList{"disabled: (no Referenced pages defined)"});
    QCOMPARE(entry_texts(submenu(menu, "Insert Image")), QStringList{"disabled: (no linked images)"});
}

// The menu's click position may land before the marker (its left half) or after it (its right half).
void tst_Inserts::style_change_from_either_half_of_a_marker_data()
{
    QTest::addColumn<int>("click_position");
    // The marker is the third character after "ab", so position 2 lies just before it and position
    // 3 just after.
    QTest::newRow("left half") << 2;
    QTest::newRow("right half") << 3;
}

void tst_Inserts::style_change_from_either_half_of_a_marker()
{
    QFETCH(int, click_position);
    // Gives the dialog a second style to offer beside "default".
    fixture_->program.write("program/styles/Noir.json", "{\"p\": {}}");
    show_in_first_scene(body("ab[insert:image|img1|default]cd"));
    // A cursor of its own stands for the click, so the change has to follow this position and not
    // the editor's cursor.
    QTextCursor click(editor().document());
    click.setPosition(click_position);
    QMenu menu;
    controller().add_change_style_entry(menu, click);
    QCOMPARE(menu.actions().first()->text(), QStringLiteral("Change Insert Style\u2026"));
    QStringList offered;
    // Queued before the trigger because the dialog opens and is answered inside that call. A
    // failing check in here leaves the lambda, not the test.
    fixture_->prompts.dialog_answers.enqueue([&](QDialog& dialog) {
        auto& choice = static_cast<QInputDialog&>(dialog);
        QCOMPARE(choice.windowTitle(), QStringLiteral("Insert Style"));
        QCOMPARE(choice.textValue(), QStringLiteral("default"));
        offered = choice.comboBoxItems();
        choice.setTextValue(QStringLiteral("Noir"));
        choice.accept();
    });
    menu.actions().first()->trigger();
    QCOMPARE(offered, (QStringList{"default", "Noir"}));
    QCOMPARE(marker_addresses(*editor().document()), QStringList{"torvel-insert:image|img1|Noir"});
    // One undo must bring back the old style, so the change has to be a single step in the
    // document's history.
    editor().undo();
    QCOMPARE(marker_addresses(*editor().document()), QStringList{"torvel-insert:image|img1|default"});
    editor().redo();
    QCOMPARE(plain(stored_after_switching_away()), QStringLiteral("ab[insert:image|img1|Noir]cd"));
}

void tst_Inserts::frame_markers_offer_no_style_change()
{
    show_in_first_scene(body("[frame:Book/sidebar]"));
    QTextCursor click(editor().document());
    // Just after the marker, the document's one character.
    click.setPosition(1);
    // The token is found, but it isn't one whose style can be changed, since a frame token has no
    // style part. The menu therefore gets no entry, not even a disabled one.
    QVERIFY(controller().token_at_cursor(click));
    QVERIFY(!controller().cursor_at_insert(click));
    QMenu menu;
    controller().add_change_style_entry(menu, click);
    QVERIFY(menu.isEmpty());
}

void tst_Inserts::placeholder_pictures_are_painted_per_kind_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("fill");
    QTest::newRow("note") << "note" << "#fff9d6";
    QTest::newRow("styled box") << "styled_box" << "#fff3df";
    QTest::newRow("page") << "page" << "#e0eaf5";
    // Not a marker kind, so it gets the grey picture meant for whatever has no colour of its own.
    QTest::newRow("other") << "video" << "#dddddd";
}

// No picture file in either inserts folder: the painted placeholder stands in, and the editor
// draws it for the marker.
void tst_Inserts::placeholder_pictures_are_painted_per_kind()
{
    QFETCH(QString, kind);
    QFETCH(QString, fill);
    const QImage picture = marker_image_for(kind);
    QCOMPARE(picture.size(), QSize(_FALLBACK_W, _FALLBACK_H));
    // Far enough in to miss both the border and the rounded corner, so this reads the fill. The
    // middle of the top edge, read next, reads the border.
    QCOMPARE(picture.pixelColor(6, 6).name(), fill);
    QCOMPARE(picture.pixelColor(_FALLBACK_W / 2, 0).name(), QStringLiteral("#888888"));
    QVERIFY(picture.pixelColor(0, 0).alpha() < 255);  // the rounded corner
    // The editor is asked only about kinds that can be markers, which leaves out the "video" row.
    if (_MARKER_KINDS.contains(kind)) {
        const QVariant resource = editor().document()->resource(
            QTextDocument::ImageResource, QUrl(QStringLiteral("torvel-insert:%1|x|").arg(kind)));
        QCOMPARE(resource.value<QImage>(), picture);
    }
}

void tst_Inserts::marker_picture_files_are_checked_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QSize>("read");  // invalid: refused
    QTest::newRow("a picture") << encoded_picture(QSize(60, 20), "png") << QSize(60, 20);
    // The size would come to 3.6 billion pixels, so the refusal has to rest on the declared size,
    // before memory is set aside for the picture.
    QTest::newRow("60000 x 60000 pixels declared") << png_declaring(QSize(60000, 60000)) << QSize();
    const QByteArray png = encoded_picture(QSize(300, 100), "png");
    // Half the bytes still include the header, so the size looks fine and the missing data has to
    // be noticed separately.
    QTest::newRow("data cut off") << png.left(png.size() / 2) << QSize();
    QTest::newRow("not a picture") << QByteArray("<svg/>") << QSize();
}

// Objective: a marker picture the writer puts in the inserts folder is read as any picture a
// writer picks is: one that declares more pixels than a picture may have, or whose data stops
// short, is refused before it is decoded, and the painted placeholder stands in.
void tst_Inserts::marker_picture_files_are_checked()
{
    QFETCH(QByteArray, file);
    QFETCH(QSize, read);
    QFile picture(QDir(user_subdir(QStringLiteral("inserts"))).filePath(marker_png_file_name("table")));
    QVERIFY(picture.open(QIODevice::WriteOnly));
    QCOMPARE(picture.write(file), file.size());
    // Closing writes out what is still buffered; otherwise the reader could find a shorter file.
    picture.close();
    // A refused file gives a null image, whose size is 0 x 0, while the invalid QSize in the table
    // is -1 x -1; hence the translation.
    QCOMPARE(read_marker_picture("table").size(), read.isValid() ? read : QSize(0, 0));
    QVERIFY(picture.remove());
}

// The moc file is included below because the class with Q_OBJECT is defined in this source file
// and not in a header.
TORVEL_TEST_MAIN(tst_Inserts)
#include "tst_inserts.moc"
