// Objective: Quick Publish prints exactly what the writer selected: the scope walk keeps the
// selected scene, chapter, act or book with its published scenes only, prints the Paratext act
// only when the writer asked for it, and finds nothing where everything is unpublished; the
// document has chapter headings, act headings only across acts, no front matter, and the
// screenplay kind prints scripts; the offered file name is a file name everywhere. The copies a
// run takes are the project's texts at that moment and share nothing with it. Inputs are the
// small book of the document tests and selections named in the rows; documents are read as text.
#include "publish_fixture.h"

#include "publishing/publish_scope.h"
#include "publishing/publish_snapshot.h"
#include "support/staged_program.h"
#include "support/test_main.h"

#include <QtTest>

class tst_QuickPublish : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void scope_data();
    void scope();
    void scope_across_books();
    void file_name_data();
    void file_name();
    void book_document_data();
    void book_document();
    void screenplay_document();
    void page_numbers_on_body_pages_only();
    void copies_share_nothing_with_the_project();
};

namespace {

// "scene:Quay", "chapter:Storm", "act:Act Two", "book", "card" or "none".
StoryObject selection_in(const Project& project, const QString& row)
{
    const QString kind = row.section(u':', 0, 0);
    const QString name = row.section(u':', 1);
    if (kind == "scene")
        return find_scene(project, name);
    if (kind == "chapter")
        return find_chapter(project, name);
    if (kind == "act")
        return find_act(project, name);
    if (kind == "book")
        return project.books.first();
    if (kind == "card")
        return std::make_shared<Card>(QStringLiteral("A loose idea"));
    return {};
}

// "Act One: Arrival(Boat, Quay), Storm(Rocks) | Act Two: Calm(Morning)".
QString scope_text(const PublishScope& scope)
{
    QStringList acts;
    for (const ScopeAct& act : scope) {
        QStringList chapters;
        for (const ScopeChapter& chapter : act.chapters)
            chapters << QStringLiteral("%1(%2)").arg(chapter.chapter->name, names_of(chapter.scenes).join(", "));
        acts << act.act->name + ": " + chapters.join(", ");
    }
    return acts.join(" | ");
}

PublishRequest selection_request(const Project& project, const QString& row, const ordered_json& settings = {})
{
    const PublishScope scope = _qp_collect_acts_chapters_scenes(project, selection_in(project, row), project.books[0]);
    return publish_snapshot(project, publishing_copy(scope), settings.is_object() ? settings : ordered_json::object(),
                            QStringLiteral("Chapter"))
        .request;
}

const QString WHOLE_BODY = "Act One: Arrival(Boat, Quay), Storm(Rocks) | Act Two: Calm(Morning)";

}  // namespace

void tst_QuickPublish::initTestCase()
{
    use_staged_program_folder();
    QLoggingCategory::setFilterRules(QStringLiteral("publishing.publisher.info=false"));
}

void tst_QuickPublish::scope_data()
{
    QTest::addColumn<QString>("selection");
    QTest::addColumn<QString>("expected");

    QTest::newRow("a single scene") << "scene:Quay" << "Act One: Arrival(Quay)";
    QTest::newRow("a chapter") << "chapter:Arrival" << "Act One: Arrival(Boat, Quay)";
    QTest::newRow("an act") << "act:Act Two" << "Act Two: Calm(Morning)";
    QTest::newRow("the book: its two body acts") << "book" << WHOLE_BODY;
    QTest::newRow("no selection: the active book") << "none" << WHOLE_BODY;
    QTest::newRow("a card counts as no selection") << "card" << WHOLE_BODY;
    QTest::newRow("a chapter with every scene unpublished") << "chapter:Unsent Letters" << "";
    QTest::newRow("an unpublished scene") << "scene:Draft letter" << "";
    QTest::newRow("Front Matter") << "chapter:Front Matter" << "Paratext: Front Matter(Dedication)";
    QTest::newRow("a scene of the Back Matter") << "scene:Afterword" << "Paratext: Back Matter(Afterword)";
    QTest::newRow("the Paratext act") << "act:Paratext" << "Paratext: Front Matter(Dedication), Back Matter(Afterword)";
}

void tst_QuickPublish::scope()
{
    QFETCH(QString, selection);
    QFETCH(QString, expected);
    const Project project = lighthouse_project();
    const PublishScope scope =
        _qp_collect_acts_chapters_scenes(project, selection_in(project, selection), project.books[0]);
    QCOMPARE(scope_text(scope), expected);
    // The scope holds the project's own objects, in outline order.
    if (!scope.isEmpty())
        QCOMPARE(scope[0].chapters[0].scenes[0].get(),
                 find_scene(project, scope[0].chapters[0].scenes[0]->name).get());
}

