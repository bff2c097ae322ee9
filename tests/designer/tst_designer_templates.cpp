// Objective: designer templates are listed only with all three sibling files, the user's copy of
// a name replaces the shipped one and only it can be deleted, the program's own templates are
// never deleted even where they share a folder with the user's, the delete question is plain
// text, names are shown as text while descriptions are HTML, links open only to web pages;
// applying a template replaces the scaffolding book, points the design at the largest user book
// and replaces the publisher settings, or changes nothing when the file cannot be read; the
// shipped templates are complete designs with small pictures, each known as the program's own.
#include "designer/designer_templates.h"
#include "designer/designer_templates_picker.h"
#include "designer/item_registry.h"
#include "model/project.h"
#include "platform/json_text.h"
#include "support/fixture_file.h"
#include "support/picture_bytes.h"
#include "support/scripted_prompts.h"
#include "support/staged_program.h"
#include "support/story_builders.h"
#include "support/temp_program.h"
#include "support/test_main.h"

#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTextDocument>
#include <QUrl>
#include <QtTest>

namespace {

// Both folders are relative to the temporary program's root and fit its MacBundle layout; the one
// test that uses the Flat layout names its own folder. File names are joined on with a plain +, so
// the closing slash has to stay.
const QString SHIPPED = QStringLiteral("Apps/Torvel.app/Contents/Resources/designer_templates/");
const QString USER = QStringLiteral("home/Library/Application Support/Torvel/designer_templates/");

QByteArray json_bytes(const ordered_json& value) { return QByteArray::fromStdString(dumps(value)); }

// A real, decodable picture and not filler bytes, because the picker test checks that the preview
// has a width above zero.
QByteArray tiny_png() { return encoded_picture(QSize(4, 4), "png"); }

// Writes the siblings named in `parts` ("tdt", "json", "png") of NAME into `folder`.
void write_template(const TempProgram& program, const QString& folder, const QString& name,
                    const ordered_json& info = {{"name", "A template"}},
                    const QStringList& parts = {"tdt", "json", "png"})
{
    // The design is an empty object: enough for tests that list, show or delete templates. Tests
    // that apply one write their own .tdt with a fuller design.
    if (parts.contains("tdt"))
        program.write(folder + name + ".tdt", json_bytes({{"designer", ordered_json::object()}}));
    if (parts.contains("json"))
        program.write(folder + name + ".json", json_bytes(info));
    if (parts.contains("png"))
        program.write(folder + name + ".png", tiny_png());
}

// Renders the HTML as a label would and gives back what a reader sees. Markup disappears on the
// way, so a literal <b> turns up in the result only if the source had escaped it. That is how the
// tests tell names shown as text from descriptions shown as HTML.
QString plain_text_of(const QString& html)
{
    QTextDocument document;
    document.setHtml(html);
    return document.toPlainText();
}

// Builds a book of one act and one chapter with a scene for each text. An empty list gives a
// chapter without scenes, which the largest-book test needs.
std::shared_ptr<Book> book_with(const QString& name, const QStringList& scene_texts)
{
    auto book = std::make_shared<Book>(name);
    QStringList scene_names;
    // The chapter is built from scene names, so there must be exactly as many names as texts: the
    // second loop reaches each scene by the index of its text.
    for (qsizetype i = 0; i < scene_texts.size(); ++i)
        scene_names.append(QStringLiteral("Scene %1").arg(i + 1));
    auto chapter = story_chapter("Chapter", scene_names);
    for (qsizetype i = 0; i < scene_texts.size(); ++i)
        chapter->scenes.at(i)->store_text(SceneTextKind::Book, 1, scene_texts.at(i));
    book->acts.append(story_act("Act", {chapter}));
    return book;
}

// Both contents point at the made-up id "template-book", so a test can see whether applying the
// template moved them to a user book or left them alone. The contents are a list of objects, which
// the JSON library reads as an array, while a list of key and value pairs becomes an object.
const ordered_json TEMPLATE_DESIGN{
    {"items", ordered_json::array()},
    {"content_manager",
     {{"contents",
       {{{"id", "c1"}, {"name", "Cover"}, {"book_id", "template-book"}},
        {{"id", "c2"}, {"name", "Interior"}, {"book_id", "template-book"}}}},
      {"current_content_id", "c1"},
      {"current_layer_id", nullptr}}},
    {"layout_manager", {{"layouts", ordered_json::array()}, {"current_layout_id", nullptr}}}};

// The saved form of a scaffolding book with a chosen id. The name is the same for the old and the
// new scaffolding book, so the id is what shows which of them a project holds.
ordered_json scaffolding_book(const QString& id)
{
    Book book(DESIGNER_TEMPLATE_BOOK);
    book.id = id;
    return book.to_dict();
}

// Gives the book id of each content in design order, repeats included. The design must have both
// keys, since reading a missing key from a const JSON value is undefined.
QStringList content_book_ids(const ordered_json& designer)
{
    QStringList ids;
    for (const ordered_json& content : designer["content_manager"]["contents"])
        ids.append(json_string(content, "book_id"));
    return ids;
}

}  // namespace

