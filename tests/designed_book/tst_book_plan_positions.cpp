// Objective: the page plan tells the dynamic texts where a page stands in the story. A hide marker
// fires on the first or last body page of the book, act, chapter or scene the page belongs to (on
// the first or last page of any kind when that has no body page), never for an unknown word or a
// page above the marker's level; a frame prints the page where the text it stands for begins: a
// chapter's first body page, not its opener.
#include "designed_book/book_plan_positions.h"
#include "designed_book/book_text_codes.h"
#include "designed_book/designer_state_reader.h"
#include "support/test_main.h"

#include <QtTest>

namespace {

ordered_json typed_page(const char* name, const char* page_type)
{
    return {{"type", "PageItem"},
            {"id", std::string("id-") + name},
            {"zValue", 0},
            {"page_type", page_type},
            {"name", name}};
}

DesignerState plan_design()
{
    return DesignerState::from_dict({{"items",
                                      {typed_page("Body", "Main Content"), typed_page("Opener", "Chapter Start"),
                                       typed_page("Contents", "Referenced"),
                                       // A second page of the name is not the one the plan means.
                                       typed_page("Opener", "Main Content")}}});
}

ordered_json story_node(const char* id, const char* key = nullptr, ordered_json children = ordered_json::array())
{
    ordered_json made = {{"id", id}, {"name", id}};
    if (key)
        made[key] = std::move(children);
    return made;
}

// Book b1 > act a1 > chapters c1 (scenes s1, s2), c2 (s3), c3 (no scenes), c4 (s4), c5 (s5).
OutlineRecord plan_outline()
{
    const ordered_json chapters = {story_node("c1", "scenes", {story_node("s1"), story_node("s2")}),
                                   story_node("c2", "scenes", {story_node("s3")}), story_node("c3", "scenes"),
                                   story_node("c4", "scenes", {story_node("s4")}),
                                   story_node("c5", "scenes", {story_node("s5")})};
    return book_outline_of({{"books", {story_node("b1", "acts", {story_node("a1", "chapters", chapters)})}}});
}

// Row i carries page number i.
QList<BookPlanPage> plan_rows()
{
    const std::pair<const char*, const char*> pages[] = {
        {"b1", "Contents"},                                                        // 0: a contents page
        {"c1", "Opener"},       {"c1", "Body"},   {"c1", "Body"}, {"c1", "Body"},  // 1-4
        {"c2", "Opener"},       {"c2", "Body"},   {"c2", "Body"},                  // 5-7
        {"c3", "Opener"},       {"c3", "Opener"},                                  // 8-9: no body pages
        {"s4", "Body"},         {"s4", "Body"},                                    // 10-11: pages of a scene
        {"s5", "Contents"},                                                        // 12
        {"c2", "[True Blank]"},                                                    // 13
    };
    QList<BookPlanPage> made;
    for (const auto& [id, page] : pages)
        made.append({int(made.size()), QString::fromLatin1(id), QString::fromLatin1(page)});
    return made;
}

}  // namespace

class tst_BookPlanPositions : public QObject {
    Q_OBJECT
private slots:
    void hide_conditions_data();
    void hide_conditions();
    void frame_page_numbers_data();
    void frame_page_numbers();
};

void tst_BookPlanPositions::hide_conditions_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("fires");
    QTest::newRow("chapter start on the first body page") << "chapterstart" << 2 << true;
    QTest::newRow("not on the chapter's opener") << "chapterstart" << 1 << false;
    QTest::newRow("not on a later body page") << "chapterstart" << 3 << false;
    QTest::newRow("the next chapter's start") << "chapterstart" << 6 << true;
    QTest::newRow("any case") << "ChapterStart" << 2 << true;
    QTest::newRow("chapter end on the last body page") << "chapterend" << 4 << true;
    QTest::newRow("chapter end before a blank page") << "chapterend" << 7 << true;
    QTest::newRow("a blank after the end is not the end") << "chapterend" << 13 << false;
    QTest::newRow("no body pages: the first page decides") << "chapterstart" << 8 << true;
    QTest::newRow("no body pages: the last page decides") << "chapterend" << 9 << true;
    QTest::newRow("book start") << "bookstart" << 2 << true;
    QTest::newRow("book start is not the contents page") << "bookstart" << 0 << false;
    QTest::newRow("book end") << "bookend" << 11 << true;
    QTest::newRow("part start") << "partstart" << 2 << true;
    QTest::newRow("act start alike") << "actstart" << 2 << true;
    QTest::newRow("act end") << "ActEnd" << 11 << true;
    QTest::newRow("scene start") << "scenestart" << 10 << true;
    QTest::newRow("scene end") << "sceneend" << 11 << true;
    QTest::newRow("a chapter page is above the scene level") << "scenestart" << 2 << false;
    QTest::newRow("a scene's chapter starts with it") << "chapterstart" << 10 << true;
    QTest::newRow("unknown word") << "pagestart" << 2 << false;
    QTest::newRow("a row outside the plan") << "chapterstart" << 99 << false;
}

void tst_BookPlanPositions::hide_conditions()
{
    QFETCH(QString, word);
    QFETCH(int, row);
    QFETCH(bool, fires);
    const OutlineRecord story = plan_outline();
    const BookPlanPositions positions(story, plan_design(), plan_rows());
    QCOMPARE(positions._hide_condition_fires(word, row), fires);
}

void tst_BookPlanPositions::frame_page_numbers_data()
{
    QTest::addColumn<QString>("frame_id");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("falls_back");
    QTest::newRow("a frame without an id: the current page") << "" << 3 << 3 << false;
    QTest::newRow("a chapter: its first body page, not its opener") << "c1" << 0 << 2 << false;
    QTest::newRow("an act: its first descendant's body page") << "a1" << 0 << 2 << false;
    QTest::newRow("the book, whose own row is no body page") << "b1" << 0 << 2 << false;
    QTest::newRow("a chapter of scene pages") << "c4" << 0 << 10 << false;
    QTest::newRow("a descendant's page of any kind") << "c5" << 0 << 12 << false;
    QTest::newRow("its own page of any kind") << "c3" << 0 << 8 << false;
    QTest::newRow("a scene without pages: the current page") << "s1" << 5 << 5 << true;
    QTest::newRow("an unknown id: the current page") << "gone" << 4 << 4 << true;
}

void tst_BookPlanPositions::frame_page_numbers()
{
    QFETCH(QString, frame_id);
    QFETCH(int, current);
    QFETCH(int, page);
    QFETCH(bool, falls_back);
    const OutlineRecord story = plan_outline();
    const BookPlanPositions positions(story, plan_design(), plan_rows());
    if (falls_back)
        QTest::ignoreMessage(QtWarningMsg,
                             qPrintable(QStringLiteral("Frame 'map' (id=%1): no CSV match for itself or any "
                                                       "descendant; falling back to current page %2")
                                            .arg(frame_id)
                                            .arg(page)));
    QCOMPARE(positions._frame_page_number(QStringLiteral("map"), frame_id, current), page);
}

TORVEL_TEST_GUILESS_MAIN(tst_BookPlanPositions)
#include "tst_book_plan_positions.moc"