// A chapter of the second book is found although the active book is the first; a book selected
// prints itself only.
void tst_QuickPublish::scope_across_books()
{
    Project project = lighthouse_project();
    auto second = std::make_shared<Book>(QStringLiteral("Sequel"));
    second->acts = {story_act("Part One", {written_chapter("Return", {written_scene("Harbour", {"Back again."})})})};
    project.books.append(second);
    QCOMPARE(scope_text(_qp_collect_acts_chapters_scenes(project, find_chapter(project, "Return"), project.books[0])),
             QString("Part One: Return(Harbour)"));
    QCOMPARE(scope_text(_qp_collect_acts_chapters_scenes(project, second, project.books[0])),
             QString("Part One: Return(Harbour)"));
    QCOMPARE(scope_text(_qp_collect_acts_chapters_scenes(project, {}, second)), QString("Part One: Return(Harbour)"));
}

void tst_QuickPublish::file_name_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("file_name");
    QTest::newRow("forbidden characters") << "Act 1: Part/One?" << "Act 1- Part-One-.pdf";
    QTest::newRow("a run becomes one hyphen") << "What?!*\"<>|\\Now" << "What-!-Now.pdf";
    QTest::newRow("trimmed") << "  Storm  " << "Storm.pdf";
    QTest::newRow("nothing left") << "   " << "Quick Publish.pdf";
    QTest::newRow("no selection") << "" << "Quick Publish.pdf";
}

void tst_QuickPublish::file_name()
{
    QFETCH(QString, name);
    QFETCH(QString, file_name);
    const StoryObject selection = name.isEmpty() ? StoryObject() : std::make_shared<Chapter>(name);
    QCOMPARE(quick_publish_file_name(selection), file_name);
}

void tst_QuickPublish::book_document_data()
{
    QTest::addColumn<QString>("selection");
    QTest::addColumn<QStringList>("printed");  // in this order
    QTest::addColumn<QStringList>("left_out");
    QTest::newRow("a single scene: its chapter heading, no act heading")
        << "scene:Quay" << QStringList{">Arrival</p>", "She stepped onto the quay."}
        << QStringList{"The boat came in", "act-heading", "Act One"};
    QTest::newRow("two acts: both act headings")
        << "book"
        << QStringList{"act-heading", ">Act One</p>", ">Arrival</p>", "The boat came in", "She stepped onto",
                       ">Storm</p>", ">Act Two</p>", "The sea lay still."}
        << QStringList{"Never sent.", "For M.", "Thanks for reading."};
    QTest::newRow("one act: no act heading")
        << "act:Act One" << QStringList{">Arrival</p>", ">Storm</p>", "The storm broke"}
        << QStringList{"act-heading", "The sea lay still."};
    QTest::newRow("Front Matter: printed as a chapter")
        << "chapter:Front Matter" << QStringList{">Front Matter</p>", "For M."} << QStringList{"act-heading"};
}

// Quick Publish prints the selection under its headings, with no cover, title, contents,
// paratext pages or separators.
void tst_QuickPublish::book_document()
{
    QFETCH(QString, selection);
    QFETCH(QStringList, printed);
    QFETCH(QStringList, left_out);
    const Project project = lighthouse_project();
    const QString html = _build_quick_publish_html(selection_request(project, selection), QuickPublishKind::Book).html;
    verify_in_order(html, printed);
    for (const QString& text : left_out + QStringList{"Table of Contents", "ebook-front-matter", "ebook-paratext-scene",
                                                      "margin: 0; padding: 0;\">&nbsp;"})
        QVERIFY2(!html.contains(text), qPrintable(text));
    QVERIFY(html.contains("<div class=\"ebook-body\" style=\"page: ebook-body;\">"));
}