// QTest runs the private slots as tests. A slot ending in _data fills a table for the slot of the
// same name, which then runs once per row with fresh local objects. Q_OBJECT inside a .cpp file is
// also why the generated .moc file is included at the very end.
class tst_DesignerTemplates : public QObject {
    Q_OBJECT
private slots:
    void listed_only_with_all_siblings_data();
    void listed_only_with_all_siblings();
    void user_copy_replaces_shipped_and_only_it_can_be_deleted();
    void shipped_templates_kept_where_the_program_folder_holds_the_data();
    void names_shown_as_text_descriptions_as_html();
    void muted_lines_readable_on_the_window_data();
    void muted_lines_readable_on_the_window();
    void picker_without_templates_says_so();
    void picker_deletes_after_asking();
    void failed_deletion_listed_in_one_warning();
    void only_web_links_open_data();
    void only_web_links_open();
    void largest_book_data();
    void largest_book();
    void apply_replaces_scaffolding_book_and_targets_largest_book();
    void apply_without_book_or_settings_keeps_them();
    void unreadable_template_changes_nothing_data();
    void unreadable_template_changes_nothing();
    void import_asks_then_applies_data();
    void import_asks_then_applies();
    void shipped_templates_are_complete_designs();
};

// One row with the full set and one for each sibling left out, so a check that forgot one of the
// three suffixes would fail in exactly one row.
void tst_DesignerTemplates::listed_only_with_all_siblings_data()
{
    QTest::addColumn<QStringList>("parts");
    QTest::addColumn<bool>("listed");
    QTest::newRow("all three") << QStringList{"tdt", "json", "png"} << true;
    QTest::newRow("no json") << QStringList{"tdt", "png"} << false;
    QTest::newRow("no png") << QStringList{"tdt", "json"} << false;
    QTest::newRow("no tdt") << QStringList{"json", "png"} << false;
}

// "Complete" has its three files in every row, so the expected list is never empty and a loader
// that finds nothing cannot pass. "Partial" gets the files of the row, and "Broken" has all three
// but an unparsable description.
void tst_DesignerTemplates::listed_only_with_all_siblings()
{
    QFETCH(QStringList, parts);
    QFETCH(bool, listed);
    TempProgram program(TempProgram::Layout::MacBundle);
    write_template(program, SHIPPED, "Complete");
    write_template(program, SHIPPED, "Partial", {{"name", "Partial"}}, parts);
    // A description that is not JSON keeps its template out of the list, with a log line.
    program.write(SHIPPED + "Broken.tdt", "{}");
    program.write(SHIPPED + "Broken.json", "{not json");
    program.write(SHIPPED + "Broken.png", tiny_png());
    // The expected message must be announced before the templates are loaded. QTest also fails the
    // test if it does not arrive, so this checks the log line as well as silencing it.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Skipping template Broken: bad JSON \\(.+\\)"));
    QStringList names;
    for (const DesignerTemplate& t : load_designer_templates(designer_template_folders()))
        names.append(t.base_name);
    QCOMPARE(names, listed ? QStringList({"Complete", "Partial"}) : QStringList({"Complete"}));
}

