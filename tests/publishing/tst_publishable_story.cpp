// Objective: publishing finds the right book, scenes and text: a scene's current version (or its
// own content), publishable scenes only, the first "Paratext" act (any case, with a warning when
// there are more, none of them in the body) with its Front and Back Matter, the chapter a
// selection stands for, and the preview slice: from the chosen chapter, cut after the word
// budget in the order the document prints its scenes. Inputs are small projects built here.
#include "publishing/preview_slice.h"
#include "support/story_builders.h"
#include "support/test_main.h"

#include <QtTest>

// Qt Test runs the private slots as tests and pairs a slot ending in _data with the slot of the
// same name, which then runs once per row. The class has no fields: each test builds its own
// scene, book or project, so no test depends on another having run.
class tst_PublishableStory : public QObject {
    Q_OBJECT
private slots:
    void publishable_text_data();
    void publishable_text();
    void paratext_convention();
    void two_paratext_acts_warn_and_use_the_first();
    void selection_resolves_to_chapter();
    void active_book();
    void preview_cutoff_data();
    void preview_cutoff();
    void preview_start();
};

namespace {

// The space after each word keeps the words apart, so words(2) gives "<p>word word </p>". A count
// of 0 gives an empty paragraph.
QString words(int count)
{
    QString text = QStringLiteral("<p>");
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("word ");
    return text + QStringLiteral("</p>");
}

// A chapter whose scenes hold the given numbers of words.
std::shared_ptr<Chapter> counted_chapter(const char* name, const QList<int>& counts)
{
    auto chapter = std::make_shared<Chapter>(QString::fromUtf8(name));
    for (qsizetype i = 0; i < counts.size(); ++i) {
        // Scene names are the chapter name plus a position counted from 1, such as "Body.1", so an
        // expected cutoff can be written as plain text in a data row.
        auto scene = std::make_shared<Scene>(QStringLiteral("%1.%2").arg(name).arg(i + 1));
        scene->store_text(SceneTextKind::Book, 1, words(counts[i]));
        chapter->scenes.append(scene);
    }
    return chapter;
}

// A null scene becomes "none", which lets a row or comparison state that there is no cutoff
// without handling a null pointer.
QString scene_name(const std::shared_ptr<Scene>& scene) { return scene ? scene->name : QStringLiteral("none"); }

}  // namespace

void tst_PublishableStory::publishable_text_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<QString>("version_text");
    QTest::addColumn<bool>("publish");
    QTest::addColumn<QString>("published");
    QTest::newRow("current version") << 2 << "<p>two</p>" << true << "<p>two</p>";
    // Version 2 is stored here but with empty text, so the reader has to step back to version 1
    // instead of publishing nothing.
    QTest::newRow("a version never written gives the one before") << 2 << "" << true << "<p>one</p>";
    QTest::newRow("unpublished") << 2 << "<p>two</p>" << false << "";
    // The fallback for 9 is version 1, not the highest stored version: "<p>two</p>" exists in this
    // row and must not be returned.
    QTest::newRow("a version out of range reads version 1") << 9 << "<p>two</p>" << true << "<p>one</p>";
}

void tst_PublishableStory::publishable_text()
{
    QFETCH(int, version);
    QFETCH(QString, version_text);
    QFETCH(bool, publish);
    QFETCH(QString, published);
    Scene scene(QStringLiteral("S"));
    scene.store_text(SceneTextKind::Book, 1, QStringLiteral("<p>one</p>"));
    scene.store_text(SceneTextKind::Book, 2, version_text);
    // The screenplay has text only in version 1, while the rows select version 2 or 9. Its
    // fallback is therefore checked in each published row, separately from the book text.
    scene.store_text(SceneTextKind::Screenplay, 1, QStringLiteral("<p>INT. DOCK</p>"));
    scene.current_version = version;
    scene.publish = publish;
    QCOMPARE(_get_publishable_scene_content(scene, SceneTextKind::Book), published);
    QCOMPARE(_get_publishable_scene_content(scene, SceneTextKind::Screenplay),
             publish ? QStringLiteral("<p>INT. DOCK</p>") : QString());
}