void tst_QuickPublish::screenplay_document()
{
    Project project = lighthouse_project();
    const ordered_json settings{{"screenplay", {{"font_family", "Courier Prime Sans"}, {"title", "Low Tide"}}}};
    // Act Two has no script yet: the book prints one act, without act headings.
    const QString one_act =
        _build_quick_publish_html(selection_request(project, "book", settings), QuickPublishKind::Screenplay).html;
    QVERIFY(!one_act.contains("Act Two"));
    QVERIFY(!one_act.contains(">Act One</p>"));
    // A selection without any script says so instead of printing an empty page.
    const QString empty =
        _build_quick_publish_html(selection_request(project, "act:Act Two"), QuickPublishKind::Screenplay).html;
    QVERIFY(empty.contains("No screenplay content yet."));

    find_scene(project, "Morning")->screenplay_versions[1] = screenplay_html({{"ext. beach - dawn", 0}});
    const QString html =
        _build_quick_publish_html(selection_request(project, "book", settings), QuickPublishKind::Screenplay).html;
    QVERIFY(html.contains("<div class=\"screenplay-body\" style=\"page: screenplay-body;\">"));
    QVERIFY(html.contains("font-family: 'Courier Prime Sans', serif"));
    // Act headings across acts; numbered headings in upper case; no chapter heading, no title page.
    verify_in_order(html, {"text-transform: uppercase; margin: 1em 0;\">Act One</p>", "INT. BOAT - DUSK",
                           "EXT. QUAY - NIGHT", "text-transform: uppercase; margin: 1em 0;\">Act Two</p>",
                           "EXT. BEACH - DAWN"});
    QVERIFY(html.contains("<span class=\"scene-num\""));
    for (const char* absent : {">Arrival</p>", "Low Tide", "screenplay-title-page", "The boat came in"})
        QVERIFY2(!html.contains(absent), absent);
}

// The selection has body pages only: the rules that keep numbers off front and title pages go.
void tst_QuickPublish::page_numbers_on_body_pages_only()
{
    const Project project = lighthouse_project();
    const ordered_json settings{{"ebook", {{"number_pages", true}}}, {"screenplay", {{"number_pages", true}}}};
    const QString book =
        _build_quick_publish_html(selection_request(project, "book", settings), QuickPublishKind::Book).html;
    QVERIFY(book.contains("@page ebook-body { counter-increment: bodyp 1;"));
    QVERIFY(!book.contains("@page ebook-front"));
    QVERIFY(book.contains("body p:not(.chapter-h1)"));
    const QString script =
        _build_quick_publish_html(selection_request(project, "book", settings), QuickPublishKind::Screenplay).html;
    QVERIFY(script.contains("@page screenplay-body { counter-increment: bodyp 1;"));
    QVERIFY(!script.contains("@page { @top-right { content: ''; } }"));
    QVERIFY(!script.contains("body p:not(.chapter-h1)"));
}

// What a run copies is the text of that moment: typing afterwards does not reach it, and the
// copy's objects are its own.
void tst_QuickPublish::copies_share_nothing_with_the_project()
{
    Project project = lighthouse_project();
    project.gallery_albums = ordered_json{{"Maps", ordered_json::array({{{"id", "m1"}, {"name", "Coast"}}})}};
    const std::shared_ptr<Scene> quay = find_scene(project, "Quay");
    quay->current_version = 2;
    quay->book_versions[2] = book_html({"Second draft of the quay."});
    const PublishSnapshot snapshot = publish_snapshot(project, publishing_copy(*project.books[0]), {}, "Episode");
    quay->book_versions[2] = book_html({"Typed after the run started."});
    find_scene(project, "Draft letter")->publish = true;

    const Book& copy = *snapshot.request.book;
    QCOMPARE(snapshot.project->books, QList<std::shared_ptr<Book>>{snapshot.request.book});
    QCOMPARE(snapshot.request.project, snapshot.project.get());
    QCOMPARE(snapshot.project->gallery_albums.read(), project.gallery_albums.read());
    QCOMPARE(snapshot.request.chapter_label, QString("Episode"));
    QCOMPARE(copy.name, project.books[0]->name);
    QCOMPARE(copy.acts.size(), 3);
    const std::shared_ptr<Scene> copied_quay = copy.acts[1]->chapters[0]->scenes[1];
    QVERIFY(copied_quay != quay);
    QCOMPARE(copied_quay->id, quay->id);
    QVERIFY(_get_publishable_scene_content(*copied_quay, SceneTextKind::Book).contains("Second draft of the quay."));
    QVERIFY(!copy.acts[1]->chapters[2]->scenes[0]->publish);
    const QString html = get_quick_publish_content(snapshot.request).html;
    QVERIFY(html.contains("Second draft of the quay."));
    QVERIFY(!html.contains("Typed after"));
}

TORVEL_TEST_GUILESS_MAIN(tst_QuickPublish)
#include "tst_quick_publish.moc"