// Three sets of files share two base names, so two rows are expected. The user's novel_interior
// takes the place of the shipped one, while cover has no user copy and stays protected.
void tst_DesignerTemplates::user_copy_replaces_shipped_and_only_it_can_be_deleted()
{
    TempProgram program(TempProgram::Layout::MacBundle);
    write_template(program, SHIPPED, "novel_interior", {{"name", "Shipped novel"}});
    write_template(program, SHIPPED, "cover", {{"name", "Shipped cover"}});
    write_template(program, USER, "novel_interior", {{"name", "My novel"}, {"author", "Me"}});

    // An empty folder name is added to the real ones and must contribute no rows.
    DesignerTemplatePickerDialog picker(designer_template_folders() << QString());
    QCOMPARE(picker.template_list()->count(), 2);
    // Rows follow the base names, cover before novel_interior. By shown name the order would be
    // the other way round, with "My novel" ahead of "Shipped cover".
    QCOMPARE(picker.template_list()->item(0)->text(), QStringLiteral("Shipped cover"));
    QCOMPARE(picker.template_list()->item(1)->text(), QStringLiteral("My novel"));
    // The first row is selected: a shipped template.
    QCOMPARE(picker.template_list()->currentRow(), 0);
    QVERIFY(picker.use_button()->isEnabled());
    QVERIFY(!picker.delete_button()->isEnabled());
    QCOMPARE(picker.delete_button()->toolTip(), QStringLiteral("Built-in templates can't be deleted."));
    QVERIFY(picker.preview_label()->pixmap().width() > 0);
    picker.delete_selected_template();  // refused without asking
    QVERIFY(QFileInfo::exists(program.path(SHIPPED + "cover.tdt")));

    picker.template_list()->setCurrentRow(1);
    QVERIFY(picker.delete_button()->isEnabled());
    // The list of templates runs parallel to the rows, so index 1 is the row just selected. The
    // path shows that the files in use are the user's and not just the displayed name.
    QVERIFY(picker.templates().at(1).tdt_path.startsWith(program.path(USER)));

    // The dialog is not run here; clicking the button is enough to set its result and leave the
    // chosen path in selected_tdt_path for the caller.
    QTest::mouseClick(picker.use_button(), Qt::LeftButton);
    QCOMPARE(picker.result(), int(QDialog::Accepted));
    QCOMPARE(picker.selected_tdt_path, program.path(USER + "novel_interior.tdt"));
}

// Where the program folder is also the data folder, the user's templates lie beside the shipped
// ones: the program's own are known by name, and only they are kept from deletion.
void tst_DesignerTemplates::shipped_templates_kept_where_the_program_folder_holds_the_data()
{
    // In this layout the shipped and the user folder are the same, and the list of folders holds
    // it once. The folder alone can therefore not decide what may be deleted: "cover" is kept and
    // "mine" is not, though they lie side by side.
    TempProgram program(TempProgram::Layout::Flat);
    const QString folder = QStringLiteral("program/designer_templates/");
    write_template(program, folder, "cover", {{"name", "Cover"}});
    write_template(program, folder, "mine", {{"name", "Mine"}});
    QCOMPARE(designer_template_folders().size(), 1);

    DesignerTemplatePickerDialog picker(designer_template_folders());
    QCOMPARE(picker.template_list()->count(), 2);
    QCOMPARE(picker.template_list()->currentRow(), 0);
    QVERIFY(!picker.delete_button()->isEnabled());
    // Calls the deletion directly, past the disabled button. A non-empty result reports the
    // refusal, so the protection does not depend on the picker alone.
    QVERIFY(!delete_designer_template(picker.templates().at(0)).isEmpty());
    QVERIFY(QFileInfo::exists(program.path(folder + "cover.tdt")));

    picker.template_list()->setCurrentRow(1);
    QVERIFY(picker.delete_button()->isEnabled());
    ScriptedPrompts& scripted = ScriptedPrompts::install();
    // The answer is queued before the click because the question is asked while the click is being
    // handled.
    scripted.answers.enqueue(QMessageBox::Yes);
    QTest::mouseClick(picker.delete_button(), Qt::LeftButton);
    QVERIFY(!QFileInfo::exists(program.path(folder + "mine.tdt")));
    QCOMPARE(picker.template_list()->count(), 1);
    install_prompts(nullptr);
}

