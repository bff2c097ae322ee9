// Objective: a project written as a Scrivener package by our export and read back by our import
// keeps its structure with its empty books, acts, chapters and scenes, every scene's words and
// paragraphs, the current version's status, the cards with their text and tags, and the Sources
// items with their tags.
#include "interchange/scriv_package.h"
#include "interchange/scriv_package_writer.h"
#include "scriv_package_fixture.h"
#include "scriv_test_host.h"
#include "support/picture_bytes.h"
#include "support/test_main.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace scriv_fixture;

namespace {

// Text and status are stored under the same version key, 1. The test later looks both up through
// the scene's current version, so the two keys must not drift apart.
std::shared_ptr<Scene> written_scene(const QString& name, const QString& html, const QString& status)
{
    auto scene = std::make_shared<Scene>(name);
    scene->book_versions[1] = html;
    scene->version_statuses[1] = status;
    return scene;
}

// Builds a project with a gap at each level: the scene Blank, the chapter Not yet written, the act
// Act Two and the book Sequel. Dropping any of them on the way out or back changes the outline.
Project novel()
{
    // Two paragraphs, inline bold and characters outside ASCII, so that a lost paragraph break or
    // a wrongly encoded dash or accent shows in the comparison.
    auto opening = written_scene(QStringLiteral("Opening"),
                                 QStringLiteral("<p>The <b>tower</b> stood grey.</p><p>Rain, then wind — é.</p>"),
                                 QStringLiteral("Draft"));
    // The card's text and tags are compared after the import; the last argument is not.
    opening->cards = {std::make_shared<Card>(QStringLiteral("<p>Hero arrives</p>"), QStringList{"hero"}, 3)};
    auto second = written_scene(QStringLiteral("Second"), QStringLiteral("<p>One line.</p>"), QStringLiteral("Final"));
    auto third = written_scene(QStringLiteral("Third"), QStringLiteral("<p>Alpha</p><p>Beta</p><p>Gamma</p>"),
                               QStringLiteral("Revision"));
    auto blank = written_scene(QStringLiteral("Blank"), QString(), QStringLiteral("Idea"));
    auto book = std::make_shared<Book>(QStringLiteral("Saga"));
    book->acts = {act_of(QStringLiteral("Act One"), {chapter_of(QStringLiteral("Chapter One"), {opening, second}),
                                                     chapter_of(QStringLiteral("Not yet written"), {}),
                                                     chapter_of(QStringLiteral("Chapter Two"), {third, blank})}),
                  act_of(QStringLiteral("Act Two"), {})};
    Project project;
    project.books = {book, std::make_shared<Book>(QStringLiteral("Sequel"))};
    ordered_json albums = ordered_json::object();
    // One note and one picture, both tagged. The picture is a real 8 by 6 PNG, encoded on the spot
    // and stored as Base64 text.
    albums["Harbour"] = ordered_json::array({{{"id", "note-1"},
                                              {"name", "Tide tables"},
                                              {"type", "note"},
                                              {"html", "<p>High water at six</p>"},
                                              {"links", ordered_json::array()},
                                              {"tags", {"harbour", "clue"}}},
                                             {{"id", "img-1"},
                                              {"name", "Chart"},
                                              {"type", "image"},
                                              {"b64", encoded_picture(QSize(8, 6), "png").toBase64().toStdString()},
                                              {"links", ordered_json::array()},
                                              {"tags", {"map"}}}});
    project.gallery_albums = albums;
    return project;
}

// "Book", "  Act", "    Chapter: scene, scene", for every book.
QStringList outline_of(const QList<std::shared_ptr<Book>>& books)
{
    // The same function describes the original and the imported books, so only differences between
    // the two matter. Books and acts get a line before their children, which keeps empty ones
    // visible.
    QStringList lines;
    for (const auto& book : books) {
        lines.append(book->name);
        for (const auto& act : book->acts) {
            lines.append("  " + act->name);
            for (const auto& chapter : act->chapters) {
                QStringList scenes;
                for (const auto& scene : chapter->scenes)
                    scenes.append(scene->name);
                lines.append("    " + chapter->name + ": " + scenes.join(", "));
            }
        }
    }
    return lines;
}

// "name [tag, tag]" of each item of a Sources folder.
QStringList tagged_items(const ordered_json& album)
{
    // Only names, tags and their order are compared for Sources items; note text and picture bytes
    // are not part of the result.
    QStringList items;
    for (const ordered_json& item : album)
        items.append(
            QStringLiteral("%1 [%2]").arg(json_string(item, "name"), json_string_list(item, "tags").join(", ")));
    return items;
}

}  // namespace