void tst_PublishableStory::paratext_convention()
{
    Book book(QStringLiteral("B"));
    // The padding and mixed case check that chapter names are matched after trimming and without
    // regard to case.
    auto front = story_chapter("  front MATTER ", {"Dedication", "Epigraph"});
    front->scenes[1]->publish = false;
    // The Paratext act is second and Front Matter is the second chapter inside it, so a lookup
    // that relied on position instead of name would fail.
    book.acts = {
        story_act("Act 1", {story_chapter("One", {"a"})}),
        story_act("PARATEXT", {story_chapter("Notes", {"n"}), front, story_chapter("Back Matter", {"Thanks"})})};
    QCOMPARE(names_of(_iter_body_acts(&book)), QStringList{"Act 1"});
    QCOMPARE(_paratext_act(&book), book.acts[1]);
    QCOMPARE(_paratext_front_chapter(book), front);
    QCOMPARE(names_of(_paratext_scenes(book, ParatextPosition::Front)), QStringList{"Dedication"});
    QCOMPARE(names_of(_paratext_scenes(book, ParatextPosition::Back)), QStringList{"Thanks"});
    QVERIFY(!_classify_paratext_chapter(*book.acts[1]->chapters[0]));
    // Two chapters count as first: the Front Matter and the first chapter of the body. Notes does
    // not, although it opens its own act.
    QVERIFY(_is_first_chapter_of_book(*front, book));
    QVERIFY(_is_first_chapter_of_book(*book.acts[0]->chapters[0], book));
    QVERIFY(!_is_first_chapter_of_book(*book.acts[1]->chapters[0], book));
    Book plain(QStringLiteral("P"));
    QVERIFY(_paratext_scenes(plain, ParatextPosition::Front).isEmpty());
}

void tst_PublishableStory::two_paratext_acts_warn_and_use_the_first()
{
    Book book(QStringLiteral("Lighthouse"));
    book.acts = {story_act("Paratext", {story_chapter("Front Matter", {"First dedication"})}),
                 story_act("Act 1", {story_chapter("One", {"a"})}),
                 story_act("paratext ", {story_chapter("Front Matter", {"Second dedication"})})};
    // The expected message has to be registered before the call that logs it. The text must match
    // exactly, and the test fails if the warning never arrives.
    QTest::ignoreMessage(QtWarningMsg, "Multiple Paratext acts found on book 'Lighthouse'; using the first.");
    QCOMPARE(names_of(_paratext_scenes(book, ParatextPosition::Front)), QStringList{"First dedication"});
    // The second Paratext act is ignored as a source of front matter, yet it must still stay out
    // of the body.
    QCOMPARE(names_of(_iter_body_acts(&book)), QStringList{"Act 1"});
}

void tst_PublishableStory::selection_resolves_to_chapter()
{
    Book book(QStringLiteral("B"));
    auto one = story_chapter("One", {"a", "b"});
    book.acts = {story_act("Act 1", {one}), story_act("Empty", {})};
    QCOMPARE(_resolve_to_chapter(one->scenes[1], book), one);
    QCOMPARE(_resolve_to_chapter(one, book), one);
    // An act stands for its first chapter. An act without chapters, or a scene that is not in the
    // book, resolves to null.
    QCOMPARE(_resolve_to_chapter(book.acts[0], book), one);
    QVERIFY(!_resolve_to_chapter(book.acts[1], book));
    QVERIFY(!_resolve_to_chapter(std::make_shared<Scene>(QStringLiteral("elsewhere")), book));
}

void tst_PublishableStory::active_book()
{
    Project project;
    auto second = std::make_shared<Book>(QStringLiteral("Second"));
    second->acts = {story_act("Act", {story_chapter("Chapter", {"Scene"})})};
    project.books.append(second);
    const auto scene = second->acts[0]->chapters[0]->scenes[0];
    // With nothing selected the first book is the answer. The checks tell the two books apart only
    // if a new Project already holds a book before the append.
    QCOMPARE(_active_book(project), project.books[0]);
    QCOMPARE(_active_book(project, second->acts[0]), second);
    QCOMPARE(_active_book(project, {}, scene), second);
    // The second argument wins over the third: the scene belongs to the other book but is
    // consulted only when the selection is empty.
    QCOMPARE(_active_book(project, project.books[0], scene), project.books[0]);
    QCOMPARE(_active_book(project, std::make_shared<Card>(QStringLiteral("card"))), project.books[0]);
    // The local pointers keep the second book and its scene alive after the list is cleared, so
    // this checks that a valid scene outside the project yields null.
    project.books.clear();
    QVERIFY(!_active_book(project, {}, scene));
}