// The same kind of tags is put into every text field. In name, author and tags they must survive
// rendering as visible characters; in description and notes they must vanish and leave the words.
void tst_DesignerTemplates::names_shown_as_text_descriptions_as_html()
{
    TempProgram program(TempProgram::Layout::MacBundle);
    write_template(program, SHIPPED, "Tagged",
                   {{"name", "<b>Bold</b> & co"},
                    {"author", "A <i>writer</i>"},
                    {"version", "2"},
                    {"description", "A <i>slanted</i> cover"},
                    {"notes", "Use <b>care</b>"},
                    {"tags", {"<tag>", "cover"}}});
    // This description has no name, author, version or tags, so the second row shows what stands
    // in for each of them.
    write_template(program, SHIPPED, "Untagged", {{"description", "plain"}});
    DesignerTemplatePickerDialog picker(designer_template_folders());
    QCOMPARE(picker.template_list()->item(0)->text(), QStringLiteral("<b>Bold</b> & co"));
    const QString shown = plain_text_of(picker.details_label()->text());
    QVERIFY2(shown.contains(QStringLiteral("<b>Bold</b> & co")), qPrintable(shown));
    QVERIFY(shown.contains(QStringLiteral("by A <i>writer</i> · v2")));
    QVERIFY(shown.contains(QStringLiteral("A slanted cover")));
    QVERIFY(shown.contains(QStringLiteral("Use care")));
    QVERIFY(shown.contains(QStringLiteral("Tags: <tag>, cover")));

    picker.template_list()->setCurrentRow(1);
    const QString untagged = plain_text_of(picker.details_label()->text());
    QVERIFY(untagged.startsWith(QStringLiteral("Untagged")));  // the base name stands in for the name
    QVERIFY(untagged.contains(QStringLiteral("by Unknown")));
    // The separator belongs to the version, so without a version both are left out and no dangling
    // dot follows the author.
    QVERIFY(!untagged.contains(QStringLiteral(" · v")));
    QVERIFY(untagged.contains(QStringLiteral("Tags: none")));
}

// The muted grey depends on the window colour: a darker grey on a light window and a lighter one
// on a dark window, so that the small print keeps its contrast in both.
void tst_DesignerTemplates::muted_lines_readable_on_the_window_data()
{
    QTest::addColumn<QColor>("window");
    QTest::addColumn<QString>("muted");
    QTest::newRow("light window") << QColor(0xf5, 0xf3, 0xee) << "#666666";
    QTest::newRow("dark window") << QColor(0x2b, 0x2d, 0x30) << "#a8a8a8";
}

void tst_DesignerTemplates::muted_lines_readable_on_the_window()
{
    QFETCH(QColor, window);
    QFETCH(QString, muted);
    TempProgram program(TempProgram::Layout::MacBundle);
    write_template(program, SHIPPED, "One");
    DesignerTemplatePickerDialog picker(designer_template_folders());
    QPalette palette = picker.palette();
    palette.setColor(QPalette::Window, window);
    picker.setPalette(palette);
    // The details text is made when the selection changes, and setting the row that is already
    // current changes nothing. Going to -1 and back to 0 forces the text to be made again with the
    // new palette.
    picker.template_list()->setCurrentRow(-1);
    picker.template_list()->setCurrentRow(0);
    // Exactly two places in the details use the muted colour. A further muted line, or one
    // dropped, changes this count.
    QCOMPARE(picker.details_label()->text().count(QStringLiteral("color: ") + muted), 2);
}

// With nothing to select, both buttons are off, and the preview and the details show texts in
// place of a picture and a description, instead of staying blank.
void tst_DesignerTemplates::picker_without_templates_says_so()
{
    TempProgram program(TempProgram::Layout::MacBundle);
    DesignerTemplatePickerDialog picker(designer_template_folders());
    QCOMPARE(picker.template_list()->count(), 0);
    QVERIFY(!picker.use_button()->isEnabled());
    QVERIFY(!picker.delete_button()->isEnabled());
    QCOMPARE(picker.preview_label()->text(), QStringLiteral("(no preview)"));
    const QString shown = plain_text_of(picker.details_label()->text());
    QVERIFY(shown.contains(QStringLiteral("No Designer Templates were found.")));
    QVERIFY(shown.contains(QStringLiteral("Use Torvel Asset files (.tvla) by selecting File > Add Torvel Assets")));
}

