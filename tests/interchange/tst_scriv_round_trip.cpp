// Objective: a project written as a Scrivener package by our export and read back by our import
// keeps its structure, every scene's words and paragraphs, the current version's status, and the
// cards with their text and tags.
#include "interchange/scriv_package.h"
#include "interchange/scriv_package_writer.h"
#include "model/html_text.h"
#include "scriv_package_fixture.h"
#include "scriv_test_host.h"
#include "support/test_main.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace scriv_fixture;

namespace {

std::shared_ptr<Scene> written_scene(const QString& name, const QString& html, const QString& status)
{
    auto scene = std::make_shared<Scene>(name);
    scene->book_versions[1] = html;
    scene->version_statuses[1] = status;
    return scene;
}

Project novel()
{
    auto opening = written_scene(QStringLiteral("Opening"),
                                 QStringLiteral("<p>The <b>tower</b> stood grey.</p><p>Rain, then wind — é.</p>"),
                                 QStringLiteral("Draft"));
    opening->cards = {std::make_shared<Card>(QStringLiteral("<p>Hero arrives</p>"), QStringList{"hero"}, 3)};
    auto second = written_scene(QStringLiteral("Second"), QStringLiteral("<p>One line.</p>"), QStringLiteral("Final"));
    auto third = written_scene(QStringLiteral("Third"), QStringLiteral("<p>Alpha</p><p>Beta</p><p>Gamma</p>"),
                               QStringLiteral("Revision"));
    auto book = std::make_shared<Book>(QStringLiteral("Saga"));
    book->acts = {act_of(QStringLiteral("Act One"), {chapter_of(QStringLiteral("Chapter One"), {opening, second}),
                                                     chapter_of(QStringLiteral("Chapter Two"), {third})})};
    Project project;
    project.books = {book};
    return project;
}

// Each paragraph's words, blanks collapsed: what a writer reads, whatever markup carries it.
QStringList paragraphs_of(const QString& html)
{
    QStringList paragraphs;
    for (const QString& line : plain_form(html).split('\n'))
        if (const QString words = line.simplified(); !words.isEmpty())
            paragraphs.append(words);
    return paragraphs;
}

}  // namespace

class tst_ScrivRoundTrip : public QObject {
    Q_OBJECT
private slots:
    void export_then_import_keeps_the_story();
};

void tst_ScrivRoundTrip::export_then_import_keeps_the_story()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const Project original = novel();
    // Cards kept as documents of their own: folded into notes, they would come back as notes.
    scriv::ExportOptions options;
    options.card_mode = scriv::CardMode::Children;
    scriv::ScrivenerExporter exporter(original, options);
    const QString package_path = exporter.export_package(folder.filePath(QStringLiteral("Saga")));

    ScrivPackage package(package_path);
    const ScrivBinder& binder = package.parse();
    const ImportPlan plan = assemble_plan(binder, propose_roles(binder.roots, binder.keywords).roles, package);
    ScrivTestHost host;
    apply_plan(plan, host, package);

    // The imported book comes after the ones the project had.
    const std::shared_ptr<Book> book = host.commands.project.books.last();
    QCOMPARE(book->name, QStringLiteral("Saga"));
    const QList<std::shared_ptr<Scene>> before = original.get_flat_scenes();
    QList<std::shared_ptr<Scene>> after;
    QStringList chapters;
    for (const auto& act : book->acts)
        for (const auto& chapter : act->chapters) {
            chapters.append(chapter->name);
            after += chapter->scenes;
        }
    QCOMPARE(after.size(), before.size());
    QCOMPARE(chapters, (QStringList{"Chapter One", "Chapter Two"}));
    for (qsizetype i = 0; i < before.size(); ++i) {
        const Scene& was = *before[i];
        const Scene& is = *after[i];
        QCOMPARE(is.name, was.name);
        QCOMPARE(paragraphs_of(is.current_version_text(SceneTextKind::Book)),
                 paragraphs_of(was.current_version_text(SceneTextKind::Book)));
        QCOMPARE(is.version_statuses[is.current_version], was.version_statuses[was.current_version]);
        QCOMPARE(is.cards.size(), was.cards.size());
        for (qsizetype c = 0; c < was.cards.size(); ++c) {
            QCOMPARE(paragraphs_of(is.cards[c]->text), paragraphs_of(was.cards[c]->text));
            QCOMPARE(is.cards[c]->tags, was.cards[c]->tags);
        }
    }
}

TORVEL_TEST_MAIN(tst_ScrivRoundTrip)
#include "tst_scriv_round_trip.moc"