class tst_ScrivRoundTrip : public QObject {
    Q_OBJECT
private slots:
    void export_then_import_keeps_the_story();
};

void tst_ScrivRoundTrip::export_then_import_keeps_the_story()
{
    // Declared first and so destroyed last: the directory with the exported files is removed only
    // after the package and the host are gone.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const Project original = novel();
    // Cards kept as documents of their own: folded into notes, they would come back as notes.
    scriv::ExportOptions options;
    options.card_mode = scriv::CardMode::Children;
    scriv::ScrivenerExporter exporter(original, options);
    // The path that the exporter returns is the one opened next, not the path passed in.
    const QString package_path = exporter.export_package(folder.filePath(QStringLiteral("Saga")));

    // The import starts from the files on disk, so whatever it recovers must have passed through
    // the written package.
    ScrivPackage package(package_path);
    const ScrivBinder& binder = package.parse();
    const ImportPlan plan =
        assemble_plan(binder, propose_roles(binder.roots, binder.keywords, package.folders_with_text()).roles, package);
    ScrivTestHost host;
    // The package is handed over along with the plan, so it must still be alive at this point.
    apply_plan(plan, host, package);

    // The imported books come after the one the project had.
    const QList<std::shared_ptr<Book>> books = host.commands.project.books.sliced(1);
    // The outline is compared first, so a moved or missing level is reported as such before scenes
    // are paired by index.
    QCOMPARE(outline_of(books), outline_of(original.books));
    const QList<std::shared_ptr<Scene>> before = original.get_flat_scenes();
    QList<std::shared_ptr<Scene>> after;
    for (const auto& book : books)
        for (const auto& act : book->acts)
            for (const auto& chapter : act->chapters)
                after += chapter->scenes;
    // QCOMPARE leaves the function on failure, so this check also keeps after[i] in range below.
    // Pairing by index relies on both lists running through book, act and chapter in the same
    // order; the name check catches a mismatch.
    QCOMPARE(after.size(), before.size());
    for (qsizetype i = 0; i < before.size(); ++i) {
        const Scene& was = *before[i];
        const Scene& is = *after[i];
        QCOMPARE(is.name, was.name);
        // Texts are compared as paragraphs, not as raw HTML strings, so the check is about words
        // and paragraph breaks rather than identical markup.
        QCOMPARE(paragraphs_of(is.current_version_text(SceneTextKind::Book)),
                 paragraphs_of(was.current_version_text(SceneTextKind::Book)));
        // Each side is read through its own current version, so the version numbers themselves
        // need not match.
        QCOMPARE(is.version_statuses[is.current_version], was.version_statuses[was.current_version]);
        // As with the scenes, equal counts are required before the cards are paired by index.
        QCOMPARE(is.cards.size(), was.cards.size());
        for (qsizetype c = 0; c < was.cards.size(); ++c) {
            QCOMPARE(paragraphs_of(is.cards[c]->text), paragraphs_of(was.cards[c]->text));
            QCOMPARE(is.cards[c]->tags, was.cards[c]->tags);
        }
    }
    QCOMPARE(tagged_items(host.albums()["Harbour"]), tagged_items(original.gallery_albums.read()["Harbour"]));
}

TORVEL_TEST_MAIN(tst_ScrivRoundTrip)
#include "tst_scriv_round_trip.moc"