// Goes through one refusal and two deletions on the same dialog, down to an empty list. The second
// name ends in a tag, which must show up unchanged in the question.
void tst_DesignerTemplates::picker_deletes_after_asking()
{
    TempProgram program(TempProgram::Layout::MacBundle);
    write_template(program, USER, "A", {{"name", "First"}});
    write_template(program, USER, "B", {{"name", "Second <b>"}});
    ScriptedPrompts* scripted = &ScriptedPrompts::install();
    DesignerTemplatePickerDialog picker(designer_template_folders());
    picker.template_list()->setCurrentRow(1);

    // Answering No must leave the files in place. The row stays selected too, so the next call
    // asks about the same template again.
    scripted->answers.enqueue(QMessageBox::No);
    picker.delete_selected_template();
    QVERIFY(QFileInfo::exists(program.path(USER + "B.tdt")));
    QCOMPARE(scripted->shown.last().title, QStringLiteral("Delete Template"));
    QVERIFY(scripted->shown.last().text.startsWith(
        QStringLiteral("Are you sure you want to delete the template Second <b>?\n\nThis permanently removes")));

    scripted->answers.enqueue(QMessageBox::Yes);
    picker.delete_selected_template();
    // Deletion takes all three siblings; a leftover file would remain in the user's folder without
    // ever being listed.
    for (const char* suffix : {".tdt", ".json", ".png"})
        QVERIFY(!QFileInfo::exists(program.path(USER + "B" + suffix)));
    QCOMPARE(picker.template_list()->count(), 1);
    QCOMPARE(picker.template_list()->currentRow(), 0);  // the last row, the old one being gone
    // The first rendered line of the details is the name, so this shows that the details moved on
    // to the remaining template and do not still describe the deleted one.
    QCOMPARE(plain_text_of(picker.details_label()->text()).section(u'\n', 0, 0), QStringLiteral("First"));

    scripted->answers.enqueue(QMessageBox::Yes);
    picker.delete_selected_template();
    QCOMPARE(picker.template_list()->count(), 0);
    QVERIFY(plain_text_of(picker.details_label()->text()).contains(QStringLiteral("No Designer Templates")));
    // The three prompts are the three questions, one answered No and two Yes. A failed deletion
    // would have added a warning as a fourth.
    QCOMPARE(scripted->shown.size(), 3);  // no failure to report
    install_prompts(nullptr);
}

// One file that cannot be removed must not stop the others: the .tdt and .json still go, and the
// warning names the .png with its reason.
void tst_DesignerTemplates::failed_deletion_listed_in_one_warning()
{
    TempProgram program(TempProgram::Layout::MacBundle);
    write_template(program, USER, "Stuck");
    DesignerTemplatePickerDialog picker(designer_template_folders());
    // The picture turns into a folder behind the picker's back: it cannot be removed as a file.
    QVERIFY(QFile::remove(program.path(USER + "Stuck.png")));
    program.write(USER + "Stuck.png/inside.txt", "x");
    ScriptedPrompts& scripted = ScriptedPrompts::install();
    scripted.answers.enqueue(QMessageBox::Yes);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Could not delete template file Stuck.png: .+"));
    picker.delete_selected_template();
    QVERIFY(!QFileInfo::exists(program.path(USER + "Stuck.tdt")));
    QVERIFY(!QFileInfo::exists(program.path(USER + "Stuck.json")));
    // The question comes first and the warning second.
    QCOMPARE(scripted.shown.size(), 2);
    QCOMPARE(scripted.shown.last().kind, QStringLiteral("warning"));
    QCOMPARE(scripted.shown.last().title, QStringLiteral("Delete Template"));
    QVERIFY2(scripted.shown.last().text.startsWith(QStringLiteral("Some files could not be deleted:\n\nStuck.png: ")),
             qPrintable(scripted.shown.last().text));
    // The row disappears although the picture's path still exists, since a name without its .tdt
    // and .json is no longer a template.
    QCOMPARE(picker.template_list()->count(), 0);
    install_prompts(nullptr);
}

void tst_DesignerTemplates::only_web_links_open_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("opens");
    QTest::newRow("https") << "https://example.org/templates" << true;
    QTest::newRow("http upper case") << "HTTP://example.org/" << true;
    QTest::newRow("file") << "file:///home/user/.bashrc" << false;
    QTest::newRow("relative") << "templates/other.tdt" << false;
    QTest::newRow("javascript") << "javascript:alert(1)" << false;
    QTest::newRow("custom scheme") << "torvel://open?project=x" << false;
    QTest::newRow("no host") << "https:///path" << false;
}

void tst_DesignerTemplates::only_web_links_open()
{
    QFETCH(QString, link);
    QFETCH(bool, opens);
    QCOMPARE(is_openable_template_link(QUrl(link)), opens);
}

