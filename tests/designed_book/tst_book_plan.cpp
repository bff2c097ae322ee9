// Objective: the book plan turns a compile directory (staged project, settings, real content
// PDFs) into one row per physical page: scenes own the pages their share of words gives them,
// page references find the right content item, blank pages keep templates on their sides, page
// numbers follow the chosen count, problems fail a strict plan, and only the staged project
// given is ever read.
#include "designed_book/book_plan_tokens.h"
#include "book_plan_fixture.h"
#include "support/test_main.h"

#include <QJsonValue>
#include <QtTest>

using namespace plan_fixture;

namespace {

// The one-page content of trailing_blank's "Blanks" item; its first string is the page name that
// test expects back in designer_page_name.
const PageSpec BLANK{QStringLiteral("Blank Page"), QStringLiteral("Blank")};

// Returns the message of a std::exception thrown by the work, or an empty string if nothing was
// thrown, so a test expecting a message also fails when the call quietly succeeds. An exception of
// another type passes through.
QString error_of(const std::function<void()>& work)
{
    try {
        work();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

// Ids in chapter order, so ids[n] can be compared with the page rows the n-th scene should own.
QStringList scene_ids(const Chapter& chapter)
{
    QStringList ids;
    for (const auto& scene : chapter.scenes)
        ids.append(scene->id);
    return ids;
}

}  // namespace

// Qt Test runs each private slot as a test, and a slot with the same name plus _data supplies its
// rows, so the two names must stay in step. Tests that need a compile directory build their own
// PlanFolder, so none depends on what an earlier one left behind.
class tst_BookPlan : public QObject {
    Q_OBJECT

private slots:
    void scene_ends_follow_words_data();
    void scene_ends_follow_words();
    void main_pages_belong_to_their_scenes();
    void flow_pages_follow_boundaries();
    void matter_before_unnamed_body_chapter();
    void qualified_reference_data();
    void qualified_reference();
    void load_failures_data();
    void load_failures();
    void trailing_blank_data();
    void trailing_blank();
    void recto_only_chapter_start_gets_blank_before_it();
    void page_numbers_data();
    void page_numbers();
    void strict_plan_fails_and_writes_nothing();
    void stale_project_in_compile_directory_ignored();
    void only_the_runs_pdfs_are_planned();
    void command_finds_the_staged_project_data();
    void command_finds_the_staged_project();
};

void tst_BookPlan::scene_ends_follow_words_data()
{
    QTest::addColumn<QList<int>>("weights");
    QTest::addColumn<int>("pages");
    QTest::addColumn<QList<int>>("ends");
    // The running word totals 100, 200 and 400 out of 400 are 1/4, 1/2 and all of 4 pages, hence
    // ends on pages 1, 2 and 4.
    QTest::newRow("100, 100, 200 words on 4 pages") << QList<int>{100, 100, 200} << 4 << QList<int>{1, 2, 4};
    // The running shares are 0.5, 1, 1.5 and 2 pages, and the expected ends 1, 1, 2, 2 show that
    // several scenes may end on the same page.
    QTest::newRow("halves go to the even page") << QList<int>{1, 1, 1, 1} << 2 << QList<int>{1, 1, 2, 2};
    // One word in 100 is 0.03 of a page, which would round to page 0. Pages count from 1, so the
    // end is held at 1.
    QTest::newRow("a short first scene still ends on page 1") << QList<int>{1, 99} << 3 << QList<int>{1, 3};
    QTest::newRow("the last scene ends on the last page") << QList<int>{5} << 7 << QList<int>{7};
}

void tst_BookPlan::scene_ends_follow_words()
{
    QFETCH(QList<int>, weights);
    QFETCH(int, pages);
    // QTEST compares with the "ends" column of the current data row, which is why that column is
    // not fetched above.
    QTEST(scene_page_ends(weights, pages), "ends");
}

void tst_BookPlan::main_pages_belong_to_their_scenes()
{
    PlanFolder folder;
    folder.add_master();
    // The weights 100, 100 and 200 over 4 pages give the ends 1, 2 and 4, so the third scene owns
    // pages 3 and 4. The last argument is the page count of the chapter's PDFs; the tests that
    // pass 0 leave the chapter without any.
    const auto chapter = folder.add_chapter("Act One", "Opening", {words(100), words(100), words(200)}, 4);
    QCOMPARE(scene_word_weight(words(100)), 100);
    // A scene without words still weighs 1, so the total that shares are divided by stays above
    // zero even when a chapter has only empty scenes.
    QCOMPARE(scene_word_weight(QStringLiteral("<p></p>")), 1);

    const QList<Row> rows = folder.plan();
    const QStringList ids = scene_ids(*chapter);
    QCOMPARE(column(rows, &Row::outliner_id), (QStringList{ids[0], ids[1], ids[2], ids[2]}));
    // The page number runs on through the chapter although the rows alternate between two files:
    // the second row takes page 2 of the L file, not its page 1.
    QCOMPARE(column(rows, &Row::content_file_page), (QStringList{"1", "2", "3", "4"}));
    QCOMPARE(column(rows, &Row::verso_recto), (QStringList{"recto", "verso", "recto", "verso"}));
    // The physical side picks the file: recto rows read the R PDF and verso rows the L PDF.
    QCOMPARE(rows[0].content_file_name, _designed_pdf_filename(BOOK_NAME, "Act One", 0, "Opening", 0, PageSide::Right));
    QCOMPARE(rows[1].content_file_name, _designed_pdf_filename(BOOK_NAME, "Act One", 0, "Opening", 0, PageSide::Left));
}

// With chapter breaks off the body is one flow; the boundary markers the renderer found on the
// flow's L side say where chapters and scenes begin, and start pages go before them.
void tst_BookPlan::flow_pages_follow_boundaries()
{
    PlanFolder folder;
    folder.add_master();
    folder.add_content("Opener", {{"Chapter Opener", "Chapter Start"}});
    // Both chapters get 0 pages because the content comes from the two flow PDFs written below.
    const auto one = folder.add_chapter("Act One", "One", {words(5), words(5)}, 0);
    const auto two = folder.add_chapter("Act One", "Two", {words(5)}, 0);
    folder.user_settings()["Chapter Breaks"] = false;
    // The forced side must add no blank while chapter breaks are off: the opener of Two is
    // expected as the fourth row, a verso, directly after the page before it.
    folder.user_settings()["Chapter Force Side"] = "Recto";
    for (const PageSide side : {PageSide::Left, PageSide::Right})
        folder.write_pdf(_designed_flow_pdf_filename(BOOK_NAME, side), 4);
    // Builds one marker record in the shape frames.json uses; kind tells a chapter start from a
    // scene start, and page counts from 1 within the named PDF.
    const auto boundary = [](const char* kind, const QString& id, int page, PageSide side) {
        return ordered_json{{"pdf", _designed_flow_pdf_filename(BOOK_NAME, side)},
                            {"page", page},
                            {"frame_name", "__boundary__"},
                            {"id", id},
                            {"kind", kind}};
    };
    // The first record is a decoy from the R side that puts Two on page 4. If it were used, the
    // opener of Two would come one content page too late; the L side's page 3 must win. The first
    // scene of One has no marker of its own, so the chapter marker on page 1 has to be enough to
    // give it that page.
    folder.write_json("frames.json", {{"frames",
                                       {boundary("boundary_chapter", two->id, 4, PageSide::Right),
                                        boundary("boundary_chapter", one->id, 1, PageSide::Left),
                                        boundary("boundary_scene", one->scenes[1]->id, 2, PageSide::Left),
                                        boundary("boundary_chapter", two->id, 3, PageSide::Left),
                                        boundary("boundary_scene", two->scenes[0]->id, 3, PageSide::Left)}}});

    const QList<Row> rows = folder.plan(true);
    // Start pages carry the id of their chapter, flow pages the id of their scene. The last scene
    // keeps page 4 because no later marker ends it.
    QCOMPARE(column(rows, &Row::outliner_id), (QStringList{one->id, one->scenes[0]->id, one->scenes[1]->id, two->id,
                                                           two->scenes[0]->id, two->scenes[0]->id}));
    // Start pages have no content PDF page, so their cell is empty, and the flow resumes at 3
    // after the second opener without skipping a page.
    QCOMPARE(column(rows, &Row::content_file_page), (QStringList{"", "1", "2", "", "3", "4"}));
    // The opener takes physical page 1, which pushes flow page 1 to a verso. The file therefore
    // follows the physical side and not whether the flow page number is odd.
    QCOMPARE(rows[1].content_file_name, _designed_flow_pdf_filename(BOOK_NAME, PageSide::Left));
}

// The Paratext act is no part of the body: its chapters get no start pages and do not count when
// unnamed acts and chapters are numbered, so the body finds the PDFs the renderer named.
void tst_BookPlan::matter_before_unnamed_body_chapter()
{
    PlanFolder folder;
    folder.add_master();
    folder.add_content("Opener", {{"Chapter Opener", "Chapter Start"}});
    const auto front = folder.add_chapter("Paratext", "Front Matter", {words(5)}, 0);
    // Both names are empty, so the PDF name has to be made from positions instead.
    const auto body = folder.add_chapter("", "", {words(5)}, 0);
    for (const PageSide side : {PageSide::Left, PageSide::Right}) {
        folder.write_pdf(_designed_paratext_pdf_filename(BOOK_NAME, MatterPosition::Front, side), 1);
        folder.write_pdf(_designed_pdf_filename(BOOK_NAME, "", 0, "", 0, side), 2);
    }

    const QList<Row> rows = folder.plan(true);
    QCOMPARE(column(rows, &Row::designer_page_name), (QStringList{"Body", "Chapter Opener", "Body", "Body"}));
    // The front matter page is owned by its chapter, whereas body pages are owned by their scenes.
    QCOMPARE(column(rows, &Row::outliner_id),
             (QStringList{front->id, body->id, body->scenes[0]->id, body->scenes[0]->id}));
    QCOMPARE(rows[0].content_file_name,
             _designed_paratext_pdf_filename(BOOK_NAME, MatterPosition::Front, PageSide::Right));
    // Spelled out so that the numbers themselves are tested. The unnamed act is second in the
    // project, but the Paratext act before it does not count, so it is Act 1 and not Act 2. The
    // row is physical page 3, a recto, hence R.
    QCOMPARE(rows[2].content_file_name, QStringLiteral("Novel - Act 1 - Ch1 - R.pdf"));
}

// Two content items each hold a referenced page of the same name (in another case, since page
// names are unique in the designer); a reference picks one by its content name, or both.
void tst_BookPlan::qualified_reference_data()
{
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QStringList>("inserted");
    // The page is stored as "MAP" in Letters, so the page name has to match without regard to
    // case.
    QTest::newRow("content and page") << "[page:Letters/map]" << QStringList{"Letters"};
    // Case and the spaces around both names are ignored, as is the case of the "page" keyword.
    QTest::newRow("content name in another case") << "[PAGE: maps / MAP ]" << QStringList{"Maps"};
    // A content name that matches nothing does not drop the reference: it falls back to the page
    // name alone, with matches in the order the items were added.
    QTest::newRow("unknown content: every match") << "[page:Atlas/Map]" << QStringList{"Maps", "Letters"};
    QTest::newRow("bare page name: every match") << "[page:map]" << QStringList{"Maps", "Letters"};
    QTest::newRow("no such page") << "[page:Chart]" << QStringList{};
}

void tst_BookPlan::qualified_reference()
{
    QFETCH(QString, reference);
    QFETCH(QStringList, inserted);
    PlanFolder folder;
    folder.add_master();
    // Legend is never referenced. If a reference pulled in the whole item instead of the one page,
    // "Maps" would turn up twice in the result.
    folder.add_content("Maps", {{"Map", "Referenced"}, {"Legend", "Referenced"}});
    folder.add_content("Letters", {{"MAP", "Referenced"}});
    folder.add_chapter("Act One", "Opening", {words(10) + reference + words(10)}, 2);

    // Collects the content item of each inserted page in page order. Master rows are the scene
    // text, and true blanks may be added around inserted pages with an empty item name, so both
    // are left out.
    QStringList referenced;
    for (const Row& row : folder.plan())
        if (row.designer_content_item != QLatin1String("Master") && row.designer_page_name != TRUE_BLANK_PAGE_NAME)
            referenced.append(row.designer_content_item);
    QCOMPARE(referenced, inserted);
}

void tst_BookPlan::load_failures_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message");
    QTest::newRow("no master item") << "no master"
                                    << "No master Main Content item found for this book";
    QTest::newRow("unknown book") << "unknown book"
                                  << "Book id elsewhere not found in TVL";
    // The message goes on with a path that differs per run, so the test compares only its
    // beginning.
    QTest::newRow("no user settings") << "no user settings"
                                      << "user_settings.json not found in ";
}

void tst_BookPlan::load_failures()
{
    QFETCH(QString, fault);
    QFETCH(QString, message);
    PlanFolder folder;
    if (fault != QLatin1String("no master"))
        folder.add_master();
    // A master flag on an item without a main content page does not make a master.
    folder.add_content("Title", {{"Title Page", "Single Instance"}}, true);
    folder.add_chapter("Act One", "Opening", {words(5)}, 1);
    // The inputs must be on disk before the faults below are made: one replaces
    // master_settings.json, the other removes user_settings.json and fails the test if that file
    // is not there.
    folder.write_inputs();
    if (fault == QLatin1String("unknown book"))
        folder.write_json("master_settings.json", {{"book", {{"id", "elsewhere"}}}});
    if (fault == QLatin1String("no user settings"))
        QVERIFY(QFile::remove(folder.path("user_settings.json")));

    const QString error =
        error_of([&] { build_plan(QFileInfo(folder.output()).path(), folder.staged_project(), folder.output()); });
    // An empty error, meaning nothing was thrown, fails here too, since no expected message is
    // empty.
    QVERIFY2(error.startsWith(message), qPrintable(error));
    QVERIFY(!QFile::exists(folder.output()));
}

void tst_BookPlan::trailing_blank_data()
{
    QTest::addColumn<bool>("with_blank_item");
    QTest::addColumn<QString>("blank_page");
    QTest::addColumn<QString>("blank_item");
    QTest::newRow("blank template") << true << "Blank Page"
                                    << "Blanks";
    QTest::newRow("true blank") << false << TRUE_BLANK_PAGE_NAME << "";
}

void tst_BookPlan::trailing_blank()
{
    QFETCH(bool, with_blank_item);
    PlanFolder folder;
    folder.add_master();
    if (with_blank_item)
        folder.add_content("Blanks", {BLANK});
    // Three pages end on a recto, so a fourth is needed to close the leaf; an even count would
    // leave nothing to test.
    folder.add_chapter("Act One", "Opening", {words(5)}, 3);

    const QList<Row> rows = folder.plan(true);
    QCOMPARE(rows.size(), 4);
    QCOMPARE(rows.last().verso_recto, QStringLiteral("verso"));
    QCOMPARE(rows.last().content_file_name, QString());
    QTEST(rows.last().designer_page_name, "blank_page");
    QTEST(rows.last().designer_content_item, "blank_item");
    // The closing blank belongs to the book as a whole, unlike a blank before a chapter start,
    // which carries the id of that chapter.
    QCOMPARE(rows.last().outliner_id, BOOK_ID);
}

void tst_BookPlan::recto_only_chapter_start_gets_blank_before_it()
{
    PlanFolder folder;
    folder.add_master();
    // The two flags limit the opener to the recto side.
    folder.add_content("Opener", {{"Chapter Opener", "Chapter Start", false, true}});
    folder.add_chapter("Act One", "One", {words(5)}, 2);
    const auto second = folder.add_chapter("Act One", "Two", {words(5)}, 1);

    // The first opener is page 1 and its chapter fills pages 2 and 3. Page 4 is a verso, where the
    // opener cannot go, so a blank takes it and the opener moves to page 5. The last body page is
    // page 6, an even total, so no closing blank follows.
    const QList<Row> rows = folder.plan(true);
    QCOMPARE(column(rows, &Row::designer_page_name),
             (QStringList{"Chapter Opener", "Body", "Body", TRUE_BLANK_PAGE_NAME, "Chapter Opener", "Body"}));
    QCOMPARE(rows[3].verso_recto, QStringLiteral("verso"));
    QCOMPARE(rows[3].outliner_id, second->id);
    QCOMPARE(rows[4].verso_recto, QStringLiteral("recto"));
}

void tst_BookPlan::page_numbers_data()
{
    QTest::addColumn<QString>("count");
    QTest::addColumn<QJsonValue>("offset");
    QTest::addColumn<QStringList>("numbers");
    // A title page, two main pages, a closing blank.
    QTest::newRow("master, offset -1") << "Master" << QJsonValue(-1) << QStringList{"0", "0", "1", "2"};
    QTest::newRow("master, no offset") << "Master" << QJsonValue(0) << QStringList{"0", "1", "2", "3"};
    // An empty string counts as no offset, with the same numbers as 0.
    QTest::newRow("master, empty offset") << "Master" << QJsonValue("") << QStringList{"0", "1", "2", "3"};
    // With "Book" the count starts at the first physical page, so the title page is 1 - 1 = 0 and
    // the main pages are 1 and 2.
    QTest::newRow("book, offset -1") << "Book" << QJsonValue(-1) << QStringList{"0", "1", "2", "3"};
    // An offset stored as text is read as a number: 1 + 2 = 3 on the title page.
    QTest::newRow("book, offset 2 as text") << "Book" << QJsonValue("2") << QStringList{"3", "4", "5", "6"};
}

void tst_BookPlan::page_numbers()
{
    QFETCH(QString, count);
    QFETCH(QJsonValue, offset);
    PlanFolder folder;
    folder.add_content("Title", {{"Title Page", "Single Instance"}});
    folder.add_master();
    folder.add_chapter("Act One", "Opening", {words(5)}, 2);
    folder.user_settings()["Page Count"] = count;
    // Keeps the JSON type of the data row, so the plan really meets a string in the text rows and
    // a number in the others.
    folder.user_settings()["Page Count Offset"] =
        offset.isString() ? ordered_json(offset.toString()) : ordered_json(offset.toInt());

    const QList<Row> rows = folder.plan(true);
    QCOMPARE(column(rows, &Row::designer_page_name), (QStringList{"Title Page", "Body", "Body", TRUE_BLANK_PAGE_NAME}));
    QTEST(column(rows, &Row::page_number), "numbers");
}

// Without any content PDF there is no master page: a strict plan fails with every problem and
// leaves no file; without strict the problems are warnings and the plan is written.
void tst_BookPlan::strict_plan_fails_and_writes_nothing()
{
    PlanFolder folder;
    folder.add_master();
    folder.add_content("Title", {{"Title Page", "Single Instance", false, true}});
    // With 0 pages the chapter has no PDFs, so nothing in the plan can be the first master page.
    folder.add_chapter("Act One", "Opening", {words(5)}, 0);

    const QString error = error_of([&] { folder.plan(true); });
    // The whole text is compared, so a second problem would fail the test: the recto-only title
    // page on page 1 must not cause one.
    QCOMPARE(error, QStringLiteral("Validation failed:\n  expected exactly one master-first row, found 0"));
    // This check has to come before the plan without strict, which writes the same output file.
    QVERIFY(!QFile::exists(folder.output()));

    const QList<Row> rows = folder.plan(false);
    QCOMPARE(column(rows, &Row::designer_page_name), (QStringList{"Title Page", TRUE_BLANK_PAGE_NAME}));
}

// A project file left in the compile directory by an earlier run (another book under the same
// id) must never be planned in place of the staged copy.
void tst_BookPlan::stale_project_in_compile_directory_ignored()
{
    PlanFolder folder;
    folder.add_master();
    const auto chapter = folder.add_chapter("Act One", "Opening", {words(5)}, 2);
    // Same name and id as the real book, so neither can tell the two apart; only the scene
    // differs, and its id would show up in the rows.
    Book stale(BOOK_NAME);
    stale.id = BOOK_ID;
    auto act = std::make_shared<Act>("Act One");
    auto old_chapter = std::make_shared<Chapter>("Opening");
    old_chapter->scenes.append(std::make_shared<Scene>("stale scene"));
    act->chapters.append(old_chapter);
    stale.acts.append(act);
    folder.write_inputs();
    // Both stale files are written after the staged copy, and under two names, so neither being
    // newest nor having a plausible name may win over it.
    write_tvl_dict(folder.path("a-novel.tvl"), folder.project_record(stale));
    write_tvl_dict(folder.path("novel.tvl"), folder.project_record(stale));

    const QString compile_dir = QFileInfo(folder.output()).path();
    // The command is given only the directory and the output path, so it has to find the project
    // by itself, unlike build_plan, which is told which one to read.
    QCOMPARE(run_book_plan_command({compile_dir, folder.output()}), 0);
    const QList<Row> rows = read_csv(folder.output());
    QCOMPARE(column(rows, &Row::outliner_id), (QStringList{chapter->scenes[0]->id, chapter->scenes[0]->id}));
}

// Content PDFs of the expected names that the run did not write (an earlier run's, left after an
// error or a cancel) are not planned: the front matter and the chapter the run did not render.
void tst_BookPlan::only_the_runs_pdfs_are_planned()
{
    PlanFolder folder;
    folder.add_master();
    folder.add_content(QStringLiteral("Matter"), {{QStringLiteral("Front"), QStringLiteral("Paratext")}});
    const auto first = folder.add_chapter("Act One", "Opening", {words(5)}, 2);
    const auto second = folder.add_chapter("Act One", "Middle", {words(5)}, 3);
    for (const PageSide side : {PageSide::Left, PageSide::Right})
        folder.write_pdf(_designed_paratext_pdf_filename(BOOK_NAME, MatterPosition::Front, side), 1);
    folder.write_inputs();
    // Only the first chapter's pair is listed as written by the run, though the PDFs of the second
    // chapter and the front matter lie in the same directory.
    const QStringList run_pdfs{_designed_pdf_filename(BOOK_NAME, "Act One", 0, "Opening", 0, PageSide::Left),
                               _designed_pdf_filename(BOOK_NAME, "Act One", 0, "Opening", 0, PageSide::Right)};

    // The return value is the number of rows planned: the 2 pages of the first chapter, with no
    // closing blank because 2 is even.
    QCOMPARE(build_plan(QFileInfo(folder.output()).path(), folder.staged_project(), folder.output(), true, run_pdfs),
             2);
    const QList<Row> rows = read_csv(folder.output());
    QCOMPARE(column(rows, &Row::outliner_id), (QStringList{first->scenes[0]->id, first->scenes[0]->id}));
    // Page 1 is a recto and takes the R file, at index 1 of the list; page 2 takes the L file, at
    // index 0.
    QCOMPARE(column(rows, &Row::content_file_name), (QStringList{run_pdfs[1], run_pdfs[0]}));

    // The folder as it stands, as the command plans it: every PDF in it counts.
    QCOMPARE_GT(build_plan(QFileInfo(folder.output()).path(), folder.staged_project(), folder.output()), 5);
    const QList<Row> all = read_csv(folder.output());
    QVERIFY(column(all, &Row::outliner_id).contains(second->scenes[0]->id));
    QVERIFY(column(all, &Row::content_file_name)
                .contains(_designed_paratext_pdf_filename(BOOK_NAME, MatterPosition::Front, PageSide::Right)));
}

void tst_BookPlan::command_finds_the_staged_project_data()
{
    // Project files in the compile directory, oldest first: "name:kind", the kind "book" for the
    // run's staged copy, "stale" for an earlier copy of the same book, "other" for another book.
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<bool>("found");
    // Only one file holds the book, so the later time of the other project must not matter.
    QTest::newRow("staged under the project's own name") << QStringList{"novel.tvl:book", "notes.tvl:other"} << true;
    // Where no name is marked ".staged", the newest file that holds the book wins.
    QTest::newRow("the copy written last") << QStringList{"novel.tvl:stale", "novel-2.tvl:book"} << true;
    // Here the stale file is the newer one, so a ".staged" name has to outrank the modification
    // time.
    QTest::newRow("staged beside the project file, which was saved since")
        << QStringList{"novel.staged.tvl:book", "novel.tvl:stale"} << true;
    // Between files marked ".staged" the modification time decides again.
    QTest::newRow("two staged copies, the last written")
        << QStringList{"old.staged.tvl:stale", "novel.staged.tvl:book"} << true;
    QTest::newRow("no project holds the book") << QStringList{"notes.tvl:other"} << false;
}

void tst_BookPlan::command_finds_the_staged_project()
{
    QFETCH(QStringList, files);
    QFETCH(bool, found);
    PlanFolder folder;
    folder.add_master();
    const auto chapter = folder.add_chapter("Act One", "Opening", {words(5)}, 2);
    folder.write_inputs();
    // Removes the fixture's own staged copy, so that the command can choose only among the files
    // listed in the data row.
    QVERIFY(QFile::remove(folder.staged_project()));
    Book stale(BOOK_NAME);
    stale.id = BOOK_ID;
    stale.acts.append(std::make_shared<Act>("Act One"));
    stale.acts[0]->chapters.append(std::make_shared<Chapter>("Opening"));
    stale.acts[0]->chapters[0]->scenes.append(std::make_shared<Scene>("stale scene"));
    Book other(QStringLiteral("Notes"));
    // File i is dated 60 * i seconds after a start one hour ago. The order then does not depend on
    // how fast the files are written or how coarse the file system's times are, and no time lies
    // in the future.
    const QDateTime start = QDateTime::currentDateTime().addSecs(-3600);
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString name = files[i].section(u':', 0, 0);
        const QString kind = files[i].section(u':', 1);
        write_tvl_dict(folder.path(name), folder.project_record(kind == u"book"    ? folder.book()
                                                                : kind == u"stale" ? stale
                                                                                   : other));
        QFile file(folder.path(name));
        QVERIFY(file.open(QIODevice::ReadWrite));
        // The time is set after the content is written, because writing would set it to now again.
        // QFile can set it only while the file is open.
        QVERIFY(file.setFileTime(start.addSecs(60 * i), QFileDevice::FileModificationTime));
    }
    const QString compile_dir = QFileInfo(folder.output()).path();

    // Exit code 0 means a plan was written and 1 that it failed, here because no project holds the
    // book; then no output file may appear either.
    QCOMPARE(run_book_plan_command({compile_dir, folder.output()}), found ? 0 : 1);
    QCOMPARE(QFile::exists(folder.output()), found);
    if (found)
        QCOMPARE(column(read_csv(folder.output()), &Row::outliner_id),
                 (QStringList{chapter->scenes[0]->id, chapter->scenes[0]->id}));
    // An unknown option is a usage error with its own code, 2, and must not be taken for the
    // output path.
    QCOMPARE(run_book_plan_command({compile_dir, "--stritc"}), 2);
}

// The .moc include below is needed because the Q_OBJECT class is declared in a .cpp file; without
// it the meta-object through which Qt Test finds the slots would be missing at link time.
TORVEL_TEST_MAIN(tst_BookPlan)
#include "tst_book_plan.moc"
