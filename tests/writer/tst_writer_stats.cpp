// Objective: the Writer bar's figures add up per scene, chapter, book and project, pages follow
// the words per page and the 60-line script page, and the label rows narrow in the fixed order. A
// long script's lines and a long text's words, measured on a worker, count their last figure until
// the new one lands.
#include "model/project.h"
#include "model/scene.h"
#include "model/text_statistics.h"
#include "support/test_main.h"
#include "writer/text_preparation.h"
#include "writer/writer_stats.h"

#include <QtTest>

namespace {

QString words(int count) { return QStringLiteral("<p>%1</p>").arg(QStringLiteral("word ").repeated(count).trimmed()); }

std::shared_ptr<Scene> scene_with(int word_count)
{
    auto scene = std::make_shared<Scene>(QStringLiteral("Scene"));
    scene->book_versions[1] = words(word_count);
    return scene;
}

// Two books; the first has two chapters of scenes with 100 + 200 and 300 words, the second one
// scene of 1000 words.
Project sample_project()
{
    Project project;
    const auto chapter = [](QList<std::shared_ptr<Scene>> scenes) {
        auto made = std::make_shared<Chapter>(QStringLiteral("Chapter"));
        made->scenes = std::move(scenes);
        return made;
    };
    auto first = std::make_shared<Book>(QStringLiteral("One"));
    auto act = std::make_shared<Act>(QStringLiteral("Act"));
    act->chapters = {chapter({scene_with(100), scene_with(200)}), chapter({scene_with(300)})};
    first->acts = {act};
    auto second = std::make_shared<Book>(QStringLiteral("Two"));
    auto other_act = std::make_shared<Act>(QStringLiteral("Act"));
    other_act->chapters = {chapter({scene_with(1000)})};
    second->acts = {other_act};
    project.books = {first, second};
    return project;
}

}  // namespace

class tst_WriterStats : public QObject {
    Q_OBJECT
private slots:
    void book_figures_add_up();
    void current_words_from_the_editor_win();
    void counts_follow_text_changed_elsewhere_data();
    void counts_follow_text_changed_elsewhere();
    void count_ahead_resumes_where_it_stopped();
    void long_texts_land_later_data();
    void long_texts_land_later();
    void script_pages_round_up_data();
    void script_pages_round_up();
    void label_tiers_narrow_in_order();
};

void tst_WriterStats::book_figures_add_up()
{
    const Project project = sample_project();
    const std::shared_ptr<Scene> current = project.books[0]->acts[0]->chapters[0]->scenes[1];
    WriterStatsCounter counter;

    const WriterStats stats = counter.count(project, current, QStringLiteral("Book"), 150);

    QCOMPARE(stats.book_scene_words, 200);
    QCOMPARE(stats.book_scene_pages, 1);
    QCOMPARE(stats.book_chapter_words, 300);
    QCOMPARE(stats.book_chapter_pages, 2);
    QCOMPARE(stats.book_book_words, 600);
    QCOMPARE(stats.book_book_pages, 4);
    QCOMPARE(stats.book_project_words, 1600);
    QCOMPARE(stats.book_project_pages, 10);
    // Without a scene only the project counts.
    const WriterStats none = counter.count(project, nullptr, QStringLiteral("Book"), 0);
    QCOMPARE(none.book_scene_words, 0);
    QCOMPARE(none.book_chapter_words, 0);
    QCOMPARE(none.book_project_pages, 1600 / 250);
}

void tst_WriterStats::current_words_from_the_editor_win()
{
    const Project project = sample_project();
    const std::shared_ptr<Scene> current = project.books[0]->acts[0]->chapters[1]->scenes[0];
    const std::shared_ptr<Scene> other = project.books[0]->acts[0]->chapters[0]->scenes[0];
    WriterStatsCounter counter;
    counter.count(project, current, QStringLiteral("Book"), 250);

    // The current scene takes the editor's count; another scene whose text changed meanwhile is
    // counted again from its new text.
    other->book_versions[1] = words(5);
    current->book_versions[1] = words(10);
    const WriterStats stats = counter.count(project, current, QStringLiteral("Book"), 250, 42);

    QCOMPARE(stats.book_scene_words, 42);
    QCOMPARE(stats.book_project_words, 5 + 200 + 42 + 1000);
}

// Edits that change scenes while another scene is current: the totals must equal a fresh count
// of the project, never the figures remembered from before.
void tst_WriterStats::counts_follow_text_changed_elsewhere_data()
{
    QTest::addColumn<QString>("edit");
    QTest::newRow("split into two scenes") << "split";
    QTest::newRow("merge two scenes") << "merge";
    QTest::newRow("replace in a scene") << "replace";
    QTest::newRow("another version made current") << "version";
    QTest::newRow("screenplay split") << "script split";
}