// Scenes count first, then text length, then project order. In the first row one scene of 23
// characters loses to two scenes of one character each. In the second both books have three scenes
// and three words, but 6 characters against 10, so it is length and not words that decides.
void tst_DesignerTemplates::largest_book_data()
{
    QTest::addColumn<QList<QStringList>>("books");  // scene texts of each book, in project order
    QTest::addColumn<int>("expected");              // index of the book picked, -1 for none
    QTest::newRow("more scenes win") << QList<QStringList>{{"a very long text indeed"}, {"a", "b"}} << 1;
    QTest::newRow("equal scenes, more text") << QList<QStringList>{{"abc", "de", "f"}, {"abcd", "efgh", "ij"}} << 1;
    QTest::newRow("full tie, earlier book") << QList<QStringList>{{"ab", "cd"}, {"ab", "cd"}} << 0;
    QTest::newRow("no scenes at all") << QList<QStringList>{{}, {}} << 0;
    QTest::newRow("no user book") << QList<QStringList>{} << -1;
}

void tst_DesignerTemplates::largest_book()
{
    QFETCH(QList<QStringList>, books);
    QFETCH(int, expected);
    Project project;
    // Removes whatever a new project starts with, so that the positions below are known.
    project.books.clear();
    // The scaffolding book never counts, however large.
    project.books.append(book_with(DESIGNER_TEMPLATE_BOOK, {"x", "y", "z", "w", "v"}));
    for (qsizetype i = 0; i < books.size(); ++i)
        project.books.append(book_with(QStringLiteral("Book %1").arg(i), books.at(i)));
    // The scaffolding book sits at index 0 with five scenes, more than any row has, so it would
    // win if it were counted. It also shifts the row's books by one, hence expected + 1 below.
    const std::optional<QString> picked = pick_largest_user_book_id(project);
    if (expected < 0)
        QVERIFY(!picked);
    else
        QCOMPARE(picked, std::optional<QString>(project.books.at(expected + 1)->id));
}

// Short and Long have three scenes each, with 11 and 26 characters of text, so Long is the target.
// The old scaffolding book lies between them, which shows that it is removed from its place and
// the new one added at the end.
void tst_DesignerTemplates::apply_replaces_scaffolding_book_and_targets_largest_book()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("t.tdt");
    const ordered_json publisher{{"ebook", {{"title", "From template"}}}, {"designed_book", {{"trim", "A5"}}}};
    // The file also holds an ordinary book and an unknown key. Neither may reach the project: from
    // the books only the scaffolding one is taken.
    write_fixture_file(path, json_bytes({{"designer", TEMPLATE_DESIGN},
                                         {"books", {Book("Other").to_dict(), scaffolding_book("new-scaffold")}},
                                         {"publisher_settings", publisher},
                                         {"unknown", 1}}));

    Project project;
    project.books.clear();
    project.books.append(book_with("Short", {"one", "two", "three"}));
    project.books.append(book_with(DESIGNER_TEMPLATE_BOOK, {"old"}));
    project.books.append(book_with("Long", {"one more", "two more", "three more"}));
    // The id is read before applying, because afterwards the last book is the new scaffolding
    // book.
    const QString long_id = project.books.last()->id;

    const AppliedDesignerTemplate applied = apply_designer_template(project, path);
    QStringList names;
    for (const auto& book : project.books)
        names.append(book->name);
    QCOMPARE(names, QStringList({"Short", "Long", DESIGNER_TEMPLATE_BOOK}));
    QCOMPARE(project.books.last()->id, QStringLiteral("new-scaffold"));
    QVERIFY(applied.replaced_designer_book);
    QCOMPARE(applied.target_book_id, std::optional<QString>(long_id));
    QCOMPARE(content_book_ids(applied.designer), QStringList({long_id, long_id}));
    // Retargeting changes the book ids of the contents and leaves the layouts as the template had
    // them.
    QCOMPARE(applied.designer["layout_manager"], TEMPLATE_DESIGN["layout_manager"]);
    QVERIFY(project.designer_state_cached);
    // The design handed back to the caller and the one cached in the project must be the same, or
    // the two would start from different states.
    QCOMPARE(project.designer_state_cached->read(), applied.designer);
    QVERIFY(applied.replaced_publisher_settings);
    QCOMPARE(project.publisher_settings, publisher);
}