void tst_PublishableStory::preview_cutoff_data()
{
    QTest::addColumn<QList<int>>("front");
    QTest::addColumn<QList<int>>("body");
    QTest::addColumn<QList<int>>("back");
    QTest::addColumn<QString>("cutoff");
    // Row values must have exactly the column's type, hence the qint64 casts on the counts below.
    QTest::addColumn<qint64>("preview_words");
    QTest::addColumn<qint64>("total_words");
    // The first scene is taken even when it alone exceeds the budget, so a preview is not empty.
    // The total still counts all scenes: 5000 + 100 + 100 = 5200.
    QTest::newRow("a long first scene alone")
        << QList<int>{} << QList<int>{5000, 100, 100} << QList<int>{} << "Body.1" << qint64(5000) << qint64(5200);
    // Nothing follows the long scene, so there is nothing to cut and no cutoff is reported.
    QTest::newRow("a book of one long scene is whole")
        << QList<int>{} << QList<int>{5000} << QList<int>{} << "none" << qint64(5000) << qint64(5000);
    // Three scenes make 3000 and still fit; the fourth, of one word, does not. The row therefore
    // depends on the default budget being 3000.
    QTest::newRow("the budget filled exactly")
        << QList<int>{} << QList<int>{1000, 1000, 1000, 1} << QList<int>{} << "Body.3" << qint64(3000) << qint64(3001);
    QTest::newRow("everything fits") << QList<int>{100} << QList<int>{1000} << QList<int>{100} << "none" << qint64(1200)
                                     << qint64(1200);
    // Adding Body.1 would make 3500, so the cut falls after Front.1. Body.2 has only 10 words and
    // would fit, but scenes are not skipped to fill the budget.
    QTest::newRow("front matter counts first")
        << QList<int>{2500} << QList<int>{1000, 10} << QList<int>{} << "Front.1" << qint64(2500) << qint64(3510);
    QTest::newRow("back matter counts last")
        << QList<int>{} << QList<int>{1000, 1000} << QList<int>{9000} << "Body.2" << qint64(2000) << qint64(11000);
}

// The Paratext act comes first in the outline, its back matter before the body; the budget
// still goes to the scenes in the order they print.
void tst_PublishableStory::preview_cutoff()
{
    QFETCH(QList<int>, front);
    QFETCH(QList<int>, body);
    QFETCH(QList<int>, back);
    QFETCH(QString, cutoff);
    QFETCH(qint64, preview_words);
    QFETCH(qint64, total_words);
    Book book(QStringLiteral("B"));
    auto front_matter = counted_chapter("Front", front);
    // The rename comes after the scenes are built, so they stay "Front.1" and so on while the
    // chapter gets the name that marks it as front matter.
    front_matter->name = QStringLiteral("Front Matter");
    auto back_matter = counted_chapter("Back", back);
    back_matter->name = QStringLiteral("Back Matter");
    book.acts = {story_act("Paratext", {back_matter, front_matter}), story_act("Act", {counted_chapter("Body", body)})};
    const PreviewSlice slice = _find_preview_cutoff_scene_id(book, nullptr, DEFAULT_PREVIEW_WORD_BUDGET, true);
    QCOMPARE(scene_name(slice.cutoff), cutoff);
    QCOMPARE(slice.preview_words, preview_words);
    QCOMPARE(slice.total_words, total_words);
}

void tst_PublishableStory::preview_start()
{
    Book book(QStringLiteral("B"));
    auto first = counted_chapter("First", {2000, 2000});
    auto second = counted_chapter("Second", {2000, 2000, 2000});
    // With its first scene unpublished, a preview of this chapter has to begin at Second.2.
    second->scenes[0]->publish = false;
    auto front = counted_chapter("Front", {500});
    front->name = QStringLiteral("Front Matter");
    book.acts = {story_act("Paratext", {front}), story_act("Act", {first, second})};

    // The selected scene is the third, but the preview starts at its chapter. Second.2 uses 2000
    // words and Second.3 would bring 4000, over the 3000 given, so the start is also the cutoff.
    const PreviewSlice from_second = preview_slice(book, second->scenes[2], 3000, true);
    QCOMPARE(scene_name(from_second.start), QStringLiteral("Second.2"));
    QVERIFY(from_second.skip_front_matter);
    QCOMPARE(scene_name(from_second.cutoff), QStringLiteral("Second.2"));
    QCOMPARE(from_second.preview_words, qint64(2000));
    // The total covers the whole book, not the slice: 500 front, 4000 in First and 4000 published
    // in Second.
    QCOMPARE(from_second.total_words, qint64(8500));

    // Each of these stands for the opening of the book: the first body chapter, a front matter
    // scene, and the act whose first chapter is First. A null start means the preview runs from
    // the top, so 500 + 2000 words fit and First.2 does not.
    for (const StoryObject& opening : {StoryObject(first), StoryObject(front->scenes[0]), StoryObject(book.acts[1])}) {
        const PreviewSlice whole_front = preview_slice(book, opening, 3000, true);
        QVERIFY(!whole_front.start);
        QVERIFY(!whole_front.skip_front_matter);
        QCOMPARE(scene_name(whole_front.cutoff), QStringLiteral("First.1"));
    }
    const auto elsewhere = std::make_shared<Chapter>(QStringLiteral("Elsewhere"));
    // A chapter from outside the book does not resolve, so the preview falls back to the top of
    // the book.
    QVERIFY(!preview_slice(book, elsewhere, 3000, true).start);
}

// The Q_OBJECT class is declared in a .cpp, so its generated moc code has to be included at the
// end, after the class is defined.
TORVEL_TEST_GUILESS_MAIN(tst_PublishableStory)
#include "tst_publishable_story.moc"