void tst_WriterStats::counts_follow_text_changed_elsewhere()
{
    QFETCH(QString, edit);
    Project project = sample_project();
    const std::shared_ptr<Chapter> chapter = project.books[0]->acts[0]->chapters[0];
    const std::shared_ptr<Scene> current = project.books[1]->acts[0]->chapters[0]->scenes[0];
    const std::shared_ptr<Scene> first = chapter->scenes[0];
    const std::shared_ptr<Scene> second = chapter->scenes[1];
    first->screenplay_versions[1] = QStringLiteral("<p>INT. HOUSE - DAY</p>").repeated(90);
    WriterStatsCounter counter;
    QCOMPARE(counter.count(project, current, QStringLiteral("Book"), 250).book_project_words, 1600);

    qint64 expected_words = 1600;
    if (edit == QLatin1String("split")) {
        // The second scene keeps 50 words; a new scene after it takes the other 150.
        auto tail = scene_with(150);
        second->book_versions[1] = words(50);
        chapter->scenes.insert(2, tail);
    } else if (edit == QLatin1String("merge")) {
        first->book_versions[1] = words(300);
        chapter->scenes.removeAt(1);
    } else if (edit == QLatin1String("replace")) {
        second->book_versions[1] = words(199);  // one word replaced by nothing
        expected_words = 1599;
    } else if (edit == QLatin1String("version")) {
        second->book_versions[2] = words(20);
        second->current_version = 2;
        expected_words = 1600 - 200 + 20;
    } else {
        auto tail = std::make_shared<Scene>(QStringLiteral("Tail"));
        tail->screenplay_versions[1] = QStringLiteral("<p>INT. HOUSE - DAY</p>").repeated(40);
        first->screenplay_versions[1] = QStringLiteral("<p>INT. HOUSE - DAY</p>").repeated(50);
        chapter->scenes.insert(1, tail);
    }

    const WriterStats after = counter.count(project, current, QStringLiteral("Book"), 250);
    const WriterStats fresh = WriterStatsCounter().count(project, current, QStringLiteral("Book"), 250);
    QCOMPARE(after.book_project_words, expected_words);
    QCOMPARE(after.book_project_words, fresh.book_project_words);
    QCOMPARE(after.book_book_words, fresh.book_book_words);
    QCOMPARE(after.screenplay_project_lines, fresh.screenplay_project_lines);
    QCOMPARE(after.screenplay_project_pages, fresh.screenplay_project_pages);
}

// A count spread over turns: each call stopped by its deadline has still counted one more scene, so
// it finishes after one call per scene counted, and then adds up to what one count at once gives.
void tst_WriterStats::count_ahead_resumes_where_it_stopped()
{
    const Project project = sample_project();
    const std::shared_ptr<Scene> current = project.books[0]->acts[0]->chapters[0]->scenes[1];
    WriterStatsCounter spread;
    int calls = 1;
    while (!spread.count_ahead(project, current, QDeadlineTimer(0)))
        ++calls;
    // Four scenes: three with words and lines to count, and the current one's lines only.
    QCOMPARE(calls, 5);

    WriterStatsCounter at_once;
    const WriterStats expected = at_once.count(project, current, QStringLiteral("Book"), 150);
    const WriterStats counted = spread.count(project, current, QStringLiteral("Book"), 150);
    QCOMPARE(counted.book_project_words, expected.book_project_words);
    QCOMPARE(counted.book_book_words, expected.book_book_words);
    QCOMPARE(counted.book_scene_words, expected.book_scene_words);
    QCOMPARE(counted.screenplay_project_lines, expected.screenplay_project_lines);
    QVERIFY(spread.count_ahead(project, current, QDeadlineTimer(0)));
}

void tst_WriterStats::long_texts_land_later_data()
{
    QTest::addColumn<bool>("script");  // the lines of a script, else the words of prose
    QTest::addColumn<bool>("measured_before");
    QTest::newRow("script never measured") << true << false;
    QTest::newRow("script measured before it changed") << true << true;
    QTest::newRow("prose never counted") << false << false;
    QTest::newRow("prose counted before it changed") << false << true;
}