// The file has no books, and its publisher settings are an empty object, which counts as none.
// Taking it literally would wipe the title "Mine" that the project already has.
void tst_DesignerTemplates::apply_without_book_or_settings_keeps_them()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("t.tdt");
    write_fixture_file(path,
                       json_bytes({{"designer", TEMPLATE_DESIGN}, {"publisher_settings", ordered_json::object()}}));

    Project project;
    project.books.clear();  // no user book: the contents keep the template's book
    project.books.append(book_with(DESIGNER_TEMPLATE_BOOK, {"kept"}));
    const QString scaffold_id = project.books.first()->id;
    project.publisher_settings = {{"ebook", {{"title", "Mine"}}}};
    const ordered_json before = project.publisher_settings;

    const AppliedDesignerTemplate applied = apply_designer_template(project, path);
    QCOMPARE(project.books.size(), 1);
    QCOMPARE(project.books.first()->id, scaffold_id);
    QVERIFY(!applied.replaced_designer_book);
    // The scaffolding book is the only one here and is not a candidate, so there is no target and
    // the contents are left unchanged.
    QVERIFY(!applied.target_book_id);
    QCOMPARE(content_book_ids(applied.designer), QStringList({"template-book", "template-book"}));
    QVERIFY(!applied.replaced_publisher_settings);
    QCOMPARE(project.publisher_settings, before);
}

// The three ways to fail are a file that cannot be opened, text that ends in the middle of an
// object, and valid JSON whose top level is an array.
void tst_DesignerTemplates::unreadable_template_changes_nothing_data()
{
    QTest::addColumn<QByteArray>("content");  // empty: no file at all
    QTest::newRow("missing file") << QByteArray();
    QTest::newRow("not JSON") << QByteArray("{\"designer\": ");
    QTest::newRow("not an object") << QByteArray("[1, 2]");
}

void tst_DesignerTemplates::unreadable_template_changes_nothing()
{
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    const QString path = dir.filePath("t.tdt");
    if (!content.isEmpty())
        write_fixture_file(path, content);
    Project project;
    project.publisher_settings = {{"ebook", {{"title", "Mine"}}}};
    // The whole project is saved as JSON before the attempt and compared afterwards, so a change
    // in a field this test does not name would be noticed too.
    const ordered_json before = project.to_dict();
    // All three kinds of failure must arrive as the same exception type, so that a caller can
    // handle them in one place.
    QVERIFY_THROWS_EXCEPTION(DesignerTemplateError, apply_designer_template(project, path));
    QVERIFY(!project.designer_state_cached);
    ordered_json after = project.to_dict();
    // The seal is made afresh each time; everything else must be as it was.
    after.erase("integrity");
    ordered_json expected = before;
    expected.erase("integrity");
    QCOMPARE(after, expected);
}

// The rows stop the import at successive points: before the picker, in the picker, at the
// question, and on reading the design. The prompts listed for each row also prove that nothing
// further was asked after the stop.
void tst_DesignerTemplates::import_asks_then_applies_data()
{
    QTest::addColumn<bool>("has_project");
    QTest::addColumn<bool>("picks");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QByteArray>("design");
    QTest::addColumn<bool>("applied");
    QTest::addColumn<QStringList>("shown");  // "kind: title: text" of every prompt, in order
    const QByteArray good = json_bytes({{"designer", TEMPLATE_DESIGN}});
    const QString question = "question: Load Designer Template: Loading a designer template replaces content in "
                             "the designer and all previous template data. Are you sure?";
    const QString picker = "dialog: Load Designer Template: ";
    QTest::newRow("no project") << false << true << int(QMessageBox::Yes) << good << false
                                << QStringList{"warning: No Project: Open or create a project before importing a "
                                               "Designer Template."};
    QTest::newRow("picker cancelled") << true << false << int(QMessageBox::Yes) << good << false << QStringList{picker};
    QTest::newRow("question declined") << true << true << int(QMessageBox::No) << good << false
                                       << QStringList{picker, question};
    QTest::newRow("accepted") << true << true << int(QMessageBox::Yes) << good << true << QStringList{picker, question};
    // The expected text ends before the reason, which is left open; the check below compares only
    // the beginning of each prompt.
    QTest::newRow("unreadable design") << true << true << int(QMessageBox::Yes) << QByteArray("{\"designer\"") << false
                                       << QStringList{picker, question, "warning: Error: Failed to read template: "};
}

void tst_DesignerTemplates::import_asks_then_applies()
{
    QFETCH(bool, has_project);
    QFETCH(bool, picks);
    QFETCH(int, answer);
    QFETCH(QByteArray, design);
    QFETCH(bool, applied);
    QFETCH(QStringList, shown);
    TempProgram program(TempProgram::Layout::MacBundle);
    write_template(program, USER, "Mine");
    // Overwrites the .tdt with the row's design while the description and picture stay good. The
    // unreadable design is therefore still offered by the picker and fails only after the question
    // has been answered.
    write_fixture_file(program.path(USER + "Mine.tdt"), design);
    ScriptedPrompts& scripted = ScriptedPrompts::install();
    // Stands in for the user while the picker is open. The cast relies on the picker being the one
    // dialog the import shows, and the click relies on the first row being selected from the
    // start.
    scripted.dialog_answers.enqueue([picks](QDialog& dialog) {
        if (picks)
            static_cast<DesignerTemplatePickerDialog&>(dialog).use_button()->click();
        else
            dialog.reject();
    });
    // Both answers are queued in every row, though the import may stop before it needs them;
    // without a project neither is used.
    scripted.answers.enqueue(QMessageBox::StandardButton(answer));
    Project project;
    const std::optional<AppliedDesignerTemplate> result =
        import_designer_template(nullptr, has_project ? &project : nullptr);

    QCOMPARE(result.has_value(), applied);
    // The project may hold a new design exactly when the import returned one, so a cancelled or
    // failed import leaves no trace in it.
    QCOMPARE(project.designer_state_cached.has_value(), applied);
    if (applied)
        QCOMPARE(project.designer_state_cached->read(), result->designer);
    // Comparing the counts first catches surplus prompts and keeps the index in the loop within
    // range.
    QCOMPARE(scripted.shown.size(), shown.size());
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const ShownPrompt& prompt = scripted.shown.at(i);
        const QString seen = prompt.kind + ": " + prompt.title + ": " + prompt.text;
        QVERIFY2(seen.startsWith(shown.at(i)), qPrintable(seen));
    }
    install_prompts(nullptr);
}

// Works on the shipped templates themselves and not on files written by the test, so a new
// template added to the program is checked here without further work.
void tst_DesignerTemplates::shipped_templates_are_complete_designs()
{
    use_staged_program_folder(QDir::tempPath());
    const QList<DesignerTemplate> shipped = load_designer_templates(designer_template_folders());
    QVERIFY2(shipped.size() >= 3, qPrintable(QString::number(shipped.size())));
    for (const DesignerTemplate& t : shipped) {
        QVERIFY2(t.builtin, qPrintable(t.base_name + " is shipped but not known as the program's own"));
        // The limit is 61440 bytes, exclusive. A missing file has size 0 and would pass this
        // check, so the next one also has to load the picture.
        QVERIFY2(QFileInfo(t.png_path).size() < 60 * 1024, qPrintable(t.png_path));
        QVERIFY2(!QImage(t.png_path).isNull(), qPrintable(t.png_path));
        // A new project for each template, so that nothing applied from one can hide a gap in the
        // next.
        Project project;
        const AppliedDesignerTemplate applied = apply_designer_template(project, t.tdt_path);
        const ordered_json& items = json_array(applied.designer, "items");
        QVERIFY2(!items.empty(), qPrintable(t.base_name));
        // Collects the item names because layouts refer to items by name, even though the key in
        // the layout is called item_id. An item without a name goes in as an empty string.
        QStringList names;
        for (const ordered_json& entry : items) {
            const DesignerItemRecord record = DesignerItemRecord::from_dict(entry);
            // Building every item shows that its type is known to the registry and that its record
            // can be turned into an item; the message gives the template and the type that failed.
            QVERIFY2(build_item(record), qPrintable(t.base_name + ": " + json_string(entry, "type")));
            names.append(record.name.value_or(QString()));
        }
        // Every layout reference names an item of the design, and every content has a layer.
        for (const ordered_json& layout : json_array(json_object(applied.designer, "layout_manager"), "layouts"))
            for (const ordered_json& ref : json_array(layout, "items"))
                QVERIFY2(names.contains(json_string(ref, "item_id")), qPrintable(t.base_name));
        const ordered_json& contents = json_array(json_object(applied.designer, "content_manager"), "contents");
        QVERIFY(!contents.empty());
        for (const ordered_json& content : contents)
            QVERIFY(!json_array(content, "layers").empty());
    }
}

TORVEL_TEST_MAIN(tst_DesignerTemplates)
#include "tst_designer_templates.moc"