// A long text's figure is measured on a worker, never while the figures are counted: until it
// lands the scene counts the figure it had, and once it stands it is not measured again.
void tst_WriterStats::long_texts_land_later()
{
    QFETCH(bool, script);
    QFETCH(bool, measured_before);
    Project project = sample_project();
    const std::shared_ptr<Scene> current = project.books[1]->acts[0]->chapters[0]->scenes[0];
    const std::shared_ptr<Scene> long_one = script ? current : project.books[0]->acts[0]->chapters[0]->scenes[0];
    const QString paragraph = QStringLiteral("<p>INT. HOUSE - NIGHT, WHERE THE LANTERN SWINGS OVER THE WATER</p>");
    const QString before = paragraph.repeated(2000);
    const QString after = paragraph.repeated(2500);
    QVERIFY(loads_off_the_gui_thread(before));
    VersionSlots<QString>& versions = script ? long_one->screenplay_versions : long_one->book_versions;
    const qint64 others = 200 + 300 + 1000;  // the words of the other scenes
    const auto measured = [&](const QString& text) {
        return script ? qint64(estimate_screenplay_lines(text)) : others + count_words_in_html(text);
    };
    WriterStatsCounter counter;
    int landed = 0;
    counter.measure_long_texts_elsewhere([&] { ++landed; });
    const auto figure = [&] {
        const WriterStats stats = counter.count(project, current, QStringLiteral("Script"), 250);
        return script ? stats.screenplay_scene_lines : stats.book_project_words;
    };
    qint64 shown_meanwhile = script ? 0 : others;
    if (measured_before) {
        versions[1] = before;
        figure();
        QTRY_COMPARE(landed, 1);
        shown_meanwhile = measured(before);
        QCOMPARE(figure(), shown_meanwhile);
    }
    versions[1] = after;

    QCOMPARE(figure(), shown_meanwhile);
    QTRY_COMPARE(landed, measured_before ? 2 : 1);
    QCOMPARE(figure(), measured(after));
    QCOMPARE(landed, measured_before ? 2 : 1);  // a figure that stands is not measured again
}

void tst_WriterStats::script_pages_round_up_data()
{
    QTest::addColumn<int>("paragraphs");
    QTest::newRow("empty") << 0;
    QTest::newRow("a few lines") << 3;
    QTest::newRow("more than a page") << 80;
}

void tst_WriterStats::script_pages_round_up()
{
    QFETCH(int, paragraphs);
    Project project = sample_project();
    const std::shared_ptr<Scene> current = project.books[1]->acts[0]->chapters[0]->scenes[0];
    current->screenplay_versions[1] = paragraphs ? QStringLiteral("<p>INT. HOUSE - DAY</p>").repeated(paragraphs) : "";
    WriterStatsCounter counter;

    const WriterStats stats = counter.count(project, current, QStringLiteral("Script"), 250);

    const double lines = estimate_screenplay_lines(current->screenplay_versions[1]);
    QCOMPARE(stats.screenplay_scene_lines, qint64(lines));
    QCOMPARE(stats.screenplay_scene_pages, std::max<qint64>(1, qint64(std::ceil(lines / 60))));
    if (paragraphs == 0)
        QCOMPARE(lines, 0.0);
    if (paragraphs == 80)
        QVERIFY(stats.screenplay_scene_pages >= 2);
    QCOMPARE(stats.screenplay_project_lines, qint64(lines));  // no other scene has a screenplay
}

void tst_WriterStats::label_tiers_narrow_in_order()
{
    WriterStats stats;
    stats.mode = QStringLiteral("Book");
    stats.book_scene_words = 1234;
    stats.book_chapter_pages = 12;
    stats.book_book_words = 56000;
    stats.book_book_pages = 224;
    const StatsLevelLabels labels{QStringLiteral("Passage"), QStringLiteral("Part"), QStringLiteral("Novel")};

    const QList<QStringList> book = stats_label_tiers(stats, labels);
    QCOMPARE(book.size(), 4);
    QCOMPARE(book[0], QStringList({"Passage: 1234 words", "Part: 12 pages", "Novel: 56000 words (224 pages)"}));
    QCOMPARE(book[1], book[0].mid(0, 2));
    QCOMPARE(book[2], book[0].mid(0, 1));
    QCOMPARE(book[3], QStringList{"Passage: 1234 w"});

    stats.mode = QStringLiteral("Script");
    stats.screenplay_scene_lines = 75;
    stats.screenplay_scene_pages = 2;
    stats.screenplay_chapter_pages = 5;
    stats.screenplay_script_pages = 90;
    const QList<QStringList> script = stats_label_tiers(stats, labels);
    QCOMPARE(script[0], QStringList({"Passage: 75 lines (2 pages)", "Part: 5 pages", "Novel: 90 pages"}));
    QCOMPARE(script[3], QStringList{"Passage: 2 pg"});
}

TORVEL_TEST_MAIN(tst_WriterStats)
#include "tst_writer_stats.moc"
